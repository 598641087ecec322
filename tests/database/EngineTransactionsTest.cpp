// What a failure does to the caller's transaction on each engine, and what the PostgreSQL engine
// refuses before it connects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/support/DemoDatabase.h"

namespace {

using ::testing::HasSubstr;

class EngineTransactions : public dbtest::EngineTest {
 protected:
  void Exec(std::string sql) { Data().ExecSql(sql); }
  std::string One(std::string sql) { return Data().OpenSql(sql).rows.at(0).at(0).Text(); }
  std::string PendingBill() {
    std::string sql = "select BillCode,BillNo from o_CbMzZdb where CheckStatus='2' order by BillCode,BillNo";
    const auto rows = Data().OpenSql(sql).rows;
    return "'" + rows.at(0)[0].Text() + "'," + rows.at(0)[1].Text();
  }
};

// A procedure that fails undoes only itself, also when the engine itself refused one of its
// statements: the caller's transaction goes on and commits the rest.
TEST_P(EngineTransactions, AFailingProcedureLeavesTheCallersTransactionUsable) {
  std::string open =
      "select a.OrgCode,a.DiagNo,a.CoopMedCode,a.IDNo from o_CbMzBxDj a,o_CbMzZdb b where "
      "a.BillCode=b.BillCode "
      "and a.BillNo=b.BillNo and b.CheckStatus='2' and a.CheckerCode1 is null order by a.DiagNo";
  const auto claim = Data().OpenSql(open).rows.at(0);
  Data().BeginTran();
  Exec("update p_XzQh set MzTcCheckFee=111 where AreaCode='410721'");
  std::string refused = "Pro_MzTcCheck '3','NOSUCH',1 ";
  EXPECT_THROW(Data().ExecProc(refused), db::ProcedureError);
  // A remark longer than the claim's column: the engine refuses the procedure's UPDATE.
  Exec(
      "CREATE TABLE #O_CheckOne_Mz (OrgCode varchar(12),DiagNo int,CoopMedCode varchar(12),IDNo int,"
      "CheckOneFee numeric(8,2),CheckRemark1 varchar(100),CheckerCode1 varchar(12),CheckerName1 "
      "varchar(20))");
  Exec("insert into #O_CheckOne_Mz values ('" + claim[0].Text() + "'," + claim[1].Text() + ",'" +
       claim[2].Text() + "'," + claim[3].Text() + ",1,'" + std::string(61, 'x') + "','001','张三')");
  std::string failing = "Pro_MzTcCheck '1','','' ";
  EXPECT_THAT([&] { Data().ExecProc(failing); },
              ::testing::ThrowsMessage<db::DatabaseError>(HasSubstr("would be truncated")));
  Exec("update p_XzQh set MzTcCheckFee=222 where AreaCode='41072101'");
  Data().CommitTran();
  EXPECT_EQ(One("select MzTcCheckFee from p_XzQh where AreaCode='410721'"), "111");
  EXPECT_EQ(One("select MzTcCheckFee from p_XzQh where AreaCode='41072101'"), "222");
  EXPECT_EQ(One("select count(*) from o_CbMzBxDj where CheckRemark1 like 'xxx%'"), "0");
}

// Outside a transaction a procedure is all or nothing by itself and leaves none open.
TEST_P(EngineTransactions, AProcedureOutsideATransactionCommitsOrUndoesItself) {
  std::string returned = "Pro_MzCheck '4'," + PendingBill() + " ";
  Data().ExecProc(returned);
  std::string refused = "Pro_MzTcCheck '3','NOSUCH',1 ";
  EXPECT_THROW(Data().ExecProc(refused), db::DatabaseError);
  Data().BeginTran();  // refused if the failed call had left one open
  Data().RollbackTran();
  EXPECT_EQ(One("select count(*) from o_CbMzZdb where CheckStatus='1'"), "1");
}

// After a statement fails in a transaction, whatever the engine kept of it is undone by the rollback.
TEST_P(EngineTransactions, AFailedStatementIsUndoneWithTheTransaction) {
  Data().BeginTran();
  Exec("update p_XzQh set MzTcCheckFee=333 where AreaCode='410721'");
  EXPECT_THROW(Exec("insert into p_XzQh (AreaCode,AreaName,AreaLevel) values ('410721','again',1)"),
               db::DatabaseError);
  if (GetParam() == dbtest::Engine::kPostgres) {
    // The server gave the transaction up: nothing runs until the caller rolls back.
    EXPECT_THAT([&] { One("select count(*) from p_XzQh"); },
                ::testing::ThrowsMessage<db::DatabaseError>(HasSubstr("roll back and start again")));
    EXPECT_THROW(Data().CommitTran(), db::DatabaseError);
  }
  Data().RollbackTran();
  EXPECT_NE(One("select isnull(MzTcCheckFee,0) from p_XzQh where AreaCode='410721'"), "333");
  Data().BeginTran();
  Data().RollbackTran();
}

QUELVAR_ON_EVERY_ENGINE(EngineTransactions);

// A statement the server refuses aborts its transaction; inside a procedure's savepoint the
// connection still reports it open, so that rolling back to the savepoint brings it back.
TEST(PostgresConnection, ASavepointBringsBackATransactionTheServerGaveUp) {
  QUELVAR_REQUIRE_ENGINE(dbtest::Engine::kPostgres);
  const dbtest::DemoDatabase database(dbtest::Engine::kPostgres);
  const auto connection = db::OpenDatabase(database.Url());
  connection->Begin();
  connection->Execute("UPDATE p_xzqh SET mztccheckfee = 444 WHERE areacode = '410721'");
  connection->Savepoint("inner");
  EXPECT_THROW(connection->Execute("SELECT 1/0"), db::EngineError);
  EXPECT_TRUE(connection->InTransaction());
  connection->RollbackToSavepoint("inner");
  connection->ReleaseSavepoint("inner");
  connection->Commit();
  EXPECT_EQ(
      connection->Query("SELECT mztccheckfee FROM p_xzqh WHERE areacode = '410721'").rows.at(0).at(0).Text(),
      "444");

  connection->Begin();
  EXPECT_THROW(connection->Execute("SELECT 1/0"), db::EngineError);
  EXPECT_FALSE(connection->InTransaction()) << "outside a savepoint the failure ends the transaction";
  connection->Rollback();
  EXPECT_FALSE(connection->InTransaction());
}

TEST(PostgresUrl, APasswordWrittenInTheUrlIsRefusedBeforeConnecting) {
  for (const char* url : {"postgresql://auditor:secret@localhost:1/county",
                          "postgresql:host=localhost port=1 dbname=county password=secret"}) {
    EXPECT_THAT([&] { db::OpenDatabase(url); },
                ::testing::ThrowsMessage<db::EngineError>(HasSubstr("must not contain a password")))
        << url;
  }
}

}  // namespace

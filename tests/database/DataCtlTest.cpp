// The host's DataCtl on each engine: record sets, transactions, temporary tables, failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "database/DatabaseError.h"
#include "database/support/DemoDatabase.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using vcl::TFieldType;
using vcl::Variant;

// Drives a DataCtl the way the host does and checks what comes back, with the same expectations on
// each engine. Short helpers take the SQL by value and pass it to the fixture's connection; tests
// about visibility or reopening open further connections to the same database by its URL. Values
// are read before a transaction or a failing call and again after it, so an undone change shows as
// an equal value.
class DataCtlTest : public dbtest::EngineTest {
 protected:
  vcl::DataPacket Open(std::string sql) { return Data().OpenSql(sql); }
  void Exec(std::string sql) { Data().ExecSql(sql); }
  std::optional<double> Proc(std::string sql) { return Data().ExecProc(sql); }
  Variant One(std::string sql) { return Open(std::move(sql)).rows.at(0).at(0); }
  std::int64_t Count(const std::string& table) { return One("select count(*) from " + table).AsInteger(); }
  const std::string& Url() { return Demo().database.Url(); }
};
QUELVAR_ON_EVERY_ENGINE(DataCtlTest);

TEST_P(DataCtlTest, RecordSetCarriesNamesAsWrittenAndTypedValues) {
  Exec(
      "insert into o_CbMzZdb (BillCode,BillNo,BillName,WriteDate,CheckStatus) values ('T1',1,'x','2024-05-02 "
      "16:30:00','2')");
  Exec(
      "insert into o_CbMzBxDj "
      "(OrgCode,CoopMedCode,IDNo,DiagNo,BillCode,BillNo,PatientName,MzFlag,FreeFee,InDate) "
      "values ('T1','410721010102',3,45,'T1',1,'王五','2',12.5,'2024-05-01')");
  auto p = Open(
      "select 1,a.coopmedcode,a.IDNo as Nr,a.FreeFee,a.InDate,a.CheckerCode1,"
      "(a.OrgCode+a.coopmedcode+convert(varchar(2),a.idno)+convert(varchar(10),a.DiagNo)) as KeyID "
      "from o_CbMzBxDj a where a.OrgCode='T1'");
  ASSERT_EQ(p.fields.size(), 7u);
  // A column without a name is called after its position, here Column1. The next one keeps the
  // lower case of the query, although the insert above spells it CoopMedCode.
  EXPECT_EQ(p.fields[0], (vcl::TFieldDef{"Column1", TFieldType::ftInteger}));
  EXPECT_EQ(p.fields[1], (vcl::TFieldDef{"coopmedcode", TFieldType::ftString}));
  EXPECT_EQ(p.fields[2], (vcl::TFieldDef{"Nr", TFieldType::ftInteger}));
  EXPECT_EQ(p.fields[3], (vcl::TFieldDef{"FreeFee", TFieldType::ftFloat}));
  EXPECT_EQ(p.fields[4], (vcl::TFieldDef{"InDate", TFieldType::ftDateTime}));
  EXPECT_EQ(p.fields[5].type, TFieldType::ftString);
  ASSERT_EQ(p.rows.size(), 1u);
  const auto& r = p.rows[0];
  EXPECT_EQ(r[0], Variant(1));
  EXPECT_EQ(r[2], Variant(3));
  EXPECT_EQ(r[3], Variant(12.5));
  EXPECT_EQ(r[4].Text(), "2024-05-01");
  EXPECT_TRUE(r[5].IsNull());
  // Pieces in order: "T1", "410721010102", "3" and "45". The two numbers go through convert,
  // because + between a text and a number would add in T-SQL.
  EXPECT_EQ(r[6], Variant("T1410721010102345"));  // the key is text, not a sum
}

TEST_P(DataCtlTest, RollbackUndoesStatementsAndTemporaryTables) {
  const auto bills = Count("o_CbMzZdb");
  Data().BeginTran();
  Exec("CREATE TABLE #W (a int)");
  Exec("insert into #W (a) values (1)");
  Exec("delete from o_CbMzTcGrDjZb");
  Exec("delete from o_CbMzBxDj");
  Exec("delete from o_CbMzZdb");
  // Inside the transaction the work table and its row are visible; after the rollback the table
  // itself is gone, not just its row.
  EXPECT_EQ(One("select count(*) from #W"), Variant(1));
  Data().RollbackTran();
  EXPECT_EQ(Count("o_CbMzZdb"), bills);
  EXPECT_THAT([&] { Open("select count(*) from #W"); },
              ::testing::ThrowsMessage<db::DatabaseError>(HasSubstr("no such table")));
  Exec("CREATE TABLE #W (a int)");  // the next commit can create it again
}

TEST_P(DataCtlTest, FailedStatementLeavesTheTransactionForTheCallersRollback) {
  const auto before = One("select CheckStatus from o_CbMzZdb where BillCode='1001' and BillNo=1");
  Data().BeginTran();
  Exec("update o_CbMzZdb set CheckStatus='9' where BillCode='1001' and BillNo=1");
  // Bill 1001/1 exists already, so the key refuses this row. The update before it succeeded and
  // must go too once the caller rolls back, which is why CheckStatus is compared with the value
  // read before BeginTran.
  EXPECT_THROW(Exec("insert into o_CbMzZdb (BillCode,BillNo,BillName,WriteDate,CheckStatus) values "
                    "('1001',1,'dup','2024-01-01','2')"),
               db::DatabaseError);
  Data().RollbackTran();
  EXPECT_EQ(One("select CheckStatus from o_CbMzZdb where BillCode='1001' and BillNo=1"), before);
}

TEST_P(DataCtlTest, TransactionCallsOutOfOrder) {
  Data().BeginTran();
  // The refused second BeginTran must leave the first transaction open, as the update and
  // CommitTran below still rely on it.
  EXPECT_THROW(Data().BeginTran(), db::DatabaseError);
  Exec("update o_CbMzZdb set If_Modified='1' where BillCode='1001' and BillNo=1");
  Data().CommitTran();
  Data().RollbackTran();  // after a commit: nothing to undo, the change stays
  EXPECT_EQ(One("select If_Modified from o_CbMzZdb where BillCode='1001' and BillNo=1"), Variant("1"));
  // Unlike RollbackTran, a CommitTran with no open transaction is an error.
  EXPECT_THROW(Data().CommitTran(), db::DatabaseError);
}

TEST_P(DataCtlTest, ExecProcRunsPlainStatementsAndReturnsOutputOnlyWhenAsked) {
  // The statement runs and matches no row; nullopt means that there is no output value, not that
  // the call failed.
  EXPECT_EQ(Proc("delete from o_CbMzZdb where BillCode='none' and BillNo=1 "), std::nullopt);
  EXPECT_THAT([&] { Proc("Pro_Unknown 'x'"); },
              ::testing::ThrowsMessage<db::SqlError>(HasSubstr("unknown stored procedure at position 1")));
}

TEST_P(DataCtlTest, ProcedureIsAllOrNothingEvenWithoutTransaction) {
  // Picks a claim still waiting for its first check, so that its CheckerCode1 is known to be null
  // before the procedure runs.
  auto claims = Open(
      "select OrgCode,DiagNo,CoopMedCode,IDNo from o_CbMzBxDj a, o_CbMzZdb b where "
      "a.BillCode=b.BillCode and a.BillNo=b.BillNo and b.CheckStatus='2' and a.CheckerCode1 is null");
  ASSERT_FALSE(claims.rows.empty());
  const auto& c = claims.rows[0];
  Exec(
      "CREATE TABLE #O_CheckOne_Mz (OrgCode varchar(12),DiagNo int,CoopMedCode varchar(12),IDNo int,"
      "CheckOneFee numeric(8,2),CheckRemark1 varchar(60),CheckerCode1 varchar(12),CheckerName1 varchar(20))");
  Exec(
      "insert into #O_CheckOne_Mz (OrgCode,DiagNo,CoopMedCode,IDNo,CheckOneFee,CheckRemark1,CheckerCode1,"
      "CheckerName1) values('" +
      c[0].Text() + "'," + c[1].Text() + ",'" + c[2].Text() + "'," + c[3].Text() + ",10,'ok','001','张三')");
  // Names a claim that does not exist. The procedure has to fail on it and also undo what it did
  // for the real claim in the first row; no BeginTran was called, so there is no rollback by the
  // caller to do that.
  Exec(
      "insert into #O_CheckOne_Mz (OrgCode,DiagNo,CoopMedCode,IDNo,CheckOneFee,CheckRemark1,CheckerCode1,"
      "CheckerName1) values('none',1,'none',1,10,'ok','001','张三')");
  EXPECT_THROW(Proc("Pro_MzTcCheck '1','','' "), db::ProcedureError);
  EXPECT_TRUE(
      One("select CheckerCode1 from o_CbMzBxDj where OrgCode='" + c[0].Text() + "' and DiagNo=" + c[1].Text())
          .IsNull());
}

TEST_P(DataCtlTest, WorkTableValuesAreCheckedAgainstTheirColumns) {
  Exec(
      "CREATE TABLE #O_CheckOne_Mz (OrgCode varchar(12),DiagNo int,CheckOneFee numeric(8,2),CheckRemark1 "
      "varchar(60))");
  Exec("insert into #O_CheckOne_Mz (OrgCode,DiagNo,CheckOneFee,CheckRemark1) values ('a',1,12.345,'ok')");
  // numeric(8,2) keeps two decimals, and the half is rounded up: 12.345 becomes 12.35.
  EXPECT_EQ(One("select CheckOneFee from #O_CheckOne_Mz"), Variant(12.35));
  // numeric(8,2) leaves 8 - 2 = 6 digits before the point, so 999999.99 is the largest value and
  // 1000000 overflows.
  EXPECT_THAT([&] { Exec("insert into #O_CheckOne_Mz (OrgCode,DiagNo,CheckOneFee) values ('a',1,1000000)"); },
              ::testing::ThrowsMessage<db::DatabaseError>(HasSubstr("Arithmetic overflow")));
  // Thirteen letters for a varchar(12): refused, not cut short.
  EXPECT_THAT(
      [&] { Exec("insert into #O_CheckOne_Mz (OrgCode,DiagNo,CheckOneFee) values ('abcdefghijklm',1,1)"); },
      ::testing::ThrowsMessage<db::DatabaseError>(HasSubstr("would be truncated")));
}

TEST_P(DataCtlTest, TwoConnectionsSeeCommittedDataOnly) {
  auto other = db::OpenDataCtl(Url());
  Data().BeginTran();
  Exec("update o_CbMzZdb set If_Modified='7' where BillCode='1001' and BillNo=1");
  std::string sql = "select If_Modified from o_CbMzZdb where BillCode='1001' and BillNo=1";
  // The other connection reads the old value without waiting for the open transaction.
  EXPECT_EQ(other->OpenSql(sql).rows.at(0).at(0), Variant("0"));
  Data().CommitTran();
  EXPECT_EQ(other->OpenSql(sql).rows.at(0).at(0), Variant("7"));
}

TEST_P(DataCtlTest, ADatabaseMadeBeforeTheAuditTrailGetsItsTableWhenOpened) {
  Exec("drop table l_AuditTrail");
  auto reopened = db::OpenDataCtl(Url());
  std::string sql = "select count(*) from l_AuditTrail";
  EXPECT_EQ(reopened->OpenSql(sql).rows.at(0).at(0).AsInteger(), 0);
  // Opened again, or by a second program, it stays as it is.
  auto again = db::OpenDataCtl(Url());
  std::string insert =
      "insert into l_AuditTrail (LogTime,UserCode,Action) values (getdate(),'001','一级审核')";
  again->ExecSql(insert);
  // Yet another opening must find the row just written, so an existing trail is not created anew.
  EXPECT_EQ(db::OpenDataCtl(Url())->OpenSql(sql).rows.at(0).at(0).AsInteger(), 1);
}

}  // namespace

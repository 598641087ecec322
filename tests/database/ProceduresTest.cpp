// The stored procedures on the demo data: every action, its refusals, and that the caller's
// rollback after it leaves the database exactly as before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "database/DatabaseError.h"
#include "database/support/DemoDatabase.h"

namespace {

using ::testing::HasSubstr;

class ProceduresTest : public dbtest::EngineTest {
 protected:
  vcl::DataPacket Open(std::string sql) { return Data().OpenSql(sql); }
  void Exec(std::string sql) { Data().ExecSql(sql); }
  void Proc(std::string sql) { Data().ExecProc(sql); }
  std::string Text(std::string sql) { return Open(std::move(sql)).rows.at(0).at(0).Text(); }

  /// The contents of every table the procedures touch, as one text.
  std::string Dump() {
    std::string text;
    for (const char* table : {"o_CbMzZdb", "o_CbMzBxDj", "o_CbMzTcGrDjZb", "s_cbmzzdb", "s_CbMzbxdj",
                              "s_CbMzTcGrDjZb", "p_CbNhZhXx", "p_XzQh"}) {
      auto p = Open(std::string("select * from ") + table);
      text += table;
      for (const auto& row : p.rows) {
        text += "\n";
        for (const auto& v : row) text += v.Text() + "|";
      }
      text += "\n";
    }
    return text;
  }

  /// The first pending bill of a state, as "'code',no".
  std::string Bill(const char* state) {
    auto p = Open(std::string("select BillCode,BillNo from o_CbMzZdb where CheckStatus='") + state +
                  "' order by BillCode,BillNo");
    const auto& r = p.rows.at(0);
    return "'" + r[0].Text() + "'," + r[1].Text();
  }
  std::string HistoryBill() {
    auto p = Open("select BillCode,BillNo from s_cbmzzdb order by BillCode,BillNo");
    return "'" + p.rows.at(0)[0].Text() + "'," + p.rows.at(0)[1].Text();
  }

};

TEST_P(ProceduresTest, EveryActionIsUndoneByTheCallersRollback) {
  // Each call succeeds on the demo data; after RollbackTran nothing of it remains.
  auto claim = Open("select a.OrgCode,a.DiagNo,a.CoopMedCode,a.IDNo from o_CbMzBxDj a,o_CbMzZdb b where "
                    "a.BillCode=b.BillCode and a.BillNo=b.BillNo and b.CheckStatus='3' and a.CheckerCode is null")
                   .rows.at(0);
  const std::string key = "'" + claim[0].Text() + "'," + claim[1].Text() + ",'" + claim[2].Text() + "'," +
                          claim[3].Text();
  const std::string completedBill = Bill("3");
  struct Call {
    const char* name;
    std::vector<std::string> texts;
  };
  const Call calls[] = {
      {"first-level audit",
       {"CREATE TABLE #O_CheckOne_Mz (OrgCode varchar(12),DiagNo int,CoopMedCode varchar(12),IDNo int,CheckOneFee "
        "numeric(8,2),CheckRemark1 varchar(60),CheckerCode1 varchar(12),CheckerName1 varchar(20))",
        "insert into #O_CheckOne_Mz (OrgCode,DiagNo,CoopMedCode,IDNo,CheckOneFee,CheckRemark1,CheckerCode1,"
        "CheckerName1) values(" + key + ",0,null,null,null) ",
        "Pro_MzTcCheck '1','','' "}},
      {"second-level audit",
       {"CREATE TABLE #O_CheckTwo_Mz (OrgCode varchar(12),DiagNo int,CoopMedCode varchar(12),IDNo int,CheckFee "
        "numeric(8,2),CheckRemark2 varchar(60),CheckerCode varchar(12),CheckerName varchar(20))",
        "insert into #O_CheckTwo_Mz (OrgCode,DiagNo,CoopMedCode,IDNo,CheckFee,CheckRemark2,CheckerCode,"
        "CheckerName) values(" + key + ",9.5,'ok','003','王五')",
        "Pro_MzTcCheck '2','','' "}},
      {"finish",
       {"update o_CbMzBxDj set CheckerCode='003' where CheckerCode is null",
        "update o_CbMzZdb set CheckStatus='4' where CheckStatus='3'",
        "Pro_MzTcCheck '3'," + completedBill + " "}},
      {"history return", {"Pro_MzTcCheck '6'," + HistoryBill() + " "}},
      {"first-level return", {"Pro_MzCheck '4'," + Bill("2") + " "}},
      {"second-level return", {"Pro_MzCheck '5'," + Bill("3") + " "}},
      {"delete", {"Pro_MzCheck '7'," + Bill("3") + " "}},
  };
  const std::string before = Dump();
  for (const auto& call : calls) {
    SCOPED_TRACE(call.name);
    Data().BeginTran();
    for (std::string text : call.texts) Data().ExecProc(text);
    EXPECT_NE(Dump(), before) << "the call changed nothing";
    Data().RollbackTran();
    EXPECT_EQ(Dump(), before);
  }
}

TEST_P(ProceduresTest, RefusalsNameWhatIsWrong) {
  Exec("update o_CbMzZdb set CheckStatus='1' where BillCode='1001' and BillNo=1");
  const std::string returned = "'1001',1";
  struct Refusal {
    std::string text;
    const char* message;
  };
  const Refusal refusals[] = {
      {"Pro_MzTcCheck '1','','' ", "Pro_MzTcCheck '1': the work table #O_CheckOne_Mz does not exist"},
      {"Pro_MzTcCheck '2','','' ", "Pro_MzTcCheck '2': the work table #O_CheckTwo_Mz does not exist"},
      {"Pro_MzTcCheck '9','','' ", "Pro_MzTcCheck: unknown action '9'"},
      {"Pro_MzCheck '6','1001',1 ", "Pro_MzCheck: unknown action '6'"},
      {"Pro_MzCheck ", "Pro_MzCheck: the action code is missing"},
      {"Pro_MzCheck '7','1001','x' ", "'x' is not a whole number"},
      {"Pro_MzCheck '7','',1 ", "the bill code is missing"},
      {"Pro_MzCheck '4'," + returned + " ", "the bill 1001/1 is in state '1', which cannot be returned"},
      {"Pro_MzTcCheck '3'," + Bill("2") + " ", "only a bill in state '4' is finished"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.text);
    std::string text = r.text;
    EXPECT_THAT([&] { Data().ExecProc(text); }, ::testing::ThrowsMessage<db::ProcedureError>(HasSubstr(r.message)));
  }
}

TEST_P(ProceduresTest, AuditOfAClaimInAReturnedBillIsRefused) {
  auto c = Open("select OrgCode,DiagNo,CoopMedCode,IDNo,BillCode,BillNo from o_CbMzBxDj where CheckerCode1 is null")
               .rows.at(0);
  Exec("update o_CbMzZdb set CheckStatus='1' where BillCode='" + c[4].Text() + "' and BillNo=" + c[5].Text());
  Exec("CREATE TABLE #O_CheckOne_Mz (OrgCode varchar(12),DiagNo int,CoopMedCode varchar(12),IDNo int,CheckOneFee "
       "numeric(8,2),CheckRemark1 varchar(60),CheckerCode1 varchar(12),CheckerName1 varchar(20))");
  Exec("insert into #O_CheckOne_Mz values('" + c[0].Text() + "'," + c[1].Text() + ",'" + c[2].Text() + "'," +
       c[3].Text() + ",1,null,'001','张三')");
  EXPECT_THAT([&] { Proc("Pro_MzTcCheck '1','','' "); },
              ::testing::ThrowsMessage<db::ProcedureError>(HasSubstr("in state '1', which allows no audit")));
}

TEST_P(ProceduresTest, ReturnedHistoryBillCannotOverwriteAPendingOne) {
  auto h = Open("select BillCode,BillNo,BillName from s_cbmzzdb").rows.at(0);
  Exec("insert into o_CbMzZdb (BillCode,BillNo,BillName,WriteDate,CheckStatus) values ('" + h[0].Text() + "'," +
       h[1].Text() + ",'x','2024-01-01','2')");
  EXPECT_THAT([&] { Proc("Pro_MzTcCheck '6','" + h[0].Text() + "'," + h[1].Text() + " "); },
              ::testing::ThrowsMessage<db::ProcedureError>(HasSubstr("a pending bill with the key")));
}

QUELVAR_ON_EVERY_ENGINE(ProceduresTest);

}  // namespace

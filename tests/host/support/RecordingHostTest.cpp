// The doubles other tests lean on: a fault here would make those tests lie.
#include "host/support/RecordingHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

TEST(RecordingHost, CodeGetsTheRegisteredInstancesByProgIdInAnyCase) {
  hosttest::RecordingHost host;
  EXPECT_EQ(ole::CreateOleObjectAs<host::DataCtl>("tavrin.datactl"), host.data);
  EXPECT_EQ(ole::CreateOleObjectAs<host::FuncStorage>("Tavrin.FuncStorage"), host.funcs);
  EXPECT_EQ(ole::CreateOleObjectAs<host::CodeSearch>("TAVRIN.CODESEARCH"), host.search);
}

TEST(RecordingHost, ProgIdsAreGoneWhenTheHostEndsButObjectsKeptByTheCodeStillWork) {
  std::shared_ptr<host::DataCtl> kept;
  {
    hosttest::RecordingHost host;
    // The double holds its own share of the log, so this pointer stays usable after the host's
    // destructor has unregistered the ProgIDs and given up its own shares.
    kept = ole::CreateOleObjectAs<host::DataCtl>(host::kDataCtlProgId);
  }
  EXPECT_THROW(ole::CreateOleObject(host::kDataCtlProgId), vcl::EOleError);
  std::string sql = "select 1";
  EXPECT_TRUE(kept->OpenSql(sql).rows.empty());  // records into a log that is still alive
}

TEST(RecordingHost, OpenSqlAnswersTheScriptInOrderThenTheRulesThenNothing) {
  hosttest::RecordingHost host;
  // Fee takes its type from 12.5, its first non-NULL value; the NULL in the second row does not
  // affect it.
  const auto first = hosttest::Packet({"BillNo", "Fee"}, {{"7", 12.5}, {"8", vcl::Variant()}});
  const auto byRule = hosttest::Packet({"x"}, {{"r"}});
  host.data->QueueOpenSql(first);
  // A queued error uses up one script entry like a packet does: it is removed before the throw, so
  // the third call finds the script empty and reaches the rules.
  host.data->QueueOpenSqlError("connection lost");
  host.data->AnswerWhen("from p_XzQh", byRule);

  std::string a = "select 1", b = "select 2", c = "select * from p_XzQh", d = "select 3";
  EXPECT_EQ(host.data->OpenSql(a), first);
  EXPECT_EQ(first.fields[1].type, vcl::TFieldType::ftFloat);
  EXPECT_THROW(host.data->OpenSql(b), vcl::EOleError);
  EXPECT_EQ(host.data->OpenSql(c), byRule);
  EXPECT_TRUE(host.data->OpenSql(d).rows.empty());
  EXPECT_THAT(host.log.Sql(), ElementsAre(a, b, c, d));
}

TEST(RecordingHost, OneLogKeepsTheOrderAcrossObjectsAndFailuresStillRecordTheCall) {
  hosttest::RecordingHost host;
  host.data->FailWhen("ExecSql", "#O_CheckOne_Mz", "disk full", 1);
  // The first Confirm takes this 0 and empties the queue; the second falls back to confirmDefault,
  // which is 1.
  host.funcs->confirmAnswers = {0};
  host.data->QueueProcResult(3.5);

  std::string create = "Create Table #O_CheckOne_Mz (x int)";
  // The blank at the end matters: ExecProc compares the end of the text with "@dFee=:dFee OutPut
  // ", blank included. Without it the call would return nullopt and leave 3.5 in the queue.
  std::string proc = "Pro_MzTc_GetCanFee @a='1',@dFee=:dFee OutPut ";
  std::string plain = "Pro_MzTcCheck '1','','' ";
  EXPECT_EQ(host.funcs->Confirm("删除?"), 0);
  EXPECT_EQ(host.funcs->Confirm("again?"), 1);
  host.data->BeginTran();
  EXPECT_THROW(host.data->ExecSql(create), vcl::EOleError);
  EXPECT_NO_THROW(host.data->ExecSql(create));  // the rule was for one call only
  EXPECT_EQ(host.data->ExecProc(proc), 3.5);
  EXPECT_EQ(host.data->ExecProc(plain), std::nullopt);
  host.data->RollbackTran();
  host.funcs->Alert("失败");
  host.search->Init();
  EXPECT_EQ(host.search->GetCodeValue("代码"), "");  // nothing chosen before Show

  EXPECT_THAT(
      host.log.Operations(),
      ElementsAre("FuncStorage.Confirm", "FuncStorage.Confirm", "DataCtl.BeginTran", "DataCtl.ExecSql",
                  "DataCtl.ExecSql", "DataCtl.ExecProc", "DataCtl.ExecProc", "DataCtl.RollbackTran",
                  "FuncStorage.Alert", "CodeSearch.Init", "CodeSearch.GetCodeValue"));
  // Calls counts from 0: two Confirm, BeginTran, two ExecSql, two ExecProc and RollbackTran fill 0
  // to 7, the failed ExecSql among them.
  EXPECT_EQ(host.log.Calls()[8].Text(), "FuncStorage.Alert 失败");
}

}  // namespace

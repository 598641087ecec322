// The whole-bill commands of the bill lists' popup menus: the exact statements on hand-built lists
// with the recording host, then returns, deletes and uploads on a demo database through the menus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/support/RecordingHost.h"
#include "platform/vcl/Forms.h"
#include "workbench/AuditCommit.h"
#include "workbench/AuditTrail.h"
#include "workbench/BillCommands.h"
#include "workbench/support/LoadedBill.h"
#include "workbench/support/Workbench.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

/// A claim list with one row (the guard) and a bill list whose focused bill has the given key,
/// named as page one names them, with the recording host behind.
class CommandFixture {
 public:
  // The defaults give a bill that commands accept. Tests pass other keys to check how the code and
  // number are written into SQL.
  CommandFixture(const std::string& code = "1001", const std::string& no = "7") {
    guard_->SetName("DTLCheckOne");
    for (const char* field :
         {"DTLCheckOne_OrgCode", "DTLCheckOne_CoopMedCode", "DTLCheckOne_IDNo", "DTLCheckOne_DiagNo"})
      guard_->CreateColumn<dx::TdxTreeListColumn>()->SetName(field);
    // The stamp columns are added after the four key columns, so indexes 0 to 3 in the loop below
    // still mean organisation, medical code, person number and claim number.
    wbtest::AddAuditStampColumns(*guard_);
    dx::TdxTreeListNode* claim = guard_->Add();
    for (int i = 0; i < 4; ++i)
      claim->SetValues(i, std::vector<std::string>{"1001", "410721000001", "1", "11"}[i]);
    // The stored bill is as the list shows it, unless a test says otherwise.
    host.data->QueueOpenSql(wbtest::StoredAsListed(*guard_));
    // The columns are in the order date, number, code, so the bill row below puts the number at
    // index 1 and the code at index 2. The command finds them by column name, not by position.
    bills_->SetName("TLstXzqh");
    for (const char* field : {"TLstXzqh_WriteDate", "TLstXzqh_BillNo", "TLstXzqh_BillCode"})
      bills_->CreateColumn<dx::TdxTreeListColumn>()->SetName(field);
    institution_ = bills_->Add();
    // The institution row has a value in its first column only. Tests focus it to stand for a row
    // without a bill key.
    institution_->SetValues(0, "(1001)城关镇卫生院");
    dx::TdxTreeListNode* bill = institution_->AddChild();
    bill->SetValues(0, "2024-05-02");
    bill->SetValues(1, no);
    bill->SetValues(2, code);
    bills_->SetFocusedNode(bill);
  }

  // The window description is built anew for each run from the present state of the lists. The
  // history flag is set by comparing addresses, so it is true only when kHistoryReturn itself is
  // passed, not a copy of it.
  void Run(const BillCommand& command, bool withReload = true) {
    BillCommandWindow window{*guard_,
                             *bills_,
                             "TLstXzqh_BillCode",
                             "TLstXzqh_BillNo",
                             *host.funcs,
                             *host.data,
                             mzTcFlag_,
                             nullptr,
                             [this] { host.log.Add("Window", "afterRefusal"); },
                             &command == &kHistoryReturn};
    // With withReload false the callback stays empty, and the command has to finish without it.
    // When set, it logs before it throws, so a failing reload still appears in the trace.
    if (withReload) {
      window.reload = [this] {
        host.log.Add("Window", "reload");
        if (failReload) throw vcl::EOleError("reload failed");
      };
    }
    RunBillCommand(command, window);
  }

  hosttest::RecordingHost host;
  bool failReload = false;
  // This value ends up as the last argument of the delete procedure, the '2' in Pro_MzCheck
  // '7','1001',7,'2'. The other commands do not send it.
  std::string mzTcFlag_ = "2";
  // The form must be declared before the two lists, because members are initialised in declaration
  // order and both lists receive it as their owner. The raw pointers are therefore not deleted
  // here.
  std::unique_ptr<vcl::TForm> form = std::make_unique<vcl::TForm>(nullptr);
  dx::TdxTreeList* guard_ = new dx::TdxTreeList(form.get());
  dx::TdxTreeList* bills_ = new dx::TdxTreeList(form.get());
  dx::TdxTreeListNode* institution_ = nullptr;
};

// The operation is the name of the host method that must carry the statement, and sql is its exact
// text, including the trailing blank.
struct CommandCase {
  const BillCommand* command;
  const char* question;
  const char* operation;
  const char* sql;
  const char* success;
};

TEST(BillCommandStatements, EachCommandSendsItsOneStatementInsideTheTransactionThenReloadsAndHints) {
  // Four commands call a procedure and differ in its first argument: '4' and '5' for the two
  // return levels, '7' for delete, and '6' with Pro_MzTcCheck for history. Upload is a plain
  // update and goes through ExecSql.
  const CommandCase cases[] = {
      {&kFirstLevelReturn, "您确认要对这批记录进行退单操作吗？", "ExecProc", "Pro_MzCheck '4','1001',7 ",
       "退单成功！"},
      {&kSecondLevelReturn, "您确认要对这批记录进行退单操作吗？", "ExecProc", "Pro_MzCheck '5','1001',7 ",
       "退单成功！"},
      {&kBillDelete, "您确认删除这批记录吗？", "ExecProc", "Pro_MzCheck '7','1001',7,'2' ", "删除成功！"},
      {&kHistoryReturn, "您确认要对这批记录进行退单操作吗？", "ExecProc", "Pro_MzTcCheck '6','1001',7 ",
       "退单成功！"},
      {&kBillUpload, "您确认要上传此批数据吗？", "ExecSql",
       "update o_cbmzzdb set If_Modified = '1' where BillCode='1001' and BillNo=7 ", "数据上传成功！"},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.sql);
    CommandFixture f;
    const bool history = c.command == &kHistoryReturn;
    if (history) {
      // The fixture queued a reply shaped for the claim check of a pending bill. A history return
      // reads just the header's CheckStatus, so that reply is dropped and a single row with state
      // 4 takes its place.
      f.host.data->ClearScript();
      f.host.data->QueueOpenSql(hosttest::Packet({"CheckStatus"}, {{vcl::Variant("4")}}));
    }
    f.Run(*c.command);
    // The lock sets CheckStatus to itself: no value changes, but the update holds the header row
    // until the transaction ends. It comes before the check so that the checked state cannot
    // change before the command runs.
    const std::string lock = history ? "DataCtl.ExecSql update s_cbmzzdb set CheckStatus=CheckStatus where "
                                       "BillCode='1001' and BillNo=7"
                                     : wbtest::BillLockText("'1001'", "7");
    const std::string check = history
                                  ? "DataCtl.OpenSql select CheckStatus from s_cbmzzdb where BillCode='1001' "
                                    "and BillNo=7"
                                  : wbtest::BillCheckText("DTLCheckOne", "'1001'", "7");
    // The trail rows first: each claim with the amount and opinion the command takes away.
    const std::string trail =
        c.command == &kFirstLevelReturn
            ? workbench::TrailBillClaims("一级退单", "1001", "7", false, "b.CheckOneFee", "b.CheckRemark1")
        : c.command == &kSecondLevelReturn
            ? workbench::TrailBillClaims("二级退单", "1001", "7", false, "b.CheckFee", "b.CheckRemark2")
        : c.command == &kBillDelete ? workbench::TrailBillClaims("整批删除", "1001", "7", false, "b.FreeFee", "null")
        : history                   ? workbench::TrailBillClaims("历史退单", "1001", "7", true, "b.CheckFee", "b.CheckRemark2")
                                    : workbench::TrailBillHeader("整批上传", "1001", "7");
    // The question precedes BeginTran, so no transaction stays open while the user decides. The
    // trail row is written inside the same transaction as the command, so both are kept or undone
    // together. Reload and success hint follow the commit.
    EXPECT_THAT(f.host.log.Trace(),
                ElementsAre(std::string("FuncStorage.Confirm ") + c.question, "DataCtl.BeginTran", lock,
                            check, "DataCtl.ExecSql " + trail, std::string("DataCtl.") + c.operation + " " + c.sql,
                            "DataCtl.CommitTran",
                            "Window.reload", std::string("FuncStorage.ShowHint ") + c.success));
  }
}

TEST(BillCommandStatements, BillKeyEntersAsAQuotedCodeAndABareWholeNumber) {
  // The quote in the code is doubled, giving '10''01', while the number loses its blanks and is
  // written bare as 12. The same key must appear in the lock, the trail and the update, which are
  // the three statements compared here.
  CommandFixture f("10'01", " 12 ");
  f.Run(kBillUpload, false);
  EXPECT_THAT(
      f.host.log.ArgsOf("ExecSql"),
      ElementsAre("update o_CbMzZdb set CheckStatus=CheckStatus where BillCode='10''01' and BillNo=12",
                  workbench::TrailBillHeader("整批上传", "10'01", "12"),
                  "update o_cbmzzdb set If_Modified = '1' where BillCode='10''01' and BillNo=12 "));

  // A bill number that is no number never reaches the database.
  CommandFixture g("1001", "7 or 1=1");
  // The number is turned down after BeginTran and before the first statement, so the trace holds
  // no ExecSql, only the rollback and the alert.
  g.Run(kBillDelete);
  EXPECT_THAT(g.host.log.Operations(), ElementsAre("FuncStorage.Confirm", "DataCtl.BeginTran",
                                                   "DataCtl.RollbackTran", "FuncStorage.Alert"));
  EXPECT_THAT(g.host.log.ArgsOf("Alert"), ElementsAre("删除失败！"));
}

TEST(BillCommandStatements, EmptyGuardListNoFocusedBillOrDeclinedQuestionSendsNothing) {
  CommandFixture empty;
  // The claim list acts as a guard: with no rows in it the command returns before the question,
  // even though a bill is still focused.
  empty.guard_->Clear();
  empty.Run(kFirstLevelReturn);
  EXPECT_THAT(empty.host.log.Trace(), IsEmpty());

  // An institution row holds no bill key, and no row none: nothing is asked (the call could only fail).
  for (const bool institution : {true, false}) {
    SCOPED_TRACE(institution ? "institution focused" : "nothing focused");
    CommandFixture group;
    group.bills_->SetFocusedNode(institution ? group.institution_ : nullptr);
    group.Run(kHistoryReturn);
    EXPECT_THAT(group.host.log.Trace(), IsEmpty());
  }

  CommandFixture declined;
  // An answer of 0 declines. The question is then the only logged call, so no transaction was
  // begun that would need a rollback.
  declined.host.funcs->confirmAnswers = {0};
  declined.Run(kBillDelete);
  EXPECT_THAT(declined.host.log.Operations(), ElementsAre("FuncStorage.Confirm"));
}

TEST(BillCommandStatements, FailureBeforeTheCommitRollsBackAndAlertsWithoutReload) {
  // The three points cover the start, the middle and the end of the transaction. Even when
  // BeginTran itself fails, a rollback is expected before the alert.
  for (const char* failing : {"BeginTran", "ExecProc", "CommitTran"}) {
    SCOPED_TRACE(failing);
    CommandFixture f;
    f.host.data->FailWhen(failing, "");
    f.Run(kSecondLevelReturn);
    // Only the last two operations are compared by position, because the number of calls before
    // them depends on where the failure happens.
    const auto ops = f.host.log.Operations();
    EXPECT_EQ(ops.back(), "FuncStorage.Alert");
    EXPECT_EQ(ops[ops.size() - 2], "DataCtl.RollbackTran");
    EXPECT_THAT(ops, Not(testing::Contains("Window.reload")));
    EXPECT_THAT(ops, Not(testing::Contains("FuncStorage.ShowHint")));
    EXPECT_THAT(f.host.log.ArgsOf("Alert"), ElementsAre("退单失败！"));
  }
}

TEST(BillCommandStatements, FailingReloadAfterTheCommitReportsTheStoredChangeAndAsksToChooseAgain) {
  CommandFixture f;
  f.failReload = true;
  f.Run(kBillDelete);
  // There is no RollbackTran in this list, since the deletion is already committed when the reload
  // fails. The success hint still appears and the alert comes after it, so the user is not told
  // that the deletion failed.
  EXPECT_THAT(f.host.log.Operations(),
              ElementsAre("FuncStorage.Confirm", "DataCtl.BeginTran", "DataCtl.ExecSql", "DataCtl.OpenSql",
                          "DataCtl.ExecSql", "DataCtl.ExecProc", "DataCtl.CommitTran", "Window.reload",
                          "FuncStorage.ShowHint",
                          "FuncStorage.Alert"));
  EXPECT_THAT(f.host.log.ArgsOf("ShowHint"), ElementsAre("删除成功！"));
  EXPECT_THAT(f.host.log.ArgsOf("Alert"), ElementsAre(kReloadFailedText));
}

// On the demo database: 1001/1 is in first-level audit; 1002/1 has passed the first level, two of
// its claims the second as well.
const std::string kFirstBill = "1001", kFirstNo = "1";
const std::string kSecondBill = "1002", kSecondNo = "1";

using Rows = std::vector<std::vector<std::string>>;

/// The bill-related tables, each sorted, to compare before and after a command.
std::map<std::string, Rows> Snapshot(wbtest::DemoHost& demo) {
  std::map<std::string, Rows> tables;
  for (const char* table : {"o_CbMzZdb", "o_CbMzBxDj", "o_CbMzTcGrDjZb", "s_cbmzzdb", "s_CbMzbxdj",
                            "s_CbMzTcGrDjZb", "p_CbNhZhXx"}) {
    Rows rows = demo.Query(std::string("select * from ") + table);
    // The query has no order by, so the database may return the rows in a different order each
    // time. Sorting makes two snapshots equal whenever their contents are.
    std::sort(rows.begin(), rows.end());
    tables[table] = rows;
  }
  return tables;
}

std::string One(wbtest::DemoHost& demo, const std::string& sql) {
  const Rows rows = demo.Query(sql);
  return rows.empty() ? std::string("<none>") : rows[0][0];
}

/// The auditor focuses a bill node of a bill list.
void Choose(TFrmMzCheck& w, dx::TdxTreeList* list, int page, const std::string& code, const std::string& no) {
  // Pages are counted from one in the tests and from zero by the control, so page 2 selects index
  // 1. The helper has to return void because ASSERT_NE leaves it with a plain return.
  w.PageControl1->UserSelect(page - 1);
  dx::TdxTreeListNode* node = wbtest::BillNode(*list, code, no);
  ASSERT_NE(node, nullptr) << code << "/" << no << " is not listed in " << list->Name();
  list->UserFocus(node);
}

class BillCommandScenarios : public wbtest::OnEachEngine {};
QUELVAR_ON_EVERY_ENGINE(BillCommandScenarios);

TEST_P(BillCommandScenarios, FirstLevelReturnTakesTheBillOffBothAuditPagesAndClearsItsAudit) {
  wbtest::DemoWorkbench bench(GetParam());
  TFrmMzCheck& w = bench.Open();
  Choose(w, w.DTLYljg, 2, kSecondBill, kSecondNo);  // page two's claims are dropped as well
  ASSERT_GT(w.DTLCheckTwo->Count(), 0);
  // A first-level return of a bill with no second-level audit yet.
  Choose(w, w.TLstXzqh, 1, kFirstBill, kFirstNo);
  // Both claim lists are checked to hold rows before the command. Without that, the zero counts at
  // the end would also pass if nothing had ever been loaded.
  ASSERT_GT(w.DTLCheckOne->Count(), 0);
  bench.demo.host.log.Clear();

  w.MenuItem3->Click();

  EXPECT_EQ(One(bench.demo, "select CheckStatus from o_CbMzZdb where BillCode='1001' and BillNo=1"), "1");
  EXPECT_EQ(
      One(bench.demo,
          "select count(*) from o_CbMzBxDj where BillCode='1001' and BillNo=1 and CheckerCode1 is not null"),
      "0");
  EXPECT_EQ(wbtest::BillNode(*w.TLstXzqh, kFirstBill, kFirstNo), nullptr);
  EXPECT_EQ(wbtest::BillNode(*w.DTLYljg, kFirstBill, kFirstNo), nullptr);
  // The other bill must survive in the list: the reload removes the returned bill and does not
  // simply leave the page empty.
  EXPECT_NE(wbtest::BillNode(*w.TLstXzqh, kSecondBill, kSecondNo), nullptr);
  EXPECT_EQ(w.DTLCheckOne->Count(), 0);
  EXPECT_EQ(w.DTLCheckTwo->Count(), 0);
  // Each bill list reload gates its page's buttons and menu; the hint comes after both reloads.
  EXPECT_THAT(bench.demo.host.log.Trace(),
              ElementsAre("FuncStorage.Confirm 您确认要对这批记录进行退单操作吗？", "FuncStorage.rightparam",
                          "FuncStorage.rightparam", "FuncStorage.rightparam", "FuncStorage.rightparam",
                          "FuncStorage.ShowHint 退单成功！"));
}

TEST_P(BillCommandScenarios, RefusedReturnShowsTheFailureAndLeavesDatabaseAndListsAsTheyWere) {
  wbtest::DemoWorkbench bench(GetParam());
  TFrmMzCheck& w = bench.Open();
  // Claims of 1002/1 passed the second level: the first level may not return it.
  Choose(w, w.TLstXzqh, 1, kSecondBill, kSecondNo);
  // The tables, the bill tree and the claim count are recorded before the click, since a refusal
  // has to leave the stored data as well as the display unchanged.
  const auto before = Snapshot(bench.demo);
  const auto tree = wbtest::BillTree(*w.TLstXzqh);
  const int claims = w.DTLCheckOne->Count();
  bench.demo.host.log.Clear();

  w.MenuItem3->Click();

  EXPECT_THAT(bench.demo.host.log.ArgsOf("Alert"), ElementsAre("退单失败！"));
  EXPECT_THAT(bench.demo.host.log.ArgsOf("ShowHint"), IsEmpty());
  EXPECT_EQ(Snapshot(bench.demo), before);
  EXPECT_EQ(wbtest::BillTree(*w.TLstXzqh), tree);
  EXPECT_EQ(w.DTLCheckOne->Count(), claims);

  // The transaction was given back: the same bill returns from page two.
  Choose(w, w.DTLYljg, 2, kSecondBill, kSecondNo);
  // The second-level return is the permitted way back for this bill. Its success shows that the
  // refused command left no open transaction or lock behind. It ends in state 1, like a
  // first-level return.
  w.MenuItem2->Click();
  EXPECT_THAT(bench.demo.host.log.ArgsOf("ShowHint"), ElementsAre("退单成功！"));
  EXPECT_EQ(One(bench.demo, "select CheckStatus from o_CbMzZdb where BillCode='1002' and BillNo=1"), "1");
  EXPECT_EQ(wbtest::BillNode(*w.DTLYljg, kSecondBill, kSecondNo), nullptr);
}

TEST_P(BillCommandScenarios, SecondLevelDeleteRemovesTheBillWithItsClaimsAndLowersTheAreaFunds) {
  wbtest::DemoWorkbench bench(GetParam());
  TFrmMzCheck& w = bench.Open();
  ASSERT_EQ(bench.demo.context.mzTcFlag, "1");  // the administrator's fund is the county's
  const std::string funds = "select sum(MzTcCheckFee) from p_XzQh where AreaLevel=1";
  const double before = std::stod(One(bench.demo, funds));
  // The fees must be summed before the deletion, because the claim rows they come from are gone
  // afterwards.
  const double fees =
      std::stod(One(bench.demo, "select sum(FreeFee) from o_CbMzBxDj where BillCode='1002' and BillNo=1"));
  const auto households = bench.demo.Query("select * from p_CbNhZhXx order by CoopMedCode");
  Choose(w, w.DTLYljg, 2, kSecondBill, kSecondNo);

  w.N3->Click();

  EXPECT_THAT(bench.demo.host.log.ArgsOf("ShowHint"), ElementsAre("删除成功！"));
  EXPECT_EQ(One(bench.demo, "select count(*) from o_CbMzZdb where BillCode='1002' and BillNo=1"), "0");
  EXPECT_EQ(One(bench.demo, "select count(*) from o_CbMzBxDj where BillCode='1002' and BillNo=1"), "0");
  // The area funds have to fall by exactly the sum of FreeFee of the deleted claims. The tolerance
  // of 0.005 absorbs rounding in the doubles while still noticing a difference of 0.01.
  EXPECT_NEAR(std::stod(One(bench.demo, funds)), before - fees, 0.005);
  // The household rows are compared in full, in a fixed order: the deletion lowers the area funds
  // but must not touch the households.
  EXPECT_EQ(bench.demo.Query("select * from p_CbNhZhXx order by CoopMedCode"), households);
  EXPECT_EQ(wbtest::BillNode(*w.DTLYljg, kSecondBill, kSecondNo), nullptr);
  EXPECT_EQ(wbtest::BillNode(*w.TLstXzqh, kSecondBill, kSecondNo), nullptr);
  EXPECT_EQ(w.DTLCheckTwo->Count(), 0);
}

TEST_P(BillCommandScenarios, UploadMarksTheHeaderOnlyAndKeepsListsAndFocus) {
  wbtest::DemoWorkbench bench(GetParam());
  TFrmMzCheck& w = bench.Open();
  // The claims are set to '0' first, so that a later count of zero rows with '1' proves the upload
  // left them alone and not that they happened to be unmarked.
  bench.demo.Sql("update o_CbMzBxDj set If_Modified='0' where BillCode='1001' and BillNo=1");
  Choose(w, w.TLstXzqh, 1, kFirstBill, kFirstNo);
  const auto tree = wbtest::BillTree(*w.TLstXzqh);
  // The node pointer itself is kept, so the comparison at the end asks for the very same node to
  // be focused, not merely one that shows the same bill.
  dx::TdxTreeListNode* focused = w.TLstXzqh->FocusedNode();
  const int claims = w.DTLCheckOne->Count();

  w.N4->Click();

  EXPECT_THAT(bench.demo.host.log.ArgsOf("ShowHint"), ElementsAre("数据上传成功！"));
  EXPECT_EQ(One(bench.demo, "select If_Modified from o_CbMzZdb where BillCode='1001' and BillNo=1"), "1");
  EXPECT_EQ(One(bench.demo,
                "select count(*) from o_CbMzBxDj where BillCode='1001' and BillNo=1 and "
                "If_Modified='1'"),
            "0");
  EXPECT_EQ(wbtest::BillTree(*w.TLstXzqh), tree);
  EXPECT_EQ(w.TLstXzqh->FocusedNode(), focused);
  EXPECT_EQ(w.DTLCheckOne->Count(), claims);
}

TEST_P(BillCommandScenarios, HistoryReturnMovesTheBillBackToThePendingTablesOffEveryList) {
  wbtest::DemoWorkbench bench(GetParam());
  TFrmMzCheck& w = bench.Open();
  // The bill is taken from the data instead of being fixed in the test, and the ordering makes the
  // first row a predictable choice.
  const Rows history = bench.demo.Query("select BillCode,BillNo from s_cbmzzdb order by BillCode,BillNo");
  ASSERT_FALSE(history.empty());
  const std::string code = history[0][0], no = history[0][1];
  Choose(w, w.DTLYlfwdw, 3, code, no);
  // Choosing the history bill opens this dataset. It is checked here so that finding it closed
  // after the return is a real change.
  ASSERT_TRUE(w.CdsQuery->Active());
  const auto pendingTree = wbtest::BillTree(*w.TLstXzqh);

  w.MenuItem1->Click();

  EXPECT_THAT(bench.demo.host.log.ArgsOf("ShowHint"), ElementsAre("退单成功！"));
  const std::string key = " where BillCode='" + code + "' and BillNo=" + no;
  // The bill must be gone from the history header and present in the pending one, so the two
  // checks together show a move and not a copy or a loss.
  EXPECT_EQ(One(bench.demo, "select count(*) from s_cbmzzdb" + key), "0");
  EXPECT_EQ(One(bench.demo, "select CheckStatus from o_CbMzZdb" + key), "1");
  EXPECT_EQ(wbtest::BillNode(*w.DTLYlfwdw, code, no), nullptr);
  EXPECT_EQ(wbtest::BillTree(*w.TLstXzqh), pendingTree);  // state '1' is listed on no page
  EXPECT_FALSE(w.CdsQuery->Active());
}

TEST_P(BillCommandScenarios, EmptyClaimListOrHistoryListAsksNothing) {
  wbtest::DemoWorkbench bench(GetParam());
  // The history tables are emptied before the window opens, so its history list is empty from the
  // start.
  for (const char* table : {"s_CbMzTcGrDjZb", "s_CbMzbxdj", "s_cbmzzdb"})
    bench.demo.Sql(std::string("delete from ") + table);
  TFrmMzCheck& w = bench.Open();
  ASSERT_EQ(w.DTLCheckOne->Count(), 0);  // no bill chosen yet
  ASSERT_EQ(w.DTLYlfwdw->Count(), 0);
  bench.demo.host.log.Clear();
  // All the commands of the three pages are clicked in one go, and the trace stays empty
  // throughout: the guard comes before the question, so not even a confirmation is shown.
  for (vcl::TMenuItem* item : {w.MenuItem3, w.N2, w.N4, w.MenuItem2, w.N3, w.N5, w.MenuItem1}) item->Click();
  EXPECT_THAT(bench.demo.host.log.Trace(), IsEmpty());
}

}  // namespace

// The two audit commits as an auditor uses them: the workbench on a fresh copy of the demo database,
// driven through user actions only, then the stored claims and bill headers read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "database/LoginContext.h"
#include "database/demo/DemoData.h"
#include "database/Connection.h"
#include "database/support/DemoDatabase.h"
#include "database/support/FaultingDataCtl.h"
#include "host/support/RecordingHost.h"
#include "workbench/AuditCommit.h"
#include "workbench/UnitMain.h"
#include "workbench/support/Workbench.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

using Rows = std::vector<std::vector<std::string>>;

/// The workbench window of a logged-in demo user over a fresh demo copy, shown on page one. The
/// DataCtl is the real one behind a wrapper that can fail its k-th call; the other host objects
/// record what the window asks of them.
class Workbench {
 public:
  // Everything the window reads must be in place before it is created: the DataCtl under its
  // ProgID, then the login values as host parameters. With withArea false the area code is passed
  // as an empty string while the other login values stay as they are. An unknown user throws here,
  // before any window exists.
  explicit Workbench(dbtest::Engine engine = dbtest::Engine::kSqlite, const std::string& user = db::kDemoAdministrator,
                     bool withArea = true)
      : demo(engine) {
    // The factory hands out the same wrapper each time, so the calls are counted, logged and made
    // to fail in one place.
    ole::RegisterProgId(host::kDataCtlProgId, [d = data] { return d; });
    const auto login = db::ReadLoginContext(*demo.data, user);
    if (!login) throw std::runtime_error("no demo user " + user);
    host.Param("AreaCode", withArea ? login->areaCode : std::string());
    host.Param("AreaName", login->areaName);
    host.Param("OrgCode", login->orgCode);
    host.Param("Year", login->year);
    host.Param("RightCode", login->rightCode);
    host.Param("isCheckAll", login->isCheckAll);
    host.Param("MzTcFlag", login->mzTcFlag);
    for (const char* colour : {"Color-1", "Color-2", "Color-3", "Color-4", "Color-5", "Color-7"}) {
      host.Param(colour, "16777215");
    }
    host.funcs->userid = login->userCode;
    host.funcs->username = login->userName;
    host.funcs->rights = login->rights;
    window = wbtest::CreateWorkbench();  // connection style 1, Setup.ini held while it is read
    window->Show();
  }

  TFrmMzCheck& W() { return *window; }

  /// The bill node of a bill list, found by its key.
  dx::TdxTreeListNode* Bill(dx::TdxTreeList* list, const std::string& code, const std::string& no) {
    // The columns of DTLYlfwdw are named without the list's name in front, unlike those of the
    // other lists: "BillCode" there, "TLstXzqh_BillCode" on page one.
    const std::string prefix = list == W().DTLYlfwdw ? "" : list->Name() + "_";
    for (int i = 0; i < list->AbsoluteCount(); ++i) {
      dx::TdxTreeListNode* node = list->AbsoluteItems(i);
      // Bills are the nodes at level 1, under a parent node, so the search walks the absolute rows
      // and skips other levels. A bill that is not listed gives nullptr rather than an exception,
      // because tests also use this to show that a bill has left a list.
      if (node->Level() == 1 && Cell(*list, *node, prefix + "BillCode") == code &&
          Cell(*list, *node, prefix + "BillNo") == no) {
        return node;
      }
    }
    return nullptr;
  }
  /// The auditor chooses a bill on page one (1) or page two (2).
  void ChooseBill(int page, const std::string& code, const std::string& no) {
    // Page 1 means TLstXzqh and tab index 0; any other value takes the bill list of page two. The
    // page is selected first, then the bill is focused, and that focus is what loads its claims.
    dx::TdxTreeList* list = page == 1 ? W().TLstXzqh : W().DTLYljg;
    W().PageControl1->UserSelect(page - 1);
    dx::TdxTreeListNode* node = Bill(list, code, no);
    if (node == nullptr) throw std::runtime_error("bill " + code + "/" + no + " is not listed");
    list->UserFocus(node);
  }
  /// The claim row with that DiagNo.
  dx::TdxTreeListNode* Claim(dx::TdxTreeList* list, const std::string& diagNo) {
    // Claims are top-level rows, so Count is enough here. A missing claim throws, so a test stops
    // at the wrong DiagNo instead of acting on a null node.
    for (int i = 0; i < list->Count(); ++i) {
      if (Cell(*list, *list->Items(i), list->Name() + "_DiagNo") == diagNo) return list->Items(i);
    }
    throw std::runtime_error("no claim " + diagNo + " in " + list->Name());
  }
  static const std::string& Cell(const dx::TdxTreeList& list, const dx::TdxTreeListNode& node,
                                 const std::string& column) {
    return node.Values(list.ColumnByName(column)->Index());
  }
  // The field is given without the list's name: "FreeFee" on DTLCheckOne reads the column
  // "DTLCheckOne_FreeFee". The row is looked up again on each call, so the result stays right
  // after a commit has reloaded the list.
  std::string Cell(dx::TdxTreeList* list, const std::string& diagNo, const std::string& field) {
    return Cell(*list, *Claim(list, diagNo), list->Name() + "_" + field);
  }
  // A toggle, not a set: on a claim that is already ticked, this takes the tick away.
  void Tick(dx::TdxTreeList* list, const std::string& diagNo) {
    list->UserToggle(Claim(list, diagNo), list->ColumnByName(list->Name() + "_Choice"));
  }
  void Type(dx::TdxTreeList* list, const std::string& diagNo, const std::string& field,
            const std::string& text) {
    list->UserEdit(Claim(list, diagNo), list->ColumnByName(list->Name() + "_" + field), text);
  }
  /// Right click over the list, then a command of the bar popup.
  void Popup(dx::TdxTreeList* list, dx::TdxBarButton* command) {
    // The tests use the same bar commands for both claim lists, so the right click comes first, as
    // it does for a user, and only then the command.
    list->UserMouseDown(vcl::TMouseButton::mbRight, {}, 10, 10);
    command->Click();
  }

  /// Rows of a query on the database (a connection of its own, the engine's SQL).
  Rows Query(const std::string& sql) { return dbtest::QueryTexts(demo.database, sql); }
  std::string One(const std::string& sql) {
    const Rows rows = Query(sql);
    return rows.empty() || rows[0].empty() ? std::string("<none>") : rows[0][0];
  }

  /// Every user table of the database with its rows, in a stable order.
  std::map<std::string, Rows> Snapshot() { return dbtest::Snapshot(demo.database); }
  /// Whether the DataCtl's connection still has the work table.
  bool HasWorkTable(const char* table) {
    // Goes to demo.data and not through the wrapper, so the probe neither adds to the call count
    // nor meets a planned fault. Any exception from the query is taken as "no such table".
    try {
      std::string sql = std::string("select count(*) from ") + table;
      demo.data->OpenSql(sql);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  /// Every cell of a list, row by row.
  static Rows Cells(const dx::TdxTreeList& list) {
    // Walks the absolute rows, so child nodes such as the bills under their parents are compared
    // too, not just the top level.
    Rows rows;
    for (int i = 0; i < list.AbsoluteCount(); ++i) {
      std::vector<std::string> row;
      for (int c = 0; c < list.ColumnCount(); ++c) row.push_back(list.AbsoluteItems(i)->Values(c));
      rows.push_back(row);
    }
    return rows;
  }

  // The order of these members matters. The wrapper is built from demo.data, so demo comes before
  // it; the window comes last and is therefore destroyed first, while the host and the database it
  // uses still exist.
  dbtest::DemoDataCtl demo;
  hosttest::RecordingHost host;
  std::shared_ptr<db::FaultingDataCtl> data = std::make_shared<db::FaultingDataCtl>(demo.data);
  std::unique_ptr<TFrmMzCheck> window;
};

// The audit fields of one stored claim joined by bars: auditor code, name, amount, remark, for
// example "001|张三|12.5|改为12.5". Level "1" reads the first-level columns and any other value the
// second-level ones. A claim nobody has audited reads "<null>" four times.
std::string ClaimState(Workbench& wb, const std::string& code, const std::string& no,
                       const std::string& diagNo, const std::string& level) {
  const std::string fields = level == "1" ? "CheckerCode1,CheckerName1,CheckOneFee,CheckRemark1"
                                          : "CheckerCode,CheckerName,CheckFee,CheckRemark2";
  const Rows rows = wb.Query("select " + fields + " from o_CbMzBxDj where BillCode='" + code +
                             "' and BillNo=" + no + " and DiagNo=" + diagNo);
  if (rows.empty()) return "<none>";
  return rows[0][0] + "|" + rows[0][1] + "|" + rows[0][2] + "|" + rows[0][3];
}

/// DiagNos of a bill's claims that match a condition, in list order.
std::vector<std::string> Claims(Workbench& wb, const std::string& code, const std::string& no,
                                const std::string& where) {
  // The condition is evaluated against the database as it is now. A test that needs the claims
  // open before a commit must therefore keep the list it took earlier; asking again afterwards
  // gives a different one.
  std::vector<std::string> out;
  for (const auto& row : wb.Query("select DiagNo from o_CbMzBxDj where BillCode='" + code +
                                  "' and BillNo=" + no + " and " + where + " order by InputDate")) {
    out.push_back(row[0]);
  }
  return out;
}

/// The commits on each engine.
class FirstLevelCommit : public ::testing::TestWithParam<dbtest::Engine> {
 protected:
  void SetUp() override { QUELVAR_REQUIRE_ENGINE(GetParam()); }
};
// A class of its own only to give the second-level tests their own suite name; the engine
// parameter and its check in SetUp are inherited.
class SecondLevelCommit : public FirstLevelCommit {};
QUELVAR_ON_EVERY_ENGINE(FirstLevelCommit);
QUELVAR_ON_EVERY_ENGINE(SecondLevelCommit);

// Demo bills (seeded): 1001/1 is in first-level audit with three of its six claims audited;
// 1002/1 has passed the first level, two of its claims the second as well.
const std::string kFirstBill = "1001", kFirstNo = "1";
const std::string kSecondBill = "1002", kSecondNo = "1";

TEST_P(FirstLevelCommit, TwoOfThreeOpenClaimsTickedKeepTheBillInState2) {
  Workbench wb(GetParam());
  TFrmMzCheck& w = wb.W();
  // Three open claims are needed for this case: two get ticked and the third has to stay open to
  // hold the bill back.
  const auto open = Claims(wb, kFirstBill, kFirstNo, "CheckerCode1 is null");
  ASSERT_EQ(open.size(), 3u);
  wb.ChooseBill(1, kFirstBill, kFirstNo);
  const std::string fee0 = wb.Cell(w.DTLCheckOne, open[0], "FreeFee");
  const std::string fee1 = wb.Cell(w.DTLCheckOne, open[1], "FreeFee");
  wb.Tick(w.DTLCheckOne, open[0]);
  wb.Tick(w.DTLCheckOne, open[1]);
  // The blanks at both ends and the apostrophe are deliberate: the remark must be stored trimmed,
  // and the quote must survive the SQL it is written with.
  wb.Type(w.DTLCheckOne, open[1], "CheckRemark1", "  O'Neil 同意 ");

  w.BtnSave->Click();

  EXPECT_THAT(wb.host.log.ArgsOf("ShowHint"), ElementsAre("一级审核成功"));
  EXPECT_THAT(wb.host.log.ArgsOf("Alert"), IsEmpty());
  EXPECT_EQ(ClaimState(wb, kFirstBill, kFirstNo, open[0], "1"), "001|张三|" + fee0 + "|");
  EXPECT_EQ(ClaimState(wb, kFirstBill, kFirstNo, open[1], "1"), "001|张三|" + fee1 + "|O'Neil 同意");
  EXPECT_EQ(ClaimState(wb, kFirstBill, kFirstNo, open[2], "1"), "<null>|<null>|<null>|<null>");
  // One claim is still open, so the header keeps status 2 and its amount stays 0, although two
  // more claims now have stored amounts.
  EXPECT_THAT(wb.Query("select CheckStatus,CheckFee1 from o_CbMzZdb where BillCode='1001' and BillNo=1"),
              ElementsAre(ElementsAre("2", "0")));
  // The claims are reloaded from the database: stored state, nothing changed.
  EXPECT_EQ(wb.Cell(w.DTLCheckOne, open[1], "ChoiceOld"), "Y");
  EXPECT_EQ(wb.Cell(w.DTLCheckOne, open[1], "Bj"), "0");
  EXPECT_EQ(wb.Cell(w.DTLCheckOne, open[1], "CheckRemark1"), "O'Neil 同意");
  EXPECT_TRUE(w.BtnSave->Enabled());  // the reload's rights gating gives it back
  EXPECT_EQ(w.DTLCheckTwo->Count(), 0);
  EXPECT_NE(wb.Bill(w.DTLYljg, kFirstBill, kFirstNo), nullptr);
}

TEST_P(FirstLevelCommit, TickingTheLastOpenClaimsMovesTheBillTo3WithTheSumOfTheTickedAmounts) {
  Workbench wb(GetParam());
  TFrmMzCheck& w = wb.W();
  wb.ChooseBill(1, kFirstBill, kFirstNo);
  for (const auto& diagNo : Claims(wb, kFirstBill, kFirstNo, "CheckerCode1 is null"))
    wb.Tick(w.DTLCheckOne, diagNo);
  // Read before the click, because the commit reloads the list. The same text is then expected
  // from the header and from the sum over the stored claims, so the box and both queries must
  // agree in format as well as in value.
  const std::string sum = w.EdtCheckOne->Text();

  w.BtnSave->Click();

  EXPECT_THAT(wb.host.log.ArgsOf("ShowHint"), ElementsAre("一级审核成功"));
  EXPECT_THAT(wb.Query("select CheckStatus,CheckFee1 from o_CbMzZdb where BillCode='1001' and BillNo=1"),
              ElementsAre(ElementsAre("3", sum)));
  EXPECT_EQ(wb.One("select sum(CheckOneFee) from o_CbMzBxDj where BillCode='1001' and BillNo=1"), sum);
  EXPECT_THAT(Claims(wb, kFirstBill, kFirstNo, "CheckerCode1 is null"), IsEmpty());
  // The bill stays in the first page's list, and it is on page two's list too.
  EXPECT_NE(wb.Bill(w.TLstXzqh, kFirstBill, kFirstNo), nullptr);
  EXPECT_NE(wb.Bill(w.DTLYljg, kFirstBill, kFirstNo), nullptr);
}

TEST_P(FirstLevelCommit, UntickingAStoredAuditWithdrawsItAndReturnsTheBillTo2) {
  Workbench wb(GetParam());
  // Claims with a second-level auditor cannot be changed on page one, so the two that the test
  // edits are picked from those without one.
  TFrmMzCheck& w = wb.W();
  // A bill past the first level: every claim audited, some also at the second level (those are locked).
  const auto free = Claims(wb, kSecondBill, kSecondNo, "CheckerCode is null");
  ASSERT_GE(free.size(), 2u);
  wb.ChooseBill(1, kSecondBill, kSecondNo);
  wb.Tick(w.DTLCheckOne, free[0]);  // unticks it; the amount stays
  ASSERT_EQ(wb.Cell(w.DTLCheckOne, free[0], "Choice"), "N");
  wb.Type(w.DTLCheckOne, free[1], "CheckOneFee", "12.5");  // still ticked, amount edited
  wb.Type(w.DTLCheckOne, free[1], "CheckRemark1", "改为12.5");

  w.BtnSave->Click();

  EXPECT_THAT(wb.host.log.ArgsOf("ShowHint"), ElementsAre("一级审核成功"));
  EXPECT_EQ(ClaimState(wb, kSecondBill, kSecondNo, free[0], "1"), "<null>|<null>|<null>|<null>");
  EXPECT_EQ(ClaimState(wb, kSecondBill, kSecondNo, free[1], "1"), "001|张三|12.5|改为12.5");
  // A single withdrawn claim is enough to take the bill from 3 back to 2, and the header's amount
  // goes back to 0 even though the other claims keep theirs.
  EXPECT_THAT(wb.Query("select CheckStatus,CheckFee1 from o_CbMzZdb where BillCode='1002' and BillNo=1"),
              ElementsAre(ElementsAre("2", "0")));
  EXPECT_EQ(wb.Cell(w.DTLCheckOne, free[0], "ChoiceOld"), "N");
}

// An unticked claim is not passed: ticking and unticking it again, or select-all then cancel-all,
// leaves it without an auditor, and a commit with nothing else is refused as having nothing to do.
TEST_P(FirstLevelCommit, AClaimTickedAndUntickedAgainIsNotPassed) {
  Workbench wb(GetParam());
  TFrmMzCheck& w = wb.W();
  const auto open = Claims(wb, kFirstBill, kFirstNo, "CheckerCode1 is null");
  wb.ChooseBill(1, kFirstBill, kFirstNo);
  wb.Tick(w.DTLCheckOne, open[0]);
  wb.Tick(w.DTLCheckOne, open[0]);
  // Taken after the two toggles, so the comparison below covers exactly what the click on the
  // button does.
  const auto before = wb.Snapshot();

  w.BtnSave->Click();

  EXPECT_THAT(wb.host.log.ArgsOf("Alert"), ElementsAre("没有需要一级审核的单据"));
  EXPECT_EQ(wb.Snapshot(), before);

  wb.Tick(w.DTLCheckOne, open[1]);  // with another claim ticked the commit runs, the first stays open
  w.BtnSave->Click();
  EXPECT_THAT(wb.host.log.ArgsOf("ShowHint"), ElementsAre("一级审核成功"));
  EXPECT_EQ(ClaimState(wb, kFirstBill, kFirstNo, open[0], "1"), "<null>|<null>|<null>|<null>");
  // Only the auditor is compared, not the amount. The length counts UTF-8 bytes: "001|" is 4, the
  // two characters of the name are 6 and the last bar is 1, which makes 11.
  EXPECT_EQ(ClaimState(wb, kFirstBill, kFirstNo, open[1], "1").substr(0, 11), "001|张三|");
}

TEST_P(FirstLevelCommit, SelectAllThenCancelAllPassesNoClaim) {
  Workbench wb(GetParam());
  TFrmMzCheck& w = wb.W();
  // Taken before the bill is even chosen, so loading the claims, select-all, cancel-all and the
  // refused commit must together leave every table unchanged.
  const auto before = wb.Snapshot();
  wb.ChooseBill(1, kFirstBill, kFirstNo);
  wb.Popup(w.DTLCheckOne, w.dxBarButton1);
  wb.Popup(w.DTLCheckOne, w.dxBarButton2);

  w.BtnSave->Click();

  EXPECT_THAT(wb.host.log.ArgsOf("Alert"), ElementsAre("没有需要一级审核的单据"));
  EXPECT_EQ(wb.Snapshot(), before);
}

TEST_P(SecondLevelCommit, SelectAllThenCancelAllLeavesTheBillPendingWithItsOpenClaimsUnaudited) {
  Workbench wb(GetParam());
  TFrmMzCheck& w = wb.W();
  const auto open = Claims(wb, kSecondBill, kSecondNo, "CheckerCode is null");
  ASSERT_FALSE(open.empty());
  wb.ChooseBill(2, kSecondBill, kSecondNo);
  w.DTLCheckTwo->UserFocus(wb.Claim(w.DTLCheckTwo, open[0]));  // an open claim frees the button
  wb.Popup(w.DTLCheckTwo, w.dxBarButton1);
  wb.Popup(w.DTLCheckTwo, w.dxBarButton2);

  w.BtnCheck->Click();

  // This differs from the first level, where the same steps are refused as nothing to do: here the
  // audits already stored on the bill are enough for the commit to run.
  EXPECT_THAT(wb.host.log.ArgsOf("ShowHint"), ElementsAre("二级审核成功"));  // stored audits start it
  // Compared as a list, so it must be the same claims in the same order, none audited and none
  // missing.
  EXPECT_EQ(Claims(wb, kSecondBill, kSecondNo, "CheckerCode is null"), open);
  EXPECT_EQ(wb.One("select CheckStatus from o_CbMzZdb where BillCode='1002' and BillNo=1"), "3");
  // A completed bill gets its header in this table; a pending one must not have a row here.
  EXPECT_EQ(wb.One("select count(*) from s_cbmzzdb where BillCode='1002' and BillNo=1"), "0");
}

// The header's amount is what the stored claims add up to, also when a stored amount is not what the
// list shows (another program changed it after the list was loaded).
TEST_P(FirstLevelCommit, TheHeaderAmountIsTheSumOfTheStoredClaimsNotOfTheScreen) {
  Workbench wb(GetParam());
  TFrmMzCheck& w = wb.W();
  const auto audited = Claims(wb, kFirstBill, kFirstNo, "CheckerCode1 is not null");
  wb.ChooseBill(1, kFirstBill, kFirstNo);
  std::string change =
      "update o_CbMzBxDj set CheckOneFee=CheckOneFee+100 where BillCode='1001' and BillNo=1 and "
      "DiagNo=" +
      audited[0];
  // Sent after the list was loaded and past the wrapper, so the screen still shows the old amount.
  // From here on the stored sum is 100 higher than what the window adds up.
  wb.demo.data->ExecSql(change);
  for (const auto& diagNo : Claims(wb, kFirstBill, kFirstNo, "CheckerCode1 is null"))
    wb.Tick(w.DTLCheckOne, diagNo);
  const std::string screen = w.EdtCheckOne->Text();

  w.BtnSave->Click();

  const std::string stored =
      wb.One("select sum(CheckOneFee) from o_CbMzBxDj where BillCode='1001' and BillNo=1");
  // Makes sure the two sums really differ; if they were equal, the next check could not tell which
  // of them the commit had used.
  EXPECT_NE(stored, screen);
  EXPECT_THAT(wb.Query("select CheckStatus,CheckFee1 from o_CbMzZdb where BillCode='1001' and BillNo=1"),
              ElementsAre(ElementsAre("3", stored)));
}

TEST_P(FirstLevelCommit, NothingChangedIsRefusedAndNothingIsSent) {
  Workbench wb(GetParam());
  wb.ChooseBill(1, kFirstBill, kFirstNo);
  // The refusal must come before the first DataCtl call, so even an opened and rolled back
  // transaction would show up as a changed count.
  const int calls = wb.data->Calls();

  wb.W().BtnSave->Click();

  EXPECT_THAT(wb.host.log.ArgsOf("Alert"), ElementsAre("没有需要一级审核的单据"));
  EXPECT_EQ(wb.data->Calls(), calls);
}

TEST_P(FirstLevelCommit, ACodeTypedByHandIsRefusedWithTheFocusOnTheCodeBox) {
  Workbench wb(GetParam());
  TFrmMzCheck& w = wb.W();
  wb.ChooseBill(1, kFirstBill, kFirstNo);
  wb.Tick(w.DTLCheckOne, Claims(wb, kFirstBill, kFirstNo, "CheckerCode1 is null")[0]);
  // The logged-in auditor's code is 001, as the signed claims show, so this stands for signing in
  // somebody else's name.
  w.EdtViserCode->UserReplaceText("002");
  const auto before = wb.Snapshot();

  w.BtnSave->Click();

  EXPECT_THAT(wb.host.log.ArgsOf("Alert"), ElementsAre("请输入正确的一级审核人代码"));
  EXPECT_TRUE(w.EdtViserCode->Focused());
  EXPECT_EQ(wb.Snapshot(), before);
}

TEST_P(FirstLevelCommit, WithoutALoggedInUserNameTheBoxesSignNothing) {
  Workbench wb(GetParam(), db::kDemoAdministrator, /*withArea=*/false);  // the creation step leaves the boxes empty
  TFrmMzCheck& w = wb.W();
  wb.ChooseBill(1, kFirstBill, kFirstNo);
  wb.Tick(w.DTLCheckOne, Claims(wb, kFirstBill, kFirstNo, "CheckerCode1 is null")[0]);
  // This is the right code for the demo administrator, and it is still refused: with the boxes
  // left empty at creation, typing a code does not make it a valid signature.
  w.EdtViserCode->UserReplaceText("001");
  // Drops whatever the window reported while it was created and loaded, so the single alert
  // expected below can only come from the click.
  wb.host.log.Clear();

  w.BtnSave->Click();

  EXPECT_THAT(wb.host.log.ArgsOf("Alert"), ElementsAre("请输入正确的一级审核人代码"));
  EXPECT_EQ(wb.host.log.Count("BeginTran"), 0u);
}

TEST_P(SecondLevelCommit, NothingChangedButStoredAuditsRunsAndLeavesTheBillPending) {
  Workbench wb(GetParam());
  TFrmMzCheck& w = wb.W();
  // The whole header row is kept, not just the status, so a commit that rewrites any column of a
  // pending bill is noticed.
  const auto before = wb.Query("select * from o_CbMzZdb where BillCode='1002' and BillNo=1");
  wb.ChooseBill(2, kSecondBill, kSecondNo);
  // The first claim is stored as second-level audited and locks the button; an open claim frees it.
  w.DTLCheckTwo->UserFocus(
      wb.Claim(w.DTLCheckTwo, Claims(wb, kSecondBill, kSecondNo, "CheckerCode is null")[0]));
  // The history list should change only when a bill is completed, so its cells are compared around
  // this commit, which completes nothing.
  const auto history = Workbench::Cells(*w.DTLYlfwdw);

  w.BtnCheck->Click();

  EXPECT_THAT(wb.host.log.ArgsOf("ShowHint"), ElementsAre("二级审核成功"));
  EXPECT_EQ(wb.Query("select * from o_CbMzZdb where BillCode='1002' and BillNo=1"), before);
  EXPECT_EQ(Workbench::Cells(*w.DTLYlfwdw), history);
  EXPECT_GT(w.DTLCheckTwo->Count(), 0);  // the bill's claims are reloaded
}

TEST_P(SecondLevelCommit, SelectAllCompletesTheBillWhichMovesToTheHistoryAndEveryBillListReloads) {
  Workbench wb(GetParam());
  TFrmMzCheck& w = wb.W();
  const auto open = Claims(wb, kSecondBill, kSecondNo, "CheckerCode is null");
  // Must be read before the commit: completing the bill moves its claims out of this table.
  // Select-all proposes the first-level amount for an open claim, so this is also the second-level
  // fee expected later.
  const std::string firstLevelFee = wb.One(
      "select CheckOneFee from o_CbMzBxDj where BillCode='1002' and BillNo=1 "
      "and DiagNo=" +
      open[0]);
  // Gives page one claims of a bill that the commit does not touch. Its claim list is expected to
  // be empty afterwards, which shows that page one was reloaded too and not just the page the
  // button is on.
  wb.ChooseBill(1, kFirstBill, kFirstNo);  // page one shows another bill's claims
  wb.ChooseBill(2, kSecondBill, kSecondNo);
  w.DTLCheckTwo->UserFocus(wb.Claim(w.DTLCheckTwo, open[0]));
  wb.Popup(w.DTLCheckTwo, w.dxBarButton1);
  wb.Type(w.DTLCheckTwo, open[0], "CheckRemark2", " 复核'通过 ");
  const std::string sum = w.EdtCheckTwo->Text();

  w.BtnCheck->Click();

  EXPECT_THAT(wb.host.log.ArgsOf("ShowHint"), ElementsAre("二级审核成功"));
  EXPECT_THAT(wb.Query("select count(*) from o_CbMzZdb where BillCode='1002' and BillNo=1"),
              ElementsAre(ElementsAre("0")));
  // The header now lives in the s_ table with status 4 and the sum the box showed before the
  // click, while the query above finds no row left in the o_ table.
  EXPECT_THAT(wb.Query("select CheckStatus,CheckFee from s_cbmzzdb where BillCode='1002' and BillNo=1"),
              ElementsAre(ElementsAre("4", sum)));
  EXPECT_THAT(wb.Query("select CheckerCode,CheckFee,CheckRemark2 from s_CbMzbxdj where BillCode='1002' and "
                       "BillNo=1 and DiagNo=" +
                       open[0]),
              ElementsAre(ElementsAre("001", firstLevelFee, "复核'通过")));
  // The bill disappears from the lists of both working pages and appears in the history list, so
  // all three bill lists must have been reloaded.
  EXPECT_EQ(wb.Bill(w.TLstXzqh, kSecondBill, kSecondNo), nullptr);
  EXPECT_EQ(wb.Bill(w.DTLYljg, kSecondBill, kSecondNo), nullptr);
  EXPECT_NE(wb.Bill(w.DTLYlfwdw, kSecondBill, kSecondNo), nullptr);
  EXPECT_EQ(w.DTLCheckOne->Count(), 0);
  EXPECT_EQ(w.DTLCheckTwo->Count(), 0);
  EXPECT_TRUE(w.BtnCheck->Enabled());
}

// Once the claims still open at the second level are deleted, every remaining claim is stored as
// audited: the commit stays available on every row and completes the bill.
TEST_P(SecondLevelCommit, ABillWhoseOpenClaimsWereDeletedCanBeCompletedFromPageTwo) {
  Workbench wb(GetParam());
  TFrmMzCheck& w = wb.W();
  // Both lists are taken up front, because the deletions below change what these conditions match.
  const auto open = Claims(wb, kSecondBill, kSecondNo, "CheckerCode is null");
  const auto passed = Claims(wb, kSecondBill, kSecondNo, "CheckerCode is not null");
  ASSERT_FALSE(open.empty());
  ASSERT_FALSE(passed.empty());
  wb.ChooseBill(2, kSecondBill, kSecondNo);
  for (const auto& diagNo : open) {
    // The claim is searched again by its DiagNo on each pass, since nodes fetched before a
    // deletion may no longer be in the list. The button acts on the focused claim.
    w.DTLCheckTwo->UserFocus(wb.Claim(w.DTLCheckTwo, diagNo));
    w.BtnClear->Click();
  }
  ASSERT_EQ(w.DTLCheckTwo->Count(), static_cast<int>(passed.size()));
  for (const auto& diagNo : passed) {
    // Each remaining row is visited because the buttons follow the focused claim: the commit must
    // be offered on all of them, while a claim with a stored second-level audit cannot be deleted.
    w.DTLCheckTwo->UserFocus(wb.Claim(w.DTLCheckTwo, diagNo));
    EXPECT_TRUE(w.BtnCheck->Enabled()) << diagNo;
    EXPECT_FALSE(w.BtnClear->Enabled()) << diagNo;
  }
  // Summed now because the claims leave this table once the bill is completed.
  const std::string sum = wb.One("select sum(CheckFee) from o_CbMzBxDj where BillCode='1002' and BillNo=1");

  w.BtnCheck->Click();

  // Contains instead of ElementsAre: the log was not cleared after the deletions, so other hints
  // may stand beside this one.
  EXPECT_THAT(wb.host.log.ArgsOf("ShowHint"), Contains("二级审核成功"));
  EXPECT_EQ(wb.One("select count(*) from o_CbMzZdb where BillCode='1002' and BillNo=1"), "0");
  EXPECT_THAT(wb.Query("select CheckStatus,CheckFee from s_cbmzzdb where BillCode='1002' and BillNo=1"),
              ElementsAre(ElementsAre("4", sum)));
  EXPECT_NE(wb.Bill(w.DTLYlfwdw, kSecondBill, kSecondNo), nullptr);
}

TEST_P(SecondLevelCommit, AClaimWithoutFirstLevelAuditIsRefusedByTheDatabaseAndNothingChanges) {
  Workbench wb(GetParam());
  TFrmMzCheck& w = wb.W();
  const auto open = Claims(wb, kFirstBill, kFirstNo, "CheckerCode1 is null");
  // The bill is still in first-level audit but is listed on page two as well, which is what lets
  // an auditor tick a claim there that has no first-level signature.
  wb.ChooseBill(2, kFirstBill, kFirstNo);
  wb.Tick(w.DTLCheckTwo, open[0]);
  const auto cells = Workbench::Cells(*w.DTLCheckTwo);
  const auto before = wb.Snapshot();

  w.BtnCheck->Click();

  EXPECT_THAT(wb.host.log.ArgsOf("Alert"), ElementsAre("二级审核失败"));
  EXPECT_EQ(wb.Snapshot(), before);
  // The tick and the proposed amount stay on screen after the refusal, so the auditor does not
  // lose what was entered.
  EXPECT_EQ(Workbench::Cells(*w.DTLCheckTwo), cells);
  // The failed commit must leave no work table on the connection, which the window goes on using
  // for the next attempt.
  EXPECT_FALSE(wb.HasWorkTable("#O_CheckTwo_Mz"));
}

// ---- Faults: the k-th DataCtl call of a commit fails.

/// One commit through user actions on a fresh workbench, ready to click.
struct CommitCase {
  // Becomes part of the generated test name, so it may hold only letters and digits.
  const char* name;
  // Does everything up to the click. It must make the same DataCtl calls on each fresh copy,
  // because faults are placed by counting calls from the state it leaves.
  std::function<void(Workbench&)> prepare;
  std::function<vcl::TBitBtn*(TFrmMzCheck&)> button;
  // The alert expected on failure; the reload test also uses it to choose the matching success
  // text.
  const char* failureText;
  const char* workTable;
};

const CommitCase kCases[] = {
    {"FirstLevel",
     [](Workbench& wb) {
       TFrmMzCheck& w = wb.W();
       wb.ChooseBill(1, kFirstBill, kFirstNo);
       // Ticks every open claim, so the commit also moves the header on to status 3 and no step is
       // left out of the fault runs.
       for (const auto& d : Claims(wb, kFirstBill, kFirstNo, "CheckerCode1 is null"))
         wb.Tick(w.DTLCheckOne, d);
     },
     [](TFrmMzCheck& w) { return w.BtnSave; }, "一级审核失败", "#O_CheckOne_Mz"},
    {"SecondLevelCompletion",
     [](Workbench& wb) {
       TFrmMzCheck& w = wb.W();
       wb.ChooseBill(2, kSecondBill, kSecondNo);
       w.DTLCheckTwo->UserFocus(
           wb.Claim(w.DTLCheckTwo, Claims(wb, kSecondBill, kSecondNo, "CheckerCode is null")[0]));
       // Select-all completes the bill, the longest path of this commit: the move to the history
       // tables is then among the calls that are made to fail.
       wb.Popup(w.DTLCheckTwo, w.dxBarButton1);
     },
     [](TFrmMzCheck& w) { return w.BtnCheck; }, "二级审核失败", "#O_CheckTwo_Mz"},
};

/// The commit's DataCtl calls (from BeginTran on) on an undisturbed run.
std::vector<std::string> CommitCalls(dbtest::Engine engine, const CommitCase& c) {
  Workbench wb(engine);
  c.prepare(wb);
  // The log already holds the calls made while the window opened and the bill was chosen; these
  // are cut off so that the result starts with the commit itself.
  const std::size_t start = wb.data->Log().size();
  c.button(wb.W())->Click();
  return {wb.data->Log().begin() + static_cast<std::ptrdiff_t>(start), wb.data->Log().end()};
}

/// Each commit on each engine.
class CommitFaults : public ::testing::TestWithParam<std::tuple<dbtest::Engine, CommitCase>> {
 protected:
  void SetUp() override { QUELVAR_REQUIRE_ENGINE(Engine()); }
  dbtest::Engine Engine() const { return std::get<0>(GetParam()); }
  const CommitCase& Case() const { return std::get<1>(GetParam()); }
};

TEST_P(CommitFaults, AnyFailureBeforeTheCommitLeavesDatabaseListsAndBoxesAsTheyWere) {
  const CommitCase& c = Case();
  const auto calls = CommitCalls(Engine(), c);
  const auto commit = std::find(calls.begin(), calls.end(), "CommitTran");
  ASSERT_NE(commit, calls.end());
  ASSERT_EQ(calls.front(), "BeginTran");
  // Counted from 1 to match FailAt. If CommitTran is at index 7 of the list, commitAt is 8 and the
  // loop below runs k from 1 to 8, with calls[k - 1] as the name of the failing call.
  const int commitAt = static_cast<int>(commit - calls.begin()) + 1;

  for (int k = 1; k <= commitAt; ++k) {
    // A call can fail before it has done anything or after its work is done, and the second leaves
    // something to undo. With commitAt at 8 this makes 15 runs, as the commit itself is only tried
    // with a failure before it.
    for (auto when : {db::FaultingDataCtl::When::kBefore, db::FaultingDataCtl::When::kAfter}) {
      if (k == commitAt && when == db::FaultingDataCtl::When::kAfter) continue;  // stored: see below
      SCOPED_TRACE(calls[k - 1] + (when == db::FaultingDataCtl::When::kAfter ? " (after it ran)" : ""));
      Workbench wb(Engine());
      c.prepare(wb);
      TFrmMzCheck& w = wb.W();
      // Tables, lists and boxes are recorded after the preparation, so the ticks and amounts
      // entered by the auditor are part of what has to survive the failure.
      const auto tables = wb.Snapshot();
      const auto lists = std::vector<Rows>{Workbench::Cells(*w.TLstXzqh), Workbench::Cells(*w.DTLCheckOne),
                                           Workbench::Cells(*w.DTLYljg), Workbench::Cells(*w.DTLCheckTwo),
                                           Workbench::Cells(*w.DTLYlfwdw)};
      const auto boxes =
          std::vector<std::string>{w.EdtCheckOne->Text(), w.EdtCheckTwo->Text(),  w.EdtCount->Text(),
                                   w.EdtCount2->Text(),   w.EdtViserCode->Text(), w.EdtCheckerCode->Text()};
      wb.host.log.Clear();
      // FailAt takes a position in the wrapper's whole life, not in the commit: with 40 calls made
      // so far and k at 3, the 43rd call fails. Snapshot uses a different connection and so does
      // not shift this count.
      wb.data->FailAt(wb.data->Calls() + k, when);

      c.button(w)->Click();

      EXPECT_THAT(wb.host.log.ArgsOf("Alert"), ElementsAre(c.failureText));
      EXPECT_THAT(wb.host.log.ArgsOf("ShowHint"), IsEmpty());
      // The rollback must be the very last call: it is sent even when BeginTran itself failed, and
      // nothing is reloaded after it.
      EXPECT_EQ(wb.data->Log().back(), "RollbackTran");
      EXPECT_EQ(wb.Snapshot(), tables);
      EXPECT_FALSE(wb.HasWorkTable(c.workTable));
      // The extra parentheses are needed because the macro would otherwise split its arguments at
      // the commas inside the braces.
      EXPECT_EQ((std::vector<Rows>{Workbench::Cells(*w.TLstXzqh), Workbench::Cells(*w.DTLCheckOne),
                                   Workbench::Cells(*w.DTLYljg), Workbench::Cells(*w.DTLCheckTwo),
                                   Workbench::Cells(*w.DTLYlfwdw)}),
                lists);
      EXPECT_EQ(
          (std::vector<std::string>{w.EdtCheckOne->Text(), w.EdtCheckTwo->Text(), w.EdtCount->Text(),
                                    w.EdtCount2->Text(), w.EdtViserCode->Text(), w.EdtCheckerCode->Text()}),
          boxes);
    }
  }
}

TEST_P(CommitFaults, AFailingReloadAfterTheCommitKeepsTheDataAndSaysSo) {
  const CommitCase& c = Case();
  const auto calls = CommitCalls(Engine(), c);
  const int commitAt =
      static_cast<int>(std::find(calls.begin(), calls.end(), "CommitTran") - calls.begin()) + 1;
  // Without a call after the commit there would be nothing to fail, and the test would pass
  // without having checked anything.
  ASSERT_LT(commitAt, static_cast<int>(calls.size())) << "the commit reloads nothing";

  Workbench wb(Engine());
  c.prepare(wb);
  const auto tables = wb.Snapshot();
  wb.host.log.Clear();
  // commitAt is the position of CommitTran, so one more is the first call after the data has been
  // stored.
  wb.data->FailAt(wb.data->Calls() + commitAt + 1);  // the first reload query

  c.button(wb.W())->Click();

  // The commit did succeed, so the auditor gets the success hint as well as the alert about the
  // reload. The expected hint is derived from the case's failure text.
  EXPECT_THAT(wb.host.log.ArgsOf("ShowHint"),
              ElementsAre(std::string(c.failureText) == "一级审核失败" ? "一级审核成功" : "二级审核成功"));
  EXPECT_THAT(wb.host.log.ArgsOf("Alert"), ElementsAre(kReloadFailedText));
  // The log covers the workbench from its creation, so no rollback may appear at any point.
  EXPECT_THAT(wb.data->Log(), Not(Contains("RollbackTran")));
  // The tables must differ from those before the click: a failed reload may not be taken for a
  // failed commit and undo it.
  EXPECT_NE(wb.Snapshot(), tables);
  EXPECT_FALSE(wb.HasWorkTable(c.workTable));
}

// Runs each commit case on each engine, so two cases on two engines give four instances of every
// CommitFaults test.
INSTANTIATE_TEST_SUITE_P(Commits, CommitFaults,
                         ::testing::Combine(::testing::ValuesIn(dbtest::AllEngines()), ::testing::ValuesIn(kCases)),
                         [](const ::testing::TestParamInfo<CommitFaults::ParamType>& param) {
                           const auto engine = std::get<0>(param.param);
                           // Gives names such as "FirstLevelSqlite". Any engine other than SQLite
                           // gets the Postgres ending, and names within a suite must be unique, so
                           // a further engine needs an ending of its own.
                           return std::string(std::get<1>(param.param).name) +
                                  (engine == dbtest::Engine::kSqlite ? "Sqlite" : "Postgres");
                         });

}  // namespace

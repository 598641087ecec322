// The audit trail of one claim through the real window: a first-level commit, its withdrawal, a
// deduction in the fee detail window and the return of the bill each leave their row, with who,
// which claim and item, and the amount before and after.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

#include "database/DataCtlImpl.h"
#include "database/demo/DemoData.h"
#include "database/support/DemoDatabase.h"
#include "platform/dx/Bar.h"
#include "platform/dx/TreeList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "qt/support/GridOnScreen.h"
#include "qt/support/ModalSteps.h"
#include "qt/support/ModuleWindow.h"
#include "qt/support/RecordedMessages.h"
#include "widgetset/qt/Backend.h"
#include "widgetset/qt/MenuPeer.h"

namespace desktop {
namespace {

using qttest::CellOnScreen;
using qttest::CheckBoxOf;
using qttest::ModalSteps;
using qttest::ModuleWindow;

// Finds the column by name on each call, so the test does not depend on column positions. The
// column has to exist, since its pointer is used at once.
std::string Cell(const dx::TdxTreeList& list, dx::TdxTreeListNode* node, const std::string& column) {
  return node->Values(list.ColumnByName(column)->Index());
}

// Finds a claim again by its number after a commit, so the test need not trust a node pointer from
// before it. Gives nullptr when no row matches.
dx::TdxTreeListNode* ClaimByDiagNo(const dx::TdxTreeList& claims, const std::string& diagNo) {
  for (int row = 0; row < claims.Count(); ++row) {
    if (Cell(claims, claims.Items(row), "DTLCheckOne_DiagNo") == diagNo) return claims.Items(row);
  }
  return nullptr;
}

// Clicks the check box itself, not just the cell, at its place on the screen, so the tick takes
// the same path as a user's click.
void ClickTick(dx::TdxTreeList& claims, dx::TdxTreeListNode* claim) {
  const auto [view, cell] = CellOnScreen(claims, claim, "DTLCheckOne_Choice");
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CheckBoxOf(view, cell).center());
}

// A failed ASSERT leaves only this helper, not the calling test, which then runs on and fails at
// its later checks.
void ClickButton(QWidget* window, const char* name) {
  auto* button = window->findChild<QAbstractButton*>(name);
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

TEST(AuditTrail, CommitWithdrawalDeductionAndReturnOfAClaimEachLeaveTheirRow) {
  // Declared before the window, so the folder is destroyed after it. The test commits changes,
  // hence its own fresh copy of the database.
  dbtest::TempDir dir;
  const std::string url = "sqlite:" + dbtest::FreshDemoCopy(dir);
  auto messages = std::make_shared<qttest::RecordedMessages>();
  messages->answer = true;  // the return's question
  ModuleWindow window(url, messages);
  QWidget* shown = qtws::Realize(window.Form());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
  ASSERT_TRUE(qttest::ModalSteps::TakeKeyboard(shown));  // clicks focus only a window with the keyboard
  auto& bills = window.Find<dx::TdxTreeList>("TLstXzqh");
  auto& claims = window.Find<dx::TdxTreeList>("DTLCheckOne");
  // Bills are the children of the top-level rows; this takes the first bill of the first group.
  dx::TdxTreeListNode* bill = bills.Items(0)->Items(0);
  // Copied as text now, to be compared with the trail rows at the end.
  const std::string billCode = bill->Values(2), billNo = bill->Values(1);
  {
    // Clicking the bill's row makes it the current one, and the claim list is read after that.
    const auto [view, rect] = CellOnScreen(bills, bill, "TLstXzqh_WriteDate");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // Looks for a claim that is not yet ticked and has no checker, so that every trail row found for
  // it later comes from this test.
  dx::TdxTreeListNode* claim = nullptr;
  for (int row = 0; row < claims.Count() && claim == nullptr; ++row) {
    dx::TdxTreeListNode* node = claims.Items(row);
    if (Cell(claims, node, "DTLCheckOne_ChoiceOld") == "N" &&
        Cell(claims, node, "DTLCheckOne_CheckerCode").empty())
      claim = node;
  }
  ASSERT_NE(claim, nullptr);
  // These four texts identify the claim in the final query. They are copied because the steps
  // below may replace the list's nodes.
  const std::string diagNo = Cell(claims, claim, "DTLCheckOne_DiagNo");
  const std::string orgCode = Cell(claims, claim, "DTLCheckOne_OrgCode");
  const std::string card = Cell(claims, claim, "DTLCheckOne_CoopMedCode");
  const std::string idNo = Cell(claims, claim, "DTLCheckOne_IDNo");
  const std::string freeFee = Cell(claims, claim, "DTLCheckOne_FreeFee");
  // Taken before anything changes; returning the bill must later write exactly this many rows.
  const int claimCount = claims.Count();

  // Tick and commit; untick and commit again (a withdrawal).
  ClickTick(claims, claim);
  ClickButton(shown, "BtnSave");
  // The node is looked up afresh after each commit. The check for "Y" matters: only if the first
  // commit was stored does the next click remove a tick rather than set one.
  claim = ClaimByDiagNo(claims, diagNo);
  ASSERT_NE(claim, nullptr);
  ASSERT_EQ(Cell(claims, claim, "DTLCheckOne_ChoiceOld"), "Y");
  ClickTick(claims, claim);
  ClickButton(shown, "BtnSave");
  claim = ClaimByDiagNo(claims, diagNo);
  ASSERT_NE(claim, nullptr);

  // A deduction of 1.25 on the first reimbursable item, saved in the fee detail window.
  std::string feeNo;
  ModalSteps steps;
  // Queued before the double click, because the detail window runs modally inside that click and
  // the test's own code does not continue until it closes.
  steps.Then([&](QWidget* modal) {
    vcl::TForm* detail = vcl::Application()->ActiveForm();
    ASSERT_NE(detail, nullptr);
    // The form's component and the widget in `modal` are two sides of the same window: cell values
    // are read from the first, buttons are clicked on the second.
    auto* itemList = dynamic_cast<dx::TdxTreeList*>(detail->FindComponent("dxTLFeeInfo"));
    ASSERT_NE(itemList, nullptr);
    auto& items = *itemList;
    dx::TdxTreeListNode* item = nullptr;
    for (int row = 0; row < items.Count() && item == nullptr; ++row) {
      if (Cell(items, items.Items(row), "dxTLFeeInfoIfPass") == "1") item = items.Items(row);
    }
    ASSERT_NE(item, nullptr);
    // Kept outside the step, because the deduction's trail row has to name this item.
    feeNo = Cell(items, item, "dxTLFeeInfoFeeNo");
    const auto [tickView, tickCell] = CellOnScreen(items, item, "dxTLFeeInfoCheck");
    QTest::mouseClick(tickView->viewport(), Qt::LeftButton, {}, CheckBoxOf(tickView, tickCell).center());
    const auto [feeView, feeCell] = CellOnScreen(items, item, "dxTLFeeInfoOneFee");
    QTest::mouseClick(feeView->viewport(), Qt::LeftButton, {}, feeCell.center());
    // The click on the fee cell is expected to open an editor that takes the focus, so the focused
    // widget is the place to type.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no cell editor opened";
    // Selecting everything makes the typed amount replace the old one instead of being added to
    // it. Return then ends the edit before the save button is clicked.
    editor->selectAll();
    QTest::keyClicks(editor, "1.25");
    QTest::keyClick(editor, Qt::Key_Return);
    ClickButton(modal, "btnSave");
    // Closing the window lets the double click that opened it return.
    ClickButton(modal, "btnExit");
  });
  {
    const auto [view, rect] = CellOnScreen(claims, claim, "DTLCheckOne_PatientName");
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // Shows that the step really ran; without this, a window that never opened would leave its
  // checks silently undone.
  EXPECT_TRUE(steps.Done());
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(steps.Unexpected().empty()) << steps.Unexpected().front();

  // The trail window from the claim's popup shows the three changes so far, oldest first.
  std::vector<std::string> shownActions;
  // Collects the action column while the trail window is open; the comparison waits until it has
  // closed, when its rows may be gone.
  steps.Then([&](QWidget* modal) {
    vcl::TForm* trailWindow = vcl::Application()->ActiveForm();
    ASSERT_NE(trailWindow, nullptr);
    ASSERT_EQ(trailWindow->Name(), "FrmAuditTrail");
    auto* trailRows = dynamic_cast<dx::TdxTreeListControl*>(trailWindow->FindComponent("DBGTrail"));
    ASSERT_NE(trailRows, nullptr);
    auto& rows = *trailRows;
    for (int row = 0; row < rows.Count(); ++row)
      shownActions.push_back(rows.Items(row)->Values(rows.ColumnByName("DBGTrail_Action")->Index()));
    ClickButton(modal, "btnTrailClose");
  });
  {
    const auto [view, rect] = CellOnScreen(claims, claim, "DTLCheckOne_PatientName");
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, rect.center());
    QMenu* menu = qtws::OpenMenuOf(&window.Find<dx::TdxBarPopupMenu>("PMnu1"));
    ASSERT_NE(menu, nullptr);
    // The entry is taken by position, and the check of its text stops the test if the menu's order
    // changes.
    QAction* trailAction = menu->actions().at(4);
    ASSERT_EQ(trailAction->text(), QStringLiteral("审核记录(&L)"));
    // Choosing the entry opens the trail window, so the queued step runs inside this click.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(trailAction).center());
  }
  EXPECT_TRUE(steps.Done());
  EXPECT_EQ(shownActions, (std::vector<std::string>{"一级审核", "一级撤销", "一级剔除"}));

  // The whole bill returned from the bill list's popup.
  {
    // Uses the list's focused row rather than the node found at the start.
    const auto [view, rect] = CellOnScreen(bills, bills.FocusedNode(), "TLstXzqh_WriteDate");
    // This popup is requested with a context menu event sent to the viewport, with both local and
    // global positions, while the claim popup above opens on a right click.
    QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(),
                            view->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(view->viewport(), &event);
    QMenu* menu = qtws::OpenMenuOf(&window.Find<vcl::TPopupMenu>("PMOne"));
    ASSERT_NE(menu, nullptr);
    QAction* ret = menu->actions().front();
    ASSERT_EQ(ret->text(), QStringLiteral("整批退单"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(ret).center());
  }
  // The commit and the withdrawal show the same hint, so the messages alone cannot tell them
  // apart; the trail rows can.
  EXPECT_EQ(messages->lines,
            (std::vector<std::string>{"ShowHint 一级审核成功", "ShowHint 一级审核成功",
                                      "ShowHint 保存费用信息成功！",
                                      "Confirm 您确认要对这批记录进行退单操作吗？", "ShowHint 退单成功！"}));

  // A separate data connection reads what was stored in the database, not what the window holds in
  // memory.
  auto data = db::OpenDataCtl(url);
  std::string sql =
      "select Action,UserCode,UserName,BillCode,BillNo,FeeNo,OldFee,NewFee from l_AuditTrail where "
      "OrgCode='" +
      orgCode + "' and CoopMedCode='" + card + "' and IDNo=" + idNo + " and DiagNo=" + diagNo;
  const vcl::DataPacket trail = data->OpenSql(sql);
  data->CloseSql();
  std::vector<std::string> actions;
  for (const auto& row : trail.rows) {
    actions.push_back(row[0].Text());
    EXPECT_EQ(row[1].Text(), db::kDemoAdministrator);
    EXPECT_EQ(row[2].Text(), "张三");
    EXPECT_EQ(row[3].Text(), billCode);
    EXPECT_EQ(row[4].Text(), billNo);
  }
  // Stops the test if the rows are not exactly these four, because the checks below index them by
  // position.
  ASSERT_EQ(actions, (std::vector<std::string>{"一级审核", "一级撤销", "一级剔除", "一级退单"}));
  // Reads a null amount as 0, so the checks hold whether "no amount" is stored as null or as zero.
  // Columns 6 and 7 of the query are the old and the new fee.
  const auto amount = [](const vcl::Variant& value) { return value.IsNull() ? 0.0 : value.AsFloat(); };
  // The commit gave the proposed reimbursement fee; the withdrawal took it back to 0.
  EXPECT_DOUBLE_EQ(amount(trail.rows[0][7]), std::stod(freeFee));
  // The withdrawal's old amount must equal the commit's new amount, which links the two rows.
  EXPECT_DOUBLE_EQ(amount(trail.rows[1][6]), std::stod(freeFee));
  EXPECT_DOUBLE_EQ(amount(trail.rows[1][7]), 0.0);
  // The deduction names its item.
  EXPECT_EQ(trail.rows[2][5].Text(), feeNo);
  EXPECT_DOUBLE_EQ(amount(trail.rows[2][7]), 1.25);
  // Tests for null directly, because the helper above would make a stored 0 look the same.
  EXPECT_TRUE(trail.rows[3][7].IsNull());

  // The return wrote one row for every claim of the bill.
  std::string returned = "select count(*) from l_AuditTrail where Action='一级退单' and BillCode='" +
                         billCode + "' and BillNo=" + billNo;
  // Counts over the whole bill, unlike the query above, which is limited to one claim.
  const vcl::DataPacket count = data->OpenSql(returned);
  data->CloseSql();
  EXPECT_EQ(count.rows.at(0).at(0).Text(), std::to_string(claimCount));
}

}  // namespace
}  // namespace desktop

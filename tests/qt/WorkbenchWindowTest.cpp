// The module's real workbench window on a demo database, driven with mouse and keys through Qt:
// a bill clicked, a claim ticked, an amount typed, select-all from the bar popup, F1. The model
// must end where the same user actions called directly (as the headless tests call them) end.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <map>

#include "database/support/DemoDatabase.h"
#include "platform/dx/Bar.h"
#include "platform/dx/TreeList.h"
#include "platform/vcl/StdCtrls.h"
#include "qt/support/GridOnScreen.h"
#include "qt/support/ModalSteps.h"
#include "qt/support/ModuleWindow.h"
#include "widgetset/qt/Backend.h"
#include "widgetset/qt/MenuPeer.h"
#include "widgetset/qt/TreeListPeer.h"

namespace desktop {
namespace {

using qttest::CellOnScreen;
using qttest::CheckBoxOf;
using qttest::ExeDir;
using qttest::ModuleWindow;
using qttest::PeerOf;

const std::string& Cell(const dx::TdxTreeList& list, int row, const std::string& field) {
  return list.Items(row)->Values(list.ColumnByName(list.Name() + "_" + field)->Index());
}

double Number(const std::string& text) { return text.empty() ? 0.0 : std::stod(text); }

// The first claim that is not audited yet, has no amount and is not locked by a second-level auditor.
int UntickedClaim(const dx::TdxTreeList& claims) {
  for (int row = 0; row < claims.Count(); ++row) {
    if (Cell(claims, row, "ChoiceOld") == "N" && Number(Cell(claims, row, "CheckOneFee")) == 0 &&
        Number(Cell(claims, row, "FreeFee")) != 0 && Cell(claims, row, "CheckerCode").empty()) {
      return row;
    }
  }
  return -1;
}

// What the model holds after the actions, for comparing the two ways of acting.
struct WindowState {
  int claim = -1;
  std::vector<std::vector<std::string>> rows;
  std::map<std::string, std::string> totals;
};

WindowState StateOf(const ModuleWindow& window) {
  WindowState state;
  auto& claims = window.Find<dx::TdxTreeList>("DTLCheckOne");
  state.claim = claims.FocusedNode() != nullptr ? claims.FocusedNode()->Index() : -1;
  for (int row = 0; row < claims.Count(); ++row) {
    state.rows.emplace_back();
    for (int column = 0; column < claims.ColumnCount(); ++column) {
      state.rows.back().push_back(claims.Items(row)->Values(column));
    }
  }
  for (const char* box : {"EdtCount", "EdtTotalFee", "EdtFreeFee", "EdtCheckFeeOne", "EdtCheckOne"}) {
    state.totals[box] = window.Find<vcl::TEdit>(box).Text();
  }
  return state;
}

class WorkbenchWindowTest : public testing::Test {
 protected:
  dbtest::TempDir dir;
  std::string url = "sqlite:" + dbtest::FreshDemoCopy(dir);
};

TEST_F(WorkbenchWindowTest, MouseAndKeysReachTheSameUserActionsAsTheHeadlessPath) {
  const std::string amount = "12.5";
  WindowState byQt;
  std::vector<std::string> qtMessages;
  int ticked = -1;
  {
    ModuleWindow window(url);
    QWidget* shown = qtws::Realize(window.Form());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    ASSERT_TRUE(qttest::ModalSteps::TakeKeyboard(shown));  // clicks focus only a window with the keyboard
    auto& bills = window.Find<dx::TdxTreeList>("TLstXzqh");
    auto& claims = window.Find<dx::TdxTreeList>("DTLCheckOne");
    QAbstractItemModelTester billModel(&PeerOf(bills).Model(),
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester claimModel(&PeerOf(claims).Model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);

    // A click on the first bill of the first institution loads its claims.
    ASSERT_GT(bills.Count(), 0);
    ASSERT_GT(bills.Items(0)->Count(), 0);
    dx::TdxTreeListNode* bill = bills.Items(0)->Items(0);
    const auto [billView, billRect] = CellOnScreen(bills, bill, "TLstXzqh_WriteDate");
    ASSERT_TRUE(billRect.isValid()) << "the first bill is not shown";
    QTest::mouseClick(billView->viewport(), Qt::LeftButton, {}, billRect.center());
    ASSERT_EQ(bills.FocusedNode(), bill);
    // The focused bill is marked across its whole row, the indentation before it included.
    const QImage drawn = billView->viewport()->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(2, billRect.center().y()).name().toStdString(),
              drawn.pixelColor(billRect.right() - 3, billRect.center().y()).name().toStdString());
    const std::string claimCount = window.Query("select count(*) from o_cbmzbxdj where BillCode='" +
                                                bill->Values(2) + "' and BillNo='" + bill->Values(1) + "'");
    ASSERT_EQ(std::to_string(claims.Count()), claimCount);
    EXPECT_EQ(PeerOf(claims).Model().rowCount(), claims.Count());

    // A click in the tick box of a claim without an amount proposes its reimbursement fee.
    ticked = UntickedClaim(claims);
    ASSERT_GE(ticked, 0) << "the demo bill has no claim left to tick";
    const int countBefore = std::stoi(window.Find<vcl::TEdit>("EdtCount").Text());
    const double sumBefore = Number(window.Find<vcl::TEdit>("EdtCheckOne").Text());
    dx::TdxTreeListNode* claim = claims.Items(ticked);
    const auto [tickView, tickCell] = CellOnScreen(claims, claim, "DTLCheckOne_Choice");
    ASSERT_EQ(tickView, PeerOf(claims).FrozenView());  // the tick is in the fixed band
    QTest::mouseClick(tickView->viewport(), Qt::LeftButton, {}, CheckBoxOf(tickView, tickCell).center());
    EXPECT_EQ(claims.FocusedNode(), claim);
    EXPECT_EQ(Cell(claims, ticked, "Choice"), "Y");
    EXPECT_EQ(Cell(claims, ticked, "Bj"), "1");
    EXPECT_EQ(Cell(claims, ticked, "CheckOneFee"), Cell(claims, ticked, "FreeFee"));
    EXPECT_EQ(window.Find<vcl::TEdit>("EdtCount").Text(), std::to_string(countBefore + 1));
    EXPECT_NEAR(Number(window.Find<vcl::TEdit>("EdtCheckOne").Text()),
                sumBefore + Number(Cell(claims, ticked, "FreeFee")), 0.005);

    // Typing an amount into the first-level amount cell and pressing Enter: the totals follow.
    const auto [feeView, feeCell] = CellOnScreen(claims, claim, "DTLCheckOne_CheckOneFee");
    ASSERT_EQ(feeView, PeerOf(claims).MainView());
    QTest::mouseClick(feeView->viewport(), Qt::LeftButton, {}, feeCell.center());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no cell editor opened";
    QTest::keyClicks(editor, QString::fromStdString(amount));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Cell(claims, ticked, "CheckOneFee"), amount);
    EXPECT_NEAR(Number(window.Find<vcl::TEdit>("EdtCheckOne").Text()), sumBefore + Number(amount), 0.005);

    // A right click opens the bar popup at the mouse; a click on 全部选定 ticks every claim not yet audited.
    auto& popup = window.Find<dx::TdxBarPopupMenu>("PMnu1");
    const int popupsBefore = popup.PopupCount();
    const auto [rightView, rightCell] = CellOnScreen(claims, claim, "DTLCheckOne_PatientName");
    QTest::mouseClick(rightView->viewport(), Qt::RightButton, {}, rightCell.center());
    EXPECT_EQ(popup.PopupCount(), popupsBefore + 1);
    EXPECT_EQ(claims.FocusedNode(), claim);  // a right click keeps the focused row
    QMenu* menu = qtws::OpenMenuOf(&popup);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 5);  // select all, cancel all, export, print, trail
    QAction* selectAll = menu->actions().front();
    EXPECT_EQ(selectAll->text(), QStringLiteral("全部选定(&A)"));
    EXPECT_EQ(menu->pos(), rightView->viewport()->mapToGlobal(rightCell.center()));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(selectAll).center());
    EXPECT_EQ(qtws::OpenMenuOf(&popup), nullptr);
    int open = 0;
    for (int row = 0; row < claims.Count(); ++row) {
      if (Cell(claims, row, "ChoiceOld") == "Y") continue;
      ++open;
      EXPECT_EQ(Cell(claims, row, "Choice"), "Y") << "row " << row;
      EXPECT_EQ(Cell(claims, row, "Bj"), "1") << "row " << row;
    }
    EXPECT_GT(open, 0);
    EXPECT_EQ(Cell(claims, ticked, "CheckOneFee"), amount);  // an amount is kept

    // F1 wherever the focus is: the help page of the workbench.
    window.Messages().clear();
    QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : shown;
    QTest::keyClick(focus, Qt::Key_F1);
    qtMessages = window.Messages();
    byQt = StateOf(window);
  }

  // The same actions as calls of the model's user actions, on a fresh window.
  ModuleWindow window(url);
  auto& bills = window.Find<dx::TdxTreeList>("TLstXzqh");
  auto& claims = window.Find<dx::TdxTreeList>("DTLCheckOne");
  bills.UserFocus(bills.Items(0)->Items(0));
  dx::TdxTreeListNode* claim = claims.Items(ticked);
  claims.UserFocus(claim, claims.ColumnByName("DTLCheckOne_Choice"));
  claims.UserToggle(claim, claims.ColumnByName("DTLCheckOne_Choice"));
  claims.UserFocus(claim, claims.ColumnByName("DTLCheckOne_CheckOneFee"));
  claims.UserEdit(claim, claims.ColumnByName("DTLCheckOne_CheckOneFee"), amount);
  claims.UserMouseDown(vcl::TMouseButton::mbRight, vcl::ssRight, 10, 10);
  window.Find<dx::TdxBarButton>("dxBarButton1").Click();
  if (QMenu* menu = qtws::OpenMenuOf(&window.Find<dx::TdxBarPopupMenu>("PMnu1"))) menu->hide();
  window.Messages().clear();
  claims.UserKeyDown(vcl::VK_F1, {});
  const WindowState direct = StateOf(window);

  EXPECT_EQ(qtMessages, window.Messages());
  EXPECT_EQ(byQt.claim, direct.claim);
  EXPECT_EQ(byQt.rows, direct.rows);
  EXPECT_EQ(byQt.totals, direct.totals);
  EXPECT_EQ(bills.FocusedNode(), bills.Items(0)->Items(0));

  const std::string page = (std::filesystem::path(ExeDir()) / "help" / "HospCheck_main.htm").string();
  EXPECT_EQ(qtMessages, std::vector<std::string>{"OpenHelp " + page});
}

}  // namespace
}  // namespace desktop

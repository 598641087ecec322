// The bill lists' popup menu (整批退单 / 整批删除 / 整批数据上传) opens from a right click, Shift+F10
// and the menu key, as a person opens it, and its commands run through their confirmation, on the
// bill the list has focused and on no other row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTest>

#include "database/support/DemoDatabase.h"
#include "desktop/QtHostMessages.h"
#include "desktop/RealInput.h"
#include "platform/vcl/Menus.h"
#include "qt/support/GridOnScreen.h"
#include "qt/support/ModalSteps.h"
#include "qt/support/ModuleWindow.h"
#include "widgetset/qt/MenuPeer.h"

namespace desktop {
namespace {

using qttest::CellOnScreen;
using qttest::ModalSteps;
using qttest::ModuleWindow;

class BillPopupTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<ModuleWindow>(url, std::make_shared<QtHostMessages>());
    shown = qtws::Realize(window->Form());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    ASSERT_TRUE(ModalSteps::TakeKeyboard(shown));  // the click below focuses the bill list
    auto& bills = window->Find<dx::TdxTreeList>("TLstXzqh");
    ASSERT_GT(bills.Count(), 0);
    bill = bills.Items(0)->Items(0);
    std::tie(view, billRect) = CellOnScreen(bills, bill, "TLstXzqh_WriteDate");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, billRect.center());
    ASSERT_EQ(bills.FocusedNode(), bill);
    billCode = bill->Values(2);  // the node goes with the reload after a command
    billNo = bill->Values(1);
  }

  QMenu* OpenBillMenu() const { return qtws::OpenMenuOf(&window->Find<vcl::TPopupMenu>("PMOne")); }

  std::string BillState() const {
    return window->Query("select CheckStatus from o_CbMzZdb where BillCode='" + billCode + "' and BillNo='" +
                         billNo + "'");
  }

  dbtest::TempDir dir;
  std::string url = "sqlite:" + dbtest::FreshDemoCopy(dir);
  std::unique_ptr<ModuleWindow> window;
  QWidget* shown = nullptr;
  dx::TdxTreeListNode* bill = nullptr;
  std::string billCode, billNo;
  QTreeView* view = nullptr;
  QRect billRect;
};

TEST_F(BillPopupTest, RightClickShiftF10AndTheMenuKeyOpenTheBillMenuAtTheBill) {
  struct Way {
    const char* name;
    std::function<void()> open;
  };
  const Way ways[] = {
      {"right click", [&] { RightClick(*view->viewport(), billRect.center()); }},
      {"Shift+F10", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier); }},
      {"menu key", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_EQ(QApplication::focusWidget(), view);
    way.open();
    QMenu* menu = OpenBillMenu();
    ASSERT_NE(menu, nullptr) << "no menu opened";
    QStringList captions;
    for (QAction* action : menu->actions()) captions << action->text();
    EXPECT_EQ(captions, (QStringList{"整批退单", "整批删除", "整批数据上传"}));
    // At the bill: where the mouse went down, or the middle of the focused row for a key.
    EXPECT_EQ(menu->pos(), view->viewport()->mapToGlobal(billRect.center()));
    EXPECT_EQ(window->Find<dx::TdxTreeList>("TLstXzqh").FocusedNode(), bill);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(OpenBillMenu(), nullptr);
    shown->activateWindow();
    view->setFocus(Qt::MouseFocusReason);
  }
}

TEST_F(BillPopupTest, ReturnChosenFromTheMenuAndConfirmedReturnsTheBill) {
  ASSERT_EQ(BillState(), "2");
  RightClick(*view->viewport(), billRect.center());
  QMenu* menu = OpenBillMenu();
  ASSERT_NE(menu, nullptr);
  QAction* giveBack = menu->actions().front();
  ModalSteps steps;
  steps.Key(Qt::Key_Y, Qt::AltModifier).Key(Qt::Key_Return);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(giveBack).center());
  EXPECT_EQ(steps.Seen(),
            (std::vector<std::string>{"确认: 您确认要对这批记录进行退单操作吗？", "提示: 退单成功！"}));
  EXPECT_TRUE(steps.Unexpected().empty()) << steps.Unexpected().front();
  EXPECT_EQ(BillState(), "1");
}

TEST_F(BillPopupTest, TheHistoryReturnChosenByKeysAsksOnlyForTheBillTheListHasFocused) {
  // A right click keeps the focused row; the menu closing must not pick one (Qt makes the first row,
  // an institution, current when a list without one gets the focus back), and an institution row
  // or none is no bill to return.
  auto* tabs = shown->findChild<QTabBar*>("Tabs");
  ASSERT_NE(tabs, nullptr);
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
  auto& history = window->Find<dx::TdxTreeList>("DTLYlfwdw");
  ASSERT_GT(history.Count(), 0);
  ASSERT_EQ(history.FocusedNode(), nullptr);
  dx::TdxTreeListNode* institution = history.Items(0);
  ASSERT_GT(institution->Count(), 1);
  const std::string column = history.Columns(0)->Name();
  struct Case {
    const char* name;
    dx::TdxTreeListNode* chosen;
    bool asks;
  };
  const Case cases[] = {
      {"no row chosen", nullptr, false},
      {"an institution chosen", institution, false},
      {"a bill chosen", institution->Items(0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.chosen != nullptr) {
      const auto [chosenView, chosenRect] = CellOnScreen(history, c.chosen, column);
      QTest::mouseClick(chosenView->viewport(), Qt::LeftButton, {}, chosenRect.center());
      ASSERT_EQ(history.FocusedNode(), c.chosen);
    }
    // The right click lands on another bill than the chosen one.
    const auto [clickedView, clickedRect] = CellOnScreen(history, institution->Items(1), column);
    RightClick(*clickedView->viewport(), clickedRect.center());
    QMenu* menu = qtws::OpenMenuOf(&window->Find<vcl::TPopupMenu>("PMHos"));
    ASSERT_NE(menu, nullptr);
    ModalSteps steps;
    if (c.asks) steps.Key(Qt::Key_Escape);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(qtws::OpenMenuOf(&window->Find<vcl::TPopupMenu>("PMHos")), nullptr);
    EXPECT_EQ(steps.Seen(), c.asks ? std::vector<std::string>{"确认: 您确认要对这批记录进行退单操作吗？"}
                                   : std::vector<std::string>{});
    EXPECT_TRUE(steps.Unexpected().empty()) << steps.Unexpected().front();
    EXPECT_EQ(history.FocusedNode(), c.chosen);
  }
}

}  // namespace
}  // namespace desktop

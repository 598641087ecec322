// Keys pressed in a modal window (the host's message boxes, the platform message box, the code
// lookup) stay in that window: they answer it, and the workbench behind receives none of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "database/support/DemoDatabase.h"
#include "desktop/LookupDialog.h"
#include "desktop/QtHostMessages.h"
#include "platform/vcl/StdCtrls.h"
#include "qt/support/GridOnScreen.h"
#include "qt/support/ModalSteps.h"
#include "qt/support/ModuleWindow.h"

namespace desktop {
namespace {

using qttest::CellOnScreen;
using qttest::ModalSteps;
using qttest::ModuleWindow;

constexpr const char* kDeleteQuestion = "确认: 您确认要删除当前记录吗？";

class ModalKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<ModuleWindow>(url, std::make_shared<QtHostMessages>(),
                                            std::make_shared<DialogLookupPicker>());
    shown = qtws::Realize(window->Form());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    // A window manager gives a new window the keyboard a moment after it shows; a click before
    // then focuses nothing.
    ASSERT_TRUE(ModalSteps::TakeKeyboard(shown));
  }

  // Clicks the first bill of the first institution and its first claim, as a person does.
  void FocusFirstClaim() {
    auto& bills = window->Find<dx::TdxTreeList>("TLstXzqh");
    ASSERT_GT(bills.Count(), 0);
    bill = bills.Items(0)->Items(0);
    const auto [billView, billRect] = CellOnScreen(bills, bill, "TLstXzqh_WriteDate");
    QTest::mouseClick(billView->viewport(), Qt::LeftButton, {}, billRect.center());
    ASSERT_EQ(bills.FocusedNode(), bill);
    auto& claims = window->Find<dx::TdxTreeList>("DTLCheckOne");
    ASSERT_GT(claims.Count(), 1);
    const auto [view, rect] = CellOnScreen(claims, claims.Items(0), "DTLCheckOne_PatientName");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(claims.FocusedNode(), claims.Items(0));
  }

  std::string ClaimsOfBill() const {
    return window->Query("select count(*) from o_cbmzbxdj where BillCode='" + bill->Values(2) +
                         "' and BillNo='" + bill->Values(1) + "'");
  }

  // A key pressed in the workbench once it has the keyboard back; the offscreen platform gives the
  // window back no activation when a box closes, nor need a window manager, so it is then activated
  // again, as a click would.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_TRUE(ModalSteps::TakeKeyboard(shown)) << "the workbench did not get the keyboard back";
    QWidget* focus = shown->focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing in the workbench has the keyboard focus";
    QTest::keyClick(focus, key, modifiers);
  }

  dbtest::TempDir dir;
  std::string url = "sqlite:" + dbtest::FreshDemoCopy(dir);
  std::unique_ptr<ModuleWindow> window;
  QWidget* shown = nullptr;
  dx::TdxTreeListNode* bill = nullptr;
};

TEST_F(ModalKeysTest, DeleteConfirmationIsAnsweredByItsOwnKeys) {
  FocusFirstClaim();
  const std::string before = ClaimsOfBill();
  struct Answer {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool deletes;
  };
  // The box's default button is 否, and Esc means 否 as well.
  const Answer answers[] = {{"Esc", Qt::Key_Escape, Qt::NoModifier, false},
                            {"Enter on the default button", Qt::Key_Return, Qt::NoModifier, false},
                            {"Space on the focused button", Qt::Key_Space, Qt::NoModifier, false},
                            {"Alt+N", Qt::Key_N, Qt::AltModifier, false},
                            {"Alt+Y", Qt::Key_Y, Qt::AltModifier, true}};
  for (const Answer& answer : answers) {
    SCOPED_TRACE(answer.name);
    ModalSteps steps;
    steps.Key(answer.key, answer.modifiers);
    if (answer.deletes) steps.Key(Qt::Key_Return);  // the success hint
    Press(Qt::Key_D, Qt::AltModifier);
    std::vector<std::string> expected{kDeleteQuestion};
    if (answer.deletes) expected.push_back("提示: 删除成功！");
    EXPECT_EQ(steps.Seen(), expected);
    EXPECT_TRUE(steps.Unexpected().empty()) << steps.Unexpected().front();
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(ClaimsOfBill(), answer.deletes ? std::to_string(std::stoi(before) - 1) : before);
  }
}

TEST_F(ModalKeysTest, MnemonicsOfTheWindowBehindDoNothingInsideABox) {
  FocusFirstClaim();
  const std::string before = ClaimsOfBill();
  {
    // 单笔删除, 一级审核 and 退出 of the workbench are not reachable from its confirmation box.
    ModalSteps steps;
    steps.Then([](QWidget* box) {
      for (const Qt::Key key : {Qt::Key_D, Qt::Key_S, Qt::Key_X})
        QTest::keyClick(ModalSteps::FocusIn(box), key, Qt::AltModifier);
      QTest::keyClick(ModalSteps::FocusIn(box), Qt::Key_Escape);
    });
    Press(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(steps.Seen(), std::vector<std::string>{kDeleteQuestion});
    EXPECT_TRUE(steps.Unexpected().empty()) << steps.Unexpected().front();
  }
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(window->Form().Visible());
  EXPECT_EQ(ClaimsOfBill(), before);
  {
    // Nothing is ticked: 一级审核 alerts; Alt+S inside the alert does not run it a second time.
    ModalSteps steps;
    steps.Then([](QWidget* box) {
      QTest::keyClick(ModalSteps::FocusIn(box), Qt::Key_S, Qt::AltModifier);
      QTest::keyClick(ModalSteps::FocusIn(box), Qt::Key_Space);
    });
    Press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(steps.Seen(), std::vector<std::string>{"错误: 没有需要一级审核的单据"});
    EXPECT_TRUE(steps.Unexpected().empty()) << steps.Unexpected().front();
  }
}

TEST_F(ModalKeysTest, LookupFiltersAsTypedPicksWithEnterAndCancelsWithEsc) {
  auto& code = window->Find<vcl::TEdit>("EdtViserCode");
  auto& name = window->Find<vcl::TEdit>("EdtViserName");
  QWidget* codeBox = qtws::WidgetOf(&code);
  ASSERT_NE(codeBox, nullptr);
  QTest::mouseClick(codeBox, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), codeBox);

  // W starts the lookup on 王五 (WW); typed over with L it shows 李四 (LS) alone, and Enter picks.
  int rowsOfW = -1;
  std::vector<std::string> shownAfterL;
  ModalSteps steps;
  steps.Then([&](QWidget* modal) {
    auto* lookup = qobject_cast<LookupDialog*>(modal);
    ASSERT_NE(lookup, nullptr);
    rowsOfW = lookup->Table()->rowCount();
    QTest::keyClick(ModalSteps::FocusIn(modal), Qt::Key_Backspace);
    QTest::keyClicks(ModalSteps::FocusIn(modal), "l");
    for (int row = 0; row < lookup->Table()->rowCount(); ++row) {
      shownAfterL.push_back(lookup->Table()->item(row, 1)->text().toStdString());
    }
    QTest::keyClick(ModalSteps::FocusIn(modal), Qt::Key_Return);
  });
  Press(Qt::Key_W);
  EXPECT_EQ(steps.Seen(), std::vector<std::string>{"代码查询"});
  EXPECT_TRUE(steps.Unexpected().empty()) << steps.Unexpected().front();
  EXPECT_EQ(rowsOfW, 1);
  EXPECT_EQ(shownAfterL, std::vector<std::string>{"李四"});
  EXPECT_EQ(code.Text(), "002");
  EXPECT_EQ(name.Text(), "李四");
  EXPECT_EQ(code.Tag(), 1);

  // Esc cancels: the code is refused with the platform's box, answered with Enter, and emptied.
  ModalSteps cancel;
  cancel.Key(Qt::Key_Escape).Key(Qt::Key_Return);
  Press(Qt::Key_Z);
  EXPECT_EQ(cancel.Seen(), (std::vector<std::string>{"代码查询", "提示: 请输入正确的代码"}));
  EXPECT_TRUE(cancel.Unexpected().empty()) << cancel.Unexpected().front();
  EXPECT_EQ(code.Text(), "");
  EXPECT_EQ(code.Tag(), 0);
}

}  // namespace
}  // namespace desktop

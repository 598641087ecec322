// A command's accelerator pressed while a claim's amount is still in its cell editor: the typed
// amount is finished first, so the command stores what the cell shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "database/support/DemoDatabase.h"
#include "desktop/QtHostMessages.h"
#include "platform/dx/TreeList.h"
#include "qt/support/GridOnScreen.h"
#include "qt/support/ModalSteps.h"
#include "qt/support/ModuleWindow.h"
#include "widgetset/qt/Backend.h"

namespace desktop {
namespace {

using qttest::CellOnScreen;
using qttest::CheckBoxOf;
using qttest::ModalSteps;
using qttest::ModuleWindow;

struct EditEnd {
  const char* name;
  bool returnFirst;  // Enter finishes the edit (the next cell's editor opens) before Alt+S
};

class CellEditorKeysTest : public testing::TestWithParam<EditEnd> {};

// Ticks the first claim not audited yet of the first bill and types an amount into its amount
// cell; returns the claim's card number.
std::string TypeAnAmount(ModuleWindow& window, const char* amount = "12.345") {
  QWidget* shown = qtws::Realize(window.Form());
  if (!QTest::qWaitForWindowExposed(shown) || !ModalSteps::TakeKeyboard(shown)) return {};
  auto& bills = window.Find<dx::TdxTreeList>("TLstXzqh");
  auto& claims = window.Find<dx::TdxTreeList>("DTLCheckOne");
  const auto [billView, billCell] = CellOnScreen(bills, bills.Items(0)->Items(0), "TLstXzqh_WriteDate");
  QTest::mouseClick(billView->viewport(), Qt::LeftButton, {}, billCell.center());
  const int choice = claims.ColumnByName("DTLCheckOne_ChoiceOld")->Index();
  dx::TdxTreeListNode* claim = nullptr;
  for (int row = 0; row < claims.Count() && claim == nullptr; ++row) {
    if (claims.Items(row)->Values(choice) == "N") claim = claims.Items(row);
  }
  if (claim == nullptr) return {};
  const std::string card = claim->Values(claims.ColumnByName("DTLCheckOne_CoopMedCode")->Index());
  const auto [tickView, tickCell] = CellOnScreen(claims, claim, "DTLCheckOne_Choice");
  QTest::mouseClick(tickView->viewport(), Qt::LeftButton, {}, CheckBoxOf(tickView, tickCell).center());
  const auto [feeView, feeCell] = CellOnScreen(claims, claim, "DTLCheckOne_CheckOneFee");
  QTest::mouseClick(feeView->viewport(), Qt::LeftButton, {}, feeCell.center());
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (editor == nullptr) return {};
  editor->selectAll();
  QTest::keyClicks(editor, amount);
  return card;
}

TEST_P(CellEditorKeysTest, AltSCommitsTheAmountTypedInTheCell) {
  dbtest::TempDir dir;
  ModuleWindow window("sqlite:" + dbtest::FreshDemoCopy(dir));
  const std::string card = TypeAnAmount(window);
  ASSERT_FALSE(card.empty());
  if (GetParam().returnFirst) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

  window.Messages().clear();  // the commit reloads the list: `claim` is not used after it
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(window.Messages(), std::vector<std::string>{"ShowHint 一级审核成功"});
  EXPECT_EQ(window.Query("select count(*) from o_CbMzBxDj where CoopMedCode='" + card +
                         "' and CheckOneFee=12.35 and CheckerCode1 is not null"),
            "1");
}

// Ctrl+E in the editor is the export's key, not the editor's: the amount is finished and the
// export's file dialog opens.
TEST(CellEditorKeys, CtrlEExportsWithTheAmountTypedInTheCell) {
  dbtest::TempDir dir;
  ModuleWindow window("sqlite:" + dbtest::FreshDemoCopy(dir));
  ASSERT_FALSE(TypeAnAmount(window).empty());
  auto& claims = window.Find<dx::TdxTreeList>("DTLCheckOne");
  dx::TdxTreeListNode* claim = claims.FocusedNode();
  ModalSteps steps;
  steps.Then([](QWidget* modal) {
    EXPECT_NE(qobject_cast<QFileDialog*>(modal), nullptr) << ModalSteps::Describe(modal);
    QTest::keyClick(ModalSteps::FocusIn(modal), Qt::Key_Escape);
  });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return steps.Done() && QApplication::activeModalWidget() == nullptr; }));
  EXPECT_TRUE(steps.Unexpected().empty()) << steps.Unexpected().front();
  EXPECT_EQ(claim->Values(claims.ColumnByName("DTLCheckOne_CheckOneFee")->Index()), "12.35");
}

// An amount the editor refuses (a decimal comma) is said once, in a box of its own, and the cell
// keeps the amount the tick gave it.
TEST(CellEditorKeys, ARefusedAmountIsSaidOnceAndTheCellKeepsItsAmount) {
  dbtest::TempDir dir;
  ModuleWindow window("sqlite:" + dbtest::FreshDemoCopy(dir), std::make_shared<QtHostMessages>());
  ASSERT_FALSE(TypeAnAmount(window, "12,345").empty());
  auto& claims = window.Find<dx::TdxTreeList>("DTLCheckOne");
  dx::TdxTreeListNode* claim = claims.FocusedNode();
  const auto cell = [&](const char* name) { return claim->Values(claims.ColumnByName(name)->Index()); };
  ModalSteps steps;
  steps.Then([](QWidget* box) { QTest::keyClick(ModalSteps::FocusIn(box), Qt::Key_Return); });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return steps.Done() && QApplication::activeModalWidget() == nullptr; }));
  QTest::qWait(100);  // a second box would open now
  EXPECT_EQ(steps.Seen(), std::vector<std::string>{"错误: 请输入0至999999.99之间的金额！"});
  EXPECT_TRUE(steps.Unexpected().empty()) << steps.Unexpected().front();
  EXPECT_EQ(cell("DTLCheckOne_CheckOneFee"), cell("DTLCheckOne_FreeFee"));
}

INSTANTIATE_TEST_SUITE_P(EditEnds, CellEditorKeysTest,
                         testing::Values(EditEnd{"StillInTheEditor", false}, EditEnd{"AfterEnter", true}),
                         [](const testing::TestParamInfo<EditEnd>& end) { return end.param.name; });

}  // namespace
}  // namespace desktop

// A command's accelerator pressed while a claim's amount is still in its cell editor: the typed
// amount is finished first, so the command stores what the cell shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "database/support/DemoDatabase.h"
#include "platform/dx/TreeList.h"
#include "qt/support/GridOnScreen.h"
#include "qt/support/ModuleWindow.h"
#include "widgetset/qt/Backend.h"

namespace desktop {
namespace {

using qttest::CellOnScreen;
using qttest::CheckBoxOf;
using qttest::ModuleWindow;

struct EditEnd {
  const char* name;
  bool returnFirst;  // Enter finishes the edit (the next cell's editor opens) before Alt+S
};

class CellEditorKeysTest : public testing::TestWithParam<EditEnd> {};

TEST_P(CellEditorKeysTest, AltSCommitsTheAmountTypedInTheCell) {
  dbtest::TempDir dir;
  ModuleWindow window("sqlite:" + dbtest::FreshDemoCopy(dir));
  QWidget* shown = qtws::Realize(window.Form());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
  auto& bills = window.Find<dx::TdxTreeList>("TLstXzqh");
  auto& claims = window.Find<dx::TdxTreeList>("DTLCheckOne");
  const auto [billView, billCell] = CellOnScreen(bills, bills.Items(0)->Items(0), "TLstXzqh_WriteDate");
  QTest::mouseClick(billView->viewport(), Qt::LeftButton, {}, billCell.center());
  const int choice = claims.ColumnByName("DTLCheckOne_ChoiceOld")->Index();
  dx::TdxTreeListNode* claim = nullptr;
  for (int row = 0; row < claims.Count() && claim == nullptr; ++row) {
    if (claims.Items(row)->Values(choice) == "N") claim = claims.Items(row);
  }
  ASSERT_NE(claim, nullptr) << "no claim to audit in the first bill";
  const std::string card = claim->Values(claims.ColumnByName("DTLCheckOne_CoopMedCode")->Index());
  const auto [tickView, tickCell] = CellOnScreen(claims, claim, "DTLCheckOne_Choice");
  QTest::mouseClick(tickView->viewport(), Qt::LeftButton, {}, CheckBoxOf(tickView, tickCell).center());
  const auto [feeView, feeCell] = CellOnScreen(claims, claim, "DTLCheckOne_CheckOneFee");
  QTest::mouseClick(feeView->viewport(), Qt::LeftButton, {}, feeCell.center());
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr) << "no cell editor opened";
  editor->selectAll();
  QTest::keyClicks(editor, "12.345");
  if (GetParam().returnFirst) QTest::keyClick(editor, Qt::Key_Return);

  window.Messages().clear();  // the commit reloads the list: `claim` is not used after it
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(window.Messages(), std::vector<std::string>{"ShowHint 一级审核成功"});
  EXPECT_EQ(window.Query("select count(*) from o_CbMzBxDj where CoopMedCode='" + card +
                         "' and CheckOneFee=12.35 and CheckerCode1 is not null"),
            "1");
}

INSTANTIATE_TEST_SUITE_P(EditEnds, CellEditorKeysTest,
                         testing::Values(EditEnd{"StillInTheEditor", false}, EditEnd{"AfterEnter", true}),
                         [](const testing::TestParamInfo<EditEnd>& end) { return end.param.name; });

}  // namespace
}  // namespace desktop

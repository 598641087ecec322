// The fee windows opened and used with the mouse: a double click on a claim opens one modally;
// with 当前费用分类 chosen, a click on a fee type row shows that type's items only, filled once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include "database/support/DemoDatabase.h"
#include "platform/dx/TreeList.h"
#include "platform/vcl/Forms.h"
#include "qt/support/GridOnScreen.h"
#include "qt/support/ModalSteps.h"
#include "qt/support/ModuleWindow.h"

namespace desktop {
namespace {

using qttest::CellOnScreen;
using qttest::ModalSteps;

// The tests open a fee window on a fresh copy of the demo database, drive it with synthetic mouse
// events and read the outcome from the lists' nodes. Because that window is modal, the work to be
// done inside it is queued in a ModalSteps object before the double click on a claim that opens
// it. The queued step clicks the exit button at its end, and the double click then returns to the
// test. Results leave the step through captured locals, which are checked only after that.
double Amount(const std::string& text) {
  std::string digits;
  for (const char c : text) {
    // Currency signs and thousands separators drop out, so "1,234.50" is read as 1234.5.
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') digits += c;
  }
  // An empty cell leaves no digits and counts as 0, where std::stod would throw on empty text.
  return digits.empty() ? 0.0 : std::stod(digits);
}

// A missing component and one of another class both end as a null pointer here, and both throw. An
// ASSERT cannot be used, since it needs a function that returns void.
template <typename List = dx::TdxTreeList>
List& ListOf(vcl::TForm& form, const char* name) {
  auto* list = dynamic_cast<List*>(form.FindComponent(name));
  if (list == nullptr) throw std::runtime_error(std::string("no list ") + name);
  return *list;
}

// Shows the workbench and clicks the first bill of page one, as a person does.
void ChooseTheFirstBill(qttest::ModuleWindow& window) {
  QWidget* shown = qtws::Realize(window.Form());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
  ASSERT_TRUE(qttest::ModalSteps::TakeKeyboard(shown));  // clicks focus only a window with the keyboard
  auto& bills = window.Find<dx::TdxTreeList>("TLstXzqh");
  ASSERT_GT(bills.Count(), 0);
  // Bills sit one level down: the cell belongs to the first child of the first top-level node.
  const auto [billView, billRect] = CellOnScreen(bills, bills.Items(0)->Items(0), "TLstXzqh_WriteDate");
  QTest::mouseClick(billView->viewport(), Qt::LeftButton, {}, billRect.center());
}

// Checks the filter by arithmetic: after each click the amounts listed as items must add up to the
// amount on the clicked type row.
TEST(FeeWindowClicks, AClickOnAFeeTypeShowsItsItemsWhenTheCurrentTypeIsChosen) {
  dbtest::TempDir dir;
  qttest::ModuleWindow window("sqlite:" + dbtest::FreshDemoCopy(dir));
  QWidget* shown = qtws::Realize(window.Form());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
  ASSERT_TRUE(qttest::ModalSteps::TakeKeyboard(shown));  // clicks focus only a window with the keyboard
  auto* tabs = shown->findChild<QTabBar*>("Tabs");
  ASSERT_NE(tabs, nullptr);
  // Tab indexes start at 0, so this is the third tab.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
  auto& bills = window.Find<dx::TdxTreeList>("DTLYlfwdw");
  ASSERT_GT(bills.Count(), 0);
  const auto [billView, billRect] = CellOnScreen(bills, bills.Items(0)->Items(0), bills.Columns(0)->Name());
  QTest::mouseClick(billView->viewport(), Qt::LeftButton, {}, billRect.center());
  auto& claims = window.Find<dx::TdxTreeListControl>("DBG_Query");
  ASSERT_GT(claims.Count(), 0);

  // These outlive the step, which fills them by reference while the window is open.
  int types = 0;
  std::vector<std::string> mismatches;
  ModalSteps steps;
  steps.Then([&](QWidget* modal) {
    vcl::TForm* viewer = vcl::Application()->ActiveForm();
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(viewer->Name(), "FrmDjOld");
    // Qt accepts a press on a radio button only over its indicator and label, which the centre of
    // a wide button can miss; a point near the left edge hits it.
    QTest::mouseClick(modal->findChild<QRadioButton*>("rbLocal"), Qt::LeftButton, {}, QPoint(8, 8));
    dx::TdxTreeList& feeTypes = ListOf(*viewer, "dxTLFeeType");
    dx::TdxTreeList& items = ListOf(*viewer, "dxTLFeeInfo");
    types = feeTypes.Count();
    const int fee = items.ColumnByName("dxTLFeeInfoFee")->Index();
    // From the last type up, so that every click changes the type.
    for (int row = types - 1; row >= 0; --row) {
      dx::TdxTreeListNode* type = feeTypes.Items(row);
      const auto [view, cell] = CellOnScreen(feeTypes, type, "dxTLFeeTypeName");
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
      double shownSum = 0;
      for (int i = 0; i < items.Count(); ++i) shownSum += Amount(items.Items(i)->Values(fee));
      const double typeSum = Amount(type->Values(feeTypes.ColumnByName("dxTLFeeTypeFee")->Index()));
      // The tolerance absorbs rounding from adding doubles but not a whole cent: a difference of
      // 0.01 is reported. An empty list is a mismatch of its own, as its sum of 0 would otherwise
      // agree with a type that costs nothing.
      if (items.Count() == 0 || std::abs(shownSum - typeSum) > 0.005) {
        // Recorded rather than asserted, so that the loop goes on to the exit click and one run
        // names each type that disagrees.
        mismatches.push_back(type->Values(0) + ": items " + std::to_string(shownSum) + ", type " +
                             std::to_string(typeSum));
      }
    }
    QPushButton* exit = modal->findChild<QPushButton*>("btnExit");
    ASSERT_NE(exit, nullptr);
    QTest::mouseClick(exit, Qt::LeftButton);
  });
  const auto [claimView, claimRect] = CellOnScreen(claims, claims.Items(0), claims.Columns(0)->Name());
  QTest::mouseDClick(claimView->viewport(), Qt::LeftButton, {}, claimRect.center());
  EXPECT_EQ(steps.Seen().size(), 1u);
  EXPECT_TRUE(steps.Unexpected().empty()) << steps.Unexpected().front();
  // With a single type, an unfiltered list would add up to the same amount and the comparison
  // would prove nothing.
  EXPECT_GT(types, 1) << "the claim needs fee items of several types";
  EXPECT_EQ(mismatches, std::vector<std::string>{});
}

TEST(FeeWindowClicks, AClickOnAFeeTypeRefillsTheAuditItemsAsOftenAsAFilterChoice) {
  dbtest::TempDir dir;
  qttest::ModuleWindow window("sqlite:" + dbtest::FreshDemoCopy(dir));
  ChooseTheFirstBill(window);
  auto& claims = window.Find<dx::TdxTreeList>("DTLCheckOne");
  ASSERT_GT(claims.Count(), 0);

  // A choice of 当前费用分类 fills the item list once; a click on a fee type must cost no more.
  qsizetype byChoice = -1;
  // A signal count is never -1, so a step that stops early leaves values that the checks at the
  // end reject.
  qsizetype byTypeClick = -1;
  ModalSteps steps;
  steps.Then([&](QWidget* modal) {
    vcl::TForm* detail = vcl::Application()->ActiveForm();
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->Name(), "FrmDjDetail");
    auto* local = modal->findChild<QRadioButton*>("rbLocal");
    ASSERT_NE(local, nullptr);
    QTest::mouseClick(local, Qt::LeftButton, {}, QPoint(8, 8));
    auto& feeTypes = ListOf<dx::TdxTreeListControl>(*detail, "DBGFeeType");
    auto& items = ListOf<dx::TdxTreeList>(*detail, "dxTLFeeInfo");
    ASSERT_GT(feeTypes.Count(), 1);
    const auto [view, cell] = CellOnScreen(feeTypes, feeTypes.Items(1), "DBGFeeType_FeeTypeName");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_GT(items.Count(), 0);
    // The spy is attached after the first fills, so it counts only resets caused by the clicks
    // that follow.
    QSignalSpy refills(&qttest::PeerOf(items).Model(), &QAbstractItemModel::modelReset);
    QTest::mouseClick(local, Qt::LeftButton, {}, QPoint(8, 8));  // chosen again: one refill
    byChoice = refills.count();
    refills.clear();
    // This is the same cell as before, so the row is already the focused one; the click must still
    // refill the list.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    byTypeClick = refills.count();
    QTest::mouseClick(modal->findChild<QPushButton*>("btnExit"), Qt::LeftButton);
  });
  const auto [claimView, claimRect] = CellOnScreen(claims, claims.Items(0), "DTLCheckOne_PatientName");
  QTest::mouseDClick(claimView->viewport(), Qt::LeftButton, {}, claimRect.center());
  EXPECT_EQ(steps.Seen().size(), 1u);
  EXPECT_TRUE(steps.Unexpected().empty()) << steps.Unexpected().front();
  // Without this, two counts of zero would pass the equality below.
  EXPECT_GT(byChoice, 0);
  EXPECT_EQ(byTypeClick, byChoice);
}

TEST(FeeWindowClicks, TheWorkbenchTakesTheMouseAgainOnceTheFeeWindowIsClosed) {
  dbtest::TempDir dir;
  qttest::ModuleWindow window("sqlite:" + dbtest::FreshDemoCopy(dir));
  ChooseTheFirstBill(window);
  auto& claims = window.Find<dx::TdxTreeList>("DTLCheckOne");
  // Two claims are needed: the first opens the window, the second takes the click afterwards.
  ASSERT_GT(claims.Count(), 1);

  ModalSteps steps;
  steps.Then([&](QWidget* modal) {
    QTest::mouseClick(modal->findChild<QPushButton*>("btnExit"), Qt::LeftButton);
  });
  const auto [claimView, claimRect] = CellOnScreen(claims, claims.Items(0), "DTLCheckOne_PatientName");
  QTest::mouseDClick(claimView->viewport(), Qt::LeftButton, {}, claimRect.center());
  ASSERT_EQ(steps.Seen().size(), 1u);
  EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
  // A click on another claim moves the focus there, as before the window opened.
  const auto [nextView, nextRect] = CellOnScreen(claims, claims.Items(1), "DTLCheckOne_PatientName");
  QTest::mouseClick(nextView->viewport(), Qt::LeftButton, {}, nextRect.center());
  EXPECT_EQ(claims.FocusedNode(), claims.Items(1));
}

}  // namespace
}  // namespace desktop

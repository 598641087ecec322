// Uncommitted ticks on the real workbench window, on the first and the second level's page:
// choosing another bill, leaving the page and closing the window ask first; "no" keeps the list as
// it was, "yes" lets the step happen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <string>

#include "database/support/DemoDatabase.h"
#include "desktop/HostWindow.h"
#include "desktop/ModuleHost.h"
#include "platform/dx/Bar.h"
#include "platform/dx/TreeList.h"
#include "platform/vcl/ComCtrls.h"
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
using qttest::ModuleWindow;

// Both tests compare the recorded messages with exactly this one line, so a second question fails
// as well as a missing one.
const std::string kQuestion = "Confirm 当前单据有未提交的审核，确定放弃吗？";

enum class WayOut { kOtherBill, kOtherPage, kClose };

/// One level's page: its bill list, its claim list, the amount it audits and the auditor it stores.
struct Level {
  // The index of the level's page, counted from zero, for both the tab bar and the page control.
  int page;
  const char* bills;
  const char* claims;
  const char* amount;
  // A database column, put straight into the counting query. The other names refer to lists and to
  // columns of the claim list.
  const char* storedAuditor;
};
const Level kFirstLevel{0, "TLstXzqh", "DTLCheckOne", "CheckOneFee", "CheckerCode1"};
const Level kSecondLevel{1, "DTLYljg", "DTLCheckTwo", "CheckFee", "CheckerCode"};

struct UnsavedCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores.
  const char* name;
  const Level* level;
  WayOut way;
  bool answer;
};

// Column names are built from the list's name, so field "Bj" of DTLCheckOne is DTLCheckOne_Bj. The
// column must exist, as the result of the lookup is used unchecked.
std::string Cell(const dx::TdxTreeList& list, int row, const std::string& field) {
  return list.Items(row)->Values(list.ColumnByName(list.Name() + "_" + field)->Index());
}

// Counts the rows whose "Bj" cell is "1", the mark a row carries while its tick is uncommitted.
int ChangedRows(const dx::TdxTreeList& claims) {
  int changed = 0;
  for (int row = 0; row < claims.Count(); ++row) changed += Cell(claims, row, "Bj") == "1" ? 1 : 0;
  return changed;
}

// Takes the full column name, unlike Cell. The ASSERT leaves only this function, so a caller goes
// on after a failed click and its own checks must notice.
void Click(dx::TdxTreeList& list, dx::TdxTreeListNode* node, const std::string& column) {
  const auto [view, rect] = CellOnScreen(list, node, column);
  ASSERT_TRUE(rect.isValid()) << column << " is not on screen";
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

class UnsavedWorkTest : public testing::TestWithParam<UnsavedCase> {
 protected:
  // Must stay above `url`: members are initialised in this order, and the copy of the database is
  // made inside this directory. Each test gets its own copy.
  dbtest::TempDir dir;
  std::string url = "sqlite:" + dbtest::FreshDemoCopy(dir);
};

TEST_P(UnsavedWorkTest, AsksBeforeDroppingUncommittedTicks) {
  const UnsavedCase& c = GetParam();
  const Level& level = *c.level;
  // Shared with the window, so the test can set the answer beforehand and still read the recorded
  // lines afterwards.
  auto messages = std::make_shared<qttest::RecordedMessages>();
  messages->answer = c.answer;
  ModuleWindow window(url, messages);
  QWidget* shown = qtws::Realize(window.Form());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
  ASSERT_TRUE(qttest::ModalSteps::TakeKeyboard(shown));  // clicks focus only a window with the keyboard
  auto& pages = window.Find<vcl::TPageControl>("PageControl1");
  QTabBar* tabs = shown->findChild<QTabBar*>("Tabs");
  ASSERT_NE(tabs, nullptr);
  // On the first level this clicks the page's own tab, and on the second it turns to the next
  // page. Either way the checks start from a known page.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(level.page).center());
  ASSERT_EQ(pages.ActivePageIndex(), level.page);
  auto& bills = window.Find<dx::TdxTreeList>(level.bills);
  auto& claims = window.Find<dx::TdxTreeList>(level.claims);
  const std::string billColumn = std::string(level.bills) + "_WriteDate";
  ASSERT_GT(bills.Count(), 1);
  // Bills are children of top-level nodes. Taking the first child of two different parents gives
  // two bills to move between.
  dx::TdxTreeListNode* first = bills.Items(0)->Items(0);
  dx::TdxTreeListNode* other = bills.Items(1)->Items(0);

  // Moving between bills with nothing changed asks nothing.
  Click(bills, other, billColumn);
  Click(bills, first, billColumn);
  ASSERT_EQ(bills.FocusedNode(), first);
  // The streamed text is evaluated only when the check fails, so front() is not reached on an
  // empty vector.
  EXPECT_TRUE(messages->lines.empty()) << messages->lines.front();

  // Counts this bill's claims that already have a stored auditor. The code is quoted as text and
  // the number is not. The same query runs again at the end to show that the count has not moved.
  const std::string audited =
      "select count(*) from o_cbmzbxdj where " + std::string(level.storedAuditor) +
      " is not null and BillCode='" + first->Values(2) + "' and BillNo=" + first->Values(1);
  const std::string auditedBefore = window.Query(audited);

  // Tick the first claim not audited yet.
  int row = 0;
  // Skips claims that were ticked when loaded or that already carry an auditor. If none is left,
  // `row` equals Count() and the ASSERT below stops the test before the row is used.
  while (row < claims.Count() &&
         (Cell(claims, row, "ChoiceOld") == "Y" || !Cell(claims, row, "CheckerCode").empty()))
    ++row;
  ASSERT_LT(row, claims.Count());
  const auto [tickView, tickCell] = CellOnScreen(claims, claims.Items(row), claims.Name() + "_Choice");
  QTest::mouseClick(tickView->viewport(), Qt::LeftButton, {}, CheckBoxOf(tickView, tickCell).center());
  ASSERT_EQ(Cell(claims, row, "Bj"), "1");
  ASSERT_TRUE(messages->lines.empty()) << messages->lines.front();
  // Kept so that the answer "no" can be shown to leave the amount unchanged as well as the tick.
  const std::string amount = Cell(claims, row, level.amount);

  switch (c.way) {
    case WayOut::kOtherBill:
      Click(bills, other, billColumn);
      EXPECT_EQ(bills.FocusedNode(), c.answer ? other : first);
      {
        // The view marks the bill the model kept, not the one clicked.
        const auto [view, focusedRect] = CellOnScreen(bills, bills.FocusedNode(), billColumn);
        EXPECT_EQ(view->visualRect(view->currentIndex()).top(), focusedRect.top());
      }
      break;
    case WayOut::kOtherPage: {
      // The page after the level's own: 1 from the first level, 2 from the second.
      const int next = level.page + 1;
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(next).center());
      EXPECT_EQ(pages.ActivePageIndex(), c.answer ? next : level.page);
      // The tab bar is checked apart from the model, because a refused change must also leave the
      // old tab marked after the click on the new one.
      EXPECT_EQ(tabs->currentIndex(), c.answer ? next : level.page);
      break;
    }
    case WayOut::kClose:
      shown->close();
      // The form stays visible exactly when the answer was "no".
      EXPECT_EQ(window.Form().Visible(), !c.answer);
      if (c.answer) {
        window.Form().Show();  // showing again starts from the stored state
        EXPECT_EQ(claims.Count(), 0);
      }
      break;
  }
  EXPECT_EQ(messages->lines, std::vector<std::string>{kQuestion});
  if (c.answer) {
    EXPECT_EQ(ChangedRows(claims), 0) << "the uncommitted tick outlived the answer yes";
  } else {
    // Stops the test if the list was emptied, because the checks below read this row.
    ASSERT_GT(claims.Count(), row);
    EXPECT_EQ(Cell(claims, row, "Choice"), "Y");
    EXPECT_EQ(Cell(claims, row, "Bj"), "1");
    EXPECT_EQ(Cell(claims, row, level.amount), amount);
    // One changed row means the kept list has neither lost the tick nor gained another.
    EXPECT_EQ(ChangedRows(claims), 1);
  }
  // Nothing reached the database either way.
  EXPECT_EQ(window.Query(audited), auditedBefore);
}

// Closing the host's main window ends the session: the workbench is asked first, once. "No" keeps
// the host, the workbench and its ticks; "yes" ends the session's event loop.
class UnsavedWorkHost : public testing::TestWithParam<bool> {};

TEST_P(UnsavedWorkHost, ClosingTheHostWindowAsksTheWorkbenchFirst) {
  const bool answer = GetParam();
  dbtest::TempDir dir;
  auto messages = std::make_shared<qttest::RecordedMessages>();
  messages->answer = answer;
  ModuleWindow window("sqlite:" + dbtest::FreshDemoCopy(dir), messages);
  ModuleHost probe(ModuleLibraryBeside(qttest::ExeDir()));
  HostWindow host(probe.Info(), QStringLiteral("用户: 001"), [] {});
  host.show();
  QWidget* shown = qtws::Realize(window.Form());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
  ASSERT_TRUE(qttest::ModalSteps::TakeKeyboard(shown));  // clicks focus only a window with the keyboard
  auto& bills = window.Find<dx::TdxTreeList>("TLstXzqh");
  auto& claims = window.Find<dx::TdxTreeList>("DTLCheckOne");
  // Choosing a bill comes first, because the claim list needs rows for the right click.
  Click(bills, bills.Items(0)->Items(0), "TLstXzqh_WriteDate");
  ASSERT_GT(claims.Count(), 0);
  // Select all from the bar popup: every claim not audited yet is changed.
  const auto [view, rect] = CellOnScreen(claims, claims.Items(0), "DTLCheckOne_PatientName");
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, rect.center());
  QMenu* menu = qtws::OpenMenuOf(&window.Find<dx::TdxBarPopupMenu>("PMnu1"));
  ASSERT_NE(menu, nullptr);
  // A menu entry is no widget of its own, so the click goes to the menu at the place where its
  // first action is drawn.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().front()).center());
  ASSERT_GT(ChangedRows(claims), 0);

  // The close box of the host, inside the running session's event loop.
  constexpr int kStillRunning = 99;
  // The timer fires only once exec() runs, so the close happens inside the loop. A refused close
  // returns false and ends the loop with the special code; an accepted one must end it by itself
  // with 0.
  QTimer::singleShot(0, &host, [&host] {
    if (!host.close()) QApplication::exit(kStillRunning);
  });
  // Both timers have the host as context object, so neither can fire after the host is gone.
  QTimer::singleShot(5000, &host, [] { QApplication::exit(kStillRunning); });  // never hang
  const int ended = QApplication::exec();
  EXPECT_EQ(messages->lines, std::vector<std::string>{kQuestion});
  if (answer) {
    EXPECT_EQ(ended, 0) << "the session went on after the answer yes";
    EXPECT_FALSE(window.Form().Visible());
  } else {
    EXPECT_EQ(ended, kStillRunning);
    EXPECT_TRUE(host.isVisible());
    EXPECT_TRUE(window.Form().Visible());
    EXPECT_GT(ChangedRows(claims), 0);
  }
  // Hiding sends no close event, so the workbench is not asked a second time on the way out.
  host.hide();
}

INSTANTIATE_TEST_SUITE_P(Answers, UnsavedWorkHost, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) { return param.param ? "Yes" : "No"; });

// Two levels, three ways out and two answers give twelve cases. A new way out needs an entry for
// each level and answer, and a branch in the switch.
INSTANTIATE_TEST_SUITE_P(
    WaysOut, UnsavedWorkTest,
    testing::Values(UnsavedCase{"OtherBillYes", &kFirstLevel, WayOut::kOtherBill, true},
                    UnsavedCase{"OtherBillNo", &kFirstLevel, WayOut::kOtherBill, false},
                    UnsavedCase{"OtherPageYes", &kFirstLevel, WayOut::kOtherPage, true},
                    UnsavedCase{"OtherPageNo", &kFirstLevel, WayOut::kOtherPage, false},
                    UnsavedCase{"CloseYes", &kFirstLevel, WayOut::kClose, true},
                    UnsavedCase{"CloseNo", &kFirstLevel, WayOut::kClose, false},
                    UnsavedCase{"SecondLevelOtherBillYes", &kSecondLevel, WayOut::kOtherBill, true},
                    UnsavedCase{"SecondLevelOtherBillNo", &kSecondLevel, WayOut::kOtherBill, false},
                    UnsavedCase{"SecondLevelOtherPageYes", &kSecondLevel, WayOut::kOtherPage, true},
                    UnsavedCase{"SecondLevelOtherPageNo", &kSecondLevel, WayOut::kOtherPage, false},
                    UnsavedCase{"SecondLevelCloseYes", &kSecondLevel, WayOut::kClose, true},
                    UnsavedCase{"SecondLevelCloseNo", &kSecondLevel, WayOut::kClose, false}),
    [](const testing::TestParamInfo<UnsavedCase>& param) { return param.param.name; });

}  // namespace
}  // namespace desktop

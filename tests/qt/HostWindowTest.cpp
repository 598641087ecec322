// The host's main window: the module's menu entry, chosen with the mouse, opens the workbench.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "database/support/DemoDatabase.h"
#include "desktop/HostWindow.h"
#include "qt/support/ModuleWindow.h"
#include "widgetset/qt/WidgetPeer.h"

namespace desktop {
namespace {

// Follows a person's path through the host: a click on the menu bar's group, a click on its single
// entry, then the callback that builds the workbench. The window gets its texts from the module
// library's own description, and the callback stores the workbench in a local, so the test can see
// that it ran.
TEST(HostWindow, ItsMenuEntryOpensTheWorkbench) {
  dbtest::TempDir dir;
  const std::string url = "sqlite:" + dbtest::FreshDemoCopy(dir);
  ModuleHost probe(ModuleLibraryBeside(qttest::ExeDir()));
  // Declared before the host, whose callback refers to it: locals are destroyed in reverse order,
  // so the host goes first.
  std::unique_ptr<qttest::ModuleWindow> workbench;
  HostWindow host(probe.Info(), QStringLiteral("用户: 001"),
                  [&] { workbench = std::make_unique<qttest::ModuleWindow>(url); });
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

  QMenuBar* bar = host.menuBar();
  QAction* group = nullptr;
  for (QAction* action : bar->actions()) {
    if (action->text() == QStringLiteral("业务管理")) group = action;
  }
  ASSERT_NE(group, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(group).center());
  QMenu* menu = group->menu();
  ASSERT_TRUE(menu->isVisible());
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("参合门诊报销审核"));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(host.ModuleAction()).center());

  // The callback must have run by the time the click returns.
  ASSERT_NE(workbench, nullptr);
  EXPECT_TRUE(workbench->Form().Visible());
  EXPECT_EQ(workbench->Form().Caption(), "门诊统筹审核(个人)");
  QWidget* window = qtws::WidgetOf(&workbench->Form());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("门诊统筹审核(个人)"));
  host.hide();
}

}  // namespace
}  // namespace desktop

#include "desktop/HostWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include "platform/vcl/Forms.h"
#include "widgetset/qt/WidgetPeer.h"

namespace desktop {

HostWindow::HostWindow(const ModuleInfo& info, const QString& session, std::function<void()> openModule) {
  setWindowTitle(QStringLiteral("新型农村合作医疗管理系统"));
  resize(800, 120);
  QMenu* system = menuBar()->addMenu(QStringLiteral("系统(&F)"));
  QMenu* group = menuBar()->addMenu(QString::fromStdString(info.groupCaption));
  group->setObjectName(QString::fromStdString(info.groupKey));
  moduleAction_ = group->addAction(QString::fromStdString(info.functionCaption));
  moduleAction_->setObjectName(QString::fromStdString(info.functionKey));
  connect(moduleAction_, &QAction::triggered, this, [openModule = std::move(openModule)] { openModule(); });
  QAction* quit = system->addAction(QStringLiteral("退出(&X)"));
  connect(quit, &QAction::triggered, this, &QWidget::close);
  statusBar()->addWidget(new QLabel(session, this));
}

void HostWindow::closeEvent(QCloseEvent* event) {
  // The module's windows are top-level windows of their own: closing the host ends the session.
  // Each shown window is closed first as its own close box would (the workbench asks before
  // uncommitted changes are dropped); one that stays open keeps the session. A window closed here
  // is hidden, so quitting does not ask it a second time.
  vcl::TApplication* application = vcl::Application();
  for (int i = 0; i < application->ComponentCount(); ++i) {
    auto* form = dynamic_cast<vcl::TForm*>(application->Components(i));
    if (form == nullptr || !form->Visible()) continue;
    if (!form->Modal()) qtws::UserAction([form] { form->Close(); });
    if (form->Visible()) {  // a modal dialog is answered first
      event->ignore();
      return;
    }
  }
  QMainWindow::closeEvent(event);
  QApplication::quit();
}

}  // namespace desktop

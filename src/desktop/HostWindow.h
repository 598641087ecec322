#pragma once
// The host's main window: its menu carries the module's entry, its status bar the session.
#include <QMainWindow>

#include <functional>

#include "desktop/ModuleInfo.h"

class QAction;

namespace desktop {

class HostWindow : public QMainWindow {
  Q_OBJECT

 public:
  /// openModule runs when the module's menu entry is chosen.
  HostWindow(const ModuleInfo& info, const QString& session, std::function<void()> openModule);

  /// The module's entry under its group menu ("业务管理" > "参合门诊报销审核").
  QAction* ModuleAction() const { return moduleAction_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QAction* moduleAction_;
};

}  // namespace desktop

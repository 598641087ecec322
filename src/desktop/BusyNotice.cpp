#include "desktop/BusyNotice.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>

#include "database/BusyWait.h"

namespace desktop {

void ShowBusyWaits(std::shared_ptr<HostMessages> messages) {
  db::BusyWaitHandlers handlers;
  handlers.started = [messages] {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    messages->ShowWait(true, kBusyWaitText);
  };
  // Paint what needs painting; the command waits, so no click or key may start another one.
  handlers.waiting = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  handlers.ended = [messages] {
    messages->ShowWait(false, "");
    QApplication::restoreOverrideCursor();
  };
  db::SetBusyWaitHandlers(std::move(handlers));
}

void StopBusyWaits() { db::SetBusyWaitHandlers({}); }

}  // namespace desktop

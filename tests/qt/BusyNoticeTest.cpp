// While a DataCtl call waits for another program's lock the desktop shows its wait notice and the
// busy cursor, and takes both away when the call is over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "database/sqlite/SqliteConnection.h"
#include "database/support/DemoDatabase.h"
#include "desktop/BusyNotice.h"
#include "desktop/QtHostMessages.h"
#include "qt/support/RecordedMessages.h"

namespace {

using ::testing::ElementsAre;

/// Another program holds the write lock of a demo database; BeginTran through the DataCtl waits
/// until it lets go, a moment after the wait began, with `duringWait` run just before.
void BeginWhileLocked(const std::shared_ptr<desktop::HostMessages>& messages,
                      std::function<void()> duringWait) {
  dbtest::DemoDataCtl demo;
  db::SqliteConnection other(demo.path);
  other.Begin();
  desktop::ShowBusyWaits(messages);
  QTimer::singleShot(50, [&] {
    duringWait();
    other.Commit();
  });
  demo.data->BeginTran();
  demo.data->RollbackTran();
  desktop::StopBusyWaits();
}

TEST(BusyNotice, AWaitingCallShowsTheNoticeAndTheBusyCursorUntilItIsOver) {
  auto messages = std::make_shared<qttest::RecordedMessages>();
  bool busyCursor = false;
  BeginWhileLocked(messages, [&] {
    busyCursor = QApplication::overrideCursor() != nullptr &&
                 QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  });

  EXPECT_THAT(messages->lines,
              ElementsAre(std::string("ShowWait 1 ") + desktop::kBusyWaitText, "ShowWait 0 "));
  EXPECT_TRUE(busyCursor);  // and the window was painted meanwhile: the timer ran during the wait
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// On screen the notice is the host's wait window with the text, up while the call waits.
TEST(BusyNotice, TheDesktopsWaitWindowShowsTheTextWhileTheCallWaits) {
  auto messages = std::make_shared<desktop::QtHostMessages>();
  std::string shown;
  BeginWhileLocked(messages, [&] {
    if (auto* notice = qobject_cast<QLabel*>(messages->WaitNotice())) shown = notice->text().toStdString();
  });

  EXPECT_EQ(shown, desktop::kBusyWaitText);
  EXPECT_EQ(messages->WaitNotice(), nullptr);
}

}  // namespace

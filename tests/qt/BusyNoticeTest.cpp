// While a DataCtl call waits for another program's lock the desktop shows its wait notice and the
// busy cursor, and takes both away when the call is over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTimer>
#include <memory>
#include <string>

#include "database/sqlite/SqliteConnection.h"
#include "database/support/DemoDatabase.h"
#include "desktop/BusyNotice.h"
#include "desktop/QtHostMessages.h"
#include "qt/support/RecordedMessages.h"

namespace {

using ::testing::ElementsAre;

TEST(BusyNotice, AWaitingCommitShowsTheNoticeAndTheBusyCursorUntilItIsOver) {
  dbtest::DemoDataCtl demo;
  db::SqliteConnection other(demo.path);
  other.Begin();
  auto messages = std::make_shared<qttest::RecordedMessages>();
  desktop::ShowBusyWaits(messages);
  bool busyCursor = false;
  // The other program lets go after a moment, while the notice is up.
  QTimer::singleShot(50, [&] {
    busyCursor = QApplication::overrideCursor() != nullptr &&
                 QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    other.Commit();
  });

  demo.data->BeginTran();
  demo.data->CommitTran();
  desktop::StopBusyWaits();

  EXPECT_THAT(messages->lines,
              ElementsAre(std::string("ShowWait 1 ") + desktop::kBusyWaitText, "ShowWait 0 "));
  EXPECT_TRUE(busyCursor);  // and the window was painted meanwhile: the timer ran during the wait
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// On screen the notice is the host's wait window with the text, up while the call waits.
TEST(BusyNotice, TheDesktopsWaitWindowShowsTheTextWhileTheCallWaits) {
  dbtest::DemoDataCtl demo;
  db::SqliteConnection other(demo.path);
  other.Begin();
  auto messages = std::make_shared<desktop::QtHostMessages>();
  desktop::ShowBusyWaits(messages);
  std::string shown;
  QTimer::singleShot(50, [&] {
    if (auto* notice = qobject_cast<QLabel*>(messages->WaitNotice())) shown = notice->text().toStdString();
    other.Commit();
  });

  demo.data->BeginTran();
  demo.data->RollbackTran();
  desktop::StopBusyWaits();

  EXPECT_EQ(shown, desktop::kBusyWaitText);
  EXPECT_EQ(messages->WaitNotice(), nullptr);
}

}  // namespace

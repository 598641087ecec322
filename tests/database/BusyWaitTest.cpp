// A DataCtl call that waits for another connection's lock tells the program when the wait starts,
// while it lasts and when the call is over, so that the desktop can show its wait notice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/BusyWait.h"
#include "database/DataCtlImpl.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/support/DemoDatabase.h"

namespace {

using ::testing::ElementsAre;

struct Handlers {
  Handlers() {
    db::SetBusyWaitHandlers({[this] { events.push_back("started"); },
                             [this] {
                               if (events.back() != "waiting") events.push_back("waiting");
                               if (onWait) onWait();
                             },
                             [this] { events.push_back("ended"); }});
  }
  ~Handlers() { db::SetBusyWaitHandlers({}); }
  std::vector<std::string> events;
  std::function<void()> onWait;
};

TEST(BusyWait, ACallWaitingForAnotherConnectionsLockIsAnnouncedAndEndedOnce) {
  dbtest::DemoDataCtl demo;
  db::SqliteConnection other(demo.path);
  other.Begin();  // another program holds the write lock
  Handlers handlers;
  handlers.onWait = [&] {
    if (other.InTransaction()) other.Commit();  // ... and lets go while this call waits
  };

  demo.data->BeginTran();
  std::string sql = "update o_CbMzZdb set If_Modified='1' where BillCode='1001' and BillNo=1";
  demo.data->ExecSql(sql);
  demo.data->CommitTran();

  EXPECT_THAT(handlers.events, ElementsAre("started", "waiting", "ended"));
}

TEST(BusyWait, CallsThatDoNotWaitSayNothing) {
  dbtest::DemoDataCtl demo;
  Handlers handlers;
  demo.data->BeginTran();
  std::string sql = "select count(*) from o_CbMzZdb";
  demo.data->OpenSql(sql);
  demo.data->RollbackTran();
  EXPECT_TRUE(handlers.events.empty());
}

}  // namespace

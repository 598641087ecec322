// The activity log's lines from the database layer: failing statements with the engine's message and
// the statement, waits for another connection's lock, URLs without their passwords.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "database/ActivityLog.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/support/DemoDatabase.h"

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Collects the lines for the length of a test.
class CollectedLog {
 public:
  CollectedLog() {
    db::SetLogSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~CollectedLog() { db::SetLogSink({}); }
  CollectedLog(const CollectedLog&) = delete;
  CollectedLog& operator=(const CollectedLog&) = delete;
  std::vector<std::string> lines;
};

TEST(ActivityLog, AFailingStatementIsLoggedWithTheEngineMessageAndTheStatement) {
  dbtest::DemoDataCtl demo;
  CollectedLog log;
  std::string bad = "update o_CbMzBxDj set NoSuchColumn=1 where OrgCode='1001'";
  EXPECT_ANY_THROW(demo.data->ExecSql(bad));
  std::string query = "select UserCode from P_user";
  demo.data->OpenSql(query);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0], AllOf(HasSubstr("ExecSql failed: "), HasSubstr("NoSuchColumn"),
                                  HasSubstr("| statement: " + bad)));
}

TEST(ActivityLog, AWaitForAnotherConnectionsLockIsLogged) {
  dbtest::DemoDataCtl demo;
  db::SqliteConnection holder(demo.path);
  holder.Begin();
  CollectedLog log;
  std::thread release([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    holder.Commit();
  });
  demo.data->BeginTran();  // waits until the holder commits
  release.join();
  demo.data->RollbackTran();
  EXPECT_THAT(log.lines, ElementsAre(HasSubstr("database busy: waiting")));
}

TEST(ActivityLog, UrlsLoseTheirPasswords) {
  const std::pair<const char*, const char*> cases[] = {
      {"sqlite:/srv/quelvar.db", "sqlite:/srv/quelvar.db"},
      {"postgresql://audit:s3cret@db.office/quelvar", "postgresql://audit:***@db.office/quelvar"},
      {"postgresql://audit@/quelvar?host=/run/pg&password=s3cret&port=5432",
       "postgresql://audit@/quelvar?host=/run/pg&password=***&port=5432"},
      {"host=db dbname=quelvar password=s3cret user=audit", "host=db dbname=quelvar password=*** user=audit"},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(db::UrlForLog(url), shown) << url;
}

}  // namespace

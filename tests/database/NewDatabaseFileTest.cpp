// New database files: only existing files open, new ones appear whole and owner-only, and a run
// killed half-way leaves nothing a later start would take for a database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "database/DatabaseError.h"
#include "database/sqlite/NewDatabaseFile.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/support/DemoDatabase.h"

namespace {

namespace fs = std::filesystem;

unsigned Mode(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

std::vector<std::string> Names(const dbtest::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(dir.File("")))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(NewDatabaseFile, AMissingFileIsAnErrorAndStaysMissing) {
  dbtest::TempDir dir;
  const std::string path = dir.File("typo.db");
  try {
    db::OpenDataCtl("sqlite:" + path);
    FAIL() << "opened a missing file";
  } catch (const db::MissingDatabaseError& error) {
    EXPECT_EQ(error.Location(), path);
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(NewDatabaseFile, DatabaseAndItsWriteAheadLogAreTheOwnersOnly) {
  const mode_t saved = ::umask(022);  // the usual default, under which SQLite creates 0644 files
  dbtest::TempDir dir;
  const std::string path = dir.File("demo.db");
  db::CreateDemoDatabase(path);
  EXPECT_EQ(Mode(path), 0600u);
  auto data = db::OpenDataCtl("sqlite:" + path);
  std::string update = "update P_user set PyCode='X' where UserCode='001'";
  data->ExecSql(update);
  ASSERT_TRUE(fs::exists(path + "-wal"));
  EXPECT_EQ(Mode(path + "-wal"), 0600u);
  EXPECT_EQ(Mode(path + "-shm"), 0600u);
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"demo.db", "demo.db-shm", "demo.db-wal"}));
  ::umask(saved);
}

TEST(NewDatabaseFile, AFailingFillLeavesNothingAndAnExistingFileIsKept) {
  dbtest::TempDir dir;
  const std::string path = dir.File("new.db");
  EXPECT_THROW(db::WriteNewSqliteFile(path,
                                      [](db::SqliteConnection& c) {
                                        c.Execute("create table t (a int)");
                                        throw db::EngineError("disk full");
                                      }),
               db::EngineError);
  EXPECT_TRUE(Names(dir).empty());

  db::WriteNewSqliteFile(path, [](db::SqliteConnection& c) { c.Execute("create table t (a int)"); });
  EXPECT_THROW(db::WriteNewSqliteFile(path, [](db::SqliteConnection&) {}), db::EngineError);
  EXPECT_TRUE(db::SqliteConnection(path).DescribeTable("t").has_value());
  EXPECT_EQ(Names(dir), std::vector<std::string>{"new.db"});
}

TEST(NewDatabaseFile, AFirstStartKilledHalfWayLeavesNoDatabaseBehind) {
  dbtest::TempDir dir;
  const std::string path = dir.File("quelvar.db");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    db::CreateDemoDatabase(path, 200);  // long enough to be killed while it writes
    ::_exit(0);
  }
  // Kill it once its file has grown: the schema and part of the data are written.
  bool writing = false;
  for (int i = 0; i < 2000 && !writing; ++i) {
    for (const auto& name : Names(dir)) {
      std::error_code ignored;
      if (name.find(".part-") != std::string::npos && fs::file_size(dir.File(name), ignored) > 0)
        writing = true;
    }
    if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(writing);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the demo database was written before the kill";

  EXPECT_FALSE(fs::exists(path));
  db::CreateDemoDatabase(path);  // the next start
  auto data = db::OpenDataCtl("sqlite:" + path);
  std::string count = "select count(*) from P_user";
  EXPECT_EQ(data->OpenSql(count).rows.at(0).at(0).AsInteger(), 5);
}

}  // namespace

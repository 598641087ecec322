#pragma once
// Fresh demo databases for tests, on either engine. SQLite: the demo is generated once per test
// program and copied for each test into its own temporary folder, which is removed afterwards.
// PostgreSQL (the server of QUELVAR_TEST_PG_URL, which scripts/test starts): the demo is generated
// once per test program into a template database and each test gets its own copy, dropped afterwards,
// so that test programs and tests may run in parallel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/Connection.h"
#include "database/DataCtlImpl.h"
#include "database/demo/DemoData.h"
#include "database/postgres/PostgresAdmin.h"

namespace dbtest {

/// A temporary folder of its own, removed with everything in it at destruction.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quelvar-db-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

/// The path of a copy of the default demo database (generated once per process) inside dir.
inline std::string FreshDemoCopy(const TempDir& dir, const std::string& name = "demo.db") {
  static TempDir templateDir;
  static const std::string templatePath = [] {
    const std::string path = templateDir.File("template.db");
    db::CreateDemoDatabase(path);
    return path;
  }();
  const std::string copy = dir.File(name);
  std::filesystem::copy_file(templatePath, copy);
  return copy;
}

enum class Engine { kSqlite, kPostgres };

inline std::vector<Engine> AllEngines() { return {Engine::kSqlite, Engine::kPostgres}; }

/// For INSTANTIATE_TEST_SUITE_P: "Sqlite" / "Postgres".
inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::kSqlite ? "Sqlite" : "Postgres";
}

/// The URL of the test run's PostgreSQL server (its maintenance database), or empty.
inline std::string PostgresServerUrl() {
  const char* url = std::getenv("QUELVAR_TEST_PG_URL");
  return url ? url : "";
}

/// Whether the engine can run here. PostgreSQL without a server skips the test when run by hand, but
/// fails it under scripts/test (QUELVAR_TEST_PG_REQUIRED), where a missing server is a fault.
#define QUELVAR_REQUIRE_ENGINE(engine)                                                         \
  do {                                                                                         \
    if ((engine) == ::dbtest::Engine::kPostgres && ::dbtest::PostgresServerUrl().empty()) {    \
      if (std::getenv("QUELVAR_TEST_PG_REQUIRED")) FAIL() << "QUELVAR_TEST_PG_URL is not set"; \
      GTEST_SKIP() << "no PostgreSQL server (QUELVAR_TEST_PG_URL)";                            \
    }                                                                                          \
  } while (false)

/// Drops a server database at the end of a test or program, where a failure can only be ignored.
inline void DropQuietly(const std::string& url) {
  try {
    db::DropPostgresDatabase(url);
  } catch (const std::exception&) {
  }
}

/// A database of this test program on the test server: "quelvar_<pid>_<name>".
inline std::string PostgresTestUrl(const std::string& name) {
  return db::PostgresUrlWithDatabase(PostgresServerUrl(), "quelvar_" + std::to_string(getpid()) + "_" + name);
}

/// The demo template database of this test program, generated at the first call, dropped at exit.
inline const std::string& PostgresDemoTemplate() {
  struct Template {
    std::string url = PostgresTestUrl("template");
    Template() {
      db::DropPostgresDatabase(url);
      db::CreateDemoDatabaseAt(url, db::DemoOptions{});
    }
    ~Template() {
      DropQuietly(url);
    }
  };
  static Template demo;
  return demo.url;
}

/// A database of its own on the engine: a fresh copy of the demo, removed at destruction.
class DemoDatabase {
 public:
  explicit DemoDatabase(Engine engine = Engine::kSqlite) : engine_(engine) {
    if (engine == Engine::kSqlite) {
      dir_ = std::make_unique<TempDir>();
      path_ = FreshDemoCopy(*dir_);
      url_ = "sqlite:" + path_;
      return;
    }
    static std::atomic<int> counter{0};
    const std::string templateName = db::PostgresDatabaseName(PostgresDemoTemplate());
    url_ = PostgresTestUrl("db" + std::to_string(++counter));
    db::DropPostgresDatabase(url_);
    db::CopyPostgresDatabase(url_, templateName);
  }
  ~DemoDatabase() {
    if (engine_ == Engine::kPostgres) {
      DropQuietly(url_);
    }
  }
  DemoDatabase(const DemoDatabase&) = delete;
  DemoDatabase& operator=(const DemoDatabase&) = delete;

  Engine GetEngine() const { return engine_; }
  /// The URL for OpenDatabase / OpenDataCtl.
  const std::string& Url() const { return url_; }
  /// The SQLite file (empty on PostgreSQL).
  const std::string& Path() const { return path_; }

 private:
  Engine engine_;
  std::unique_ptr<TempDir> dir_;
  std::string path_;
  std::string url_;
};

using Rows = std::vector<std::vector<std::string>>;

/// Rows of a query on a connection of its own (the engine's SQL), each value as text, NULL as
/// "<null>".
inline Rows QueryTexts(const DemoDatabase& database, const std::string& sql) {
  const auto connection = db::OpenDatabase(database.Url());
  Rows out;
  for (const auto& row : connection->Query(sql).rows) {
    std::vector<std::string> texts;
    for (const auto& value : row) texts.push_back(value.IsNull() ? "<null>" : value.Text());
    out.push_back(texts);
  }
  return out;
}

/// Every user table of the database with its rows, in a stable order, to compare before and after.
inline std::map<std::string, Rows> Snapshot(const DemoDatabase& database) {
  const char* tablesSql = database.GetEngine() == Engine::kSqlite
                              ? "select name from sqlite_master where type='table' and name not like 'sqlite_%'"
                              : "select tablename from pg_tables where schemaname='public'";
  std::map<std::string, Rows> tables;
  for (const auto& t : QueryTexts(database, tablesSql)) {
    Rows rows = QueryTexts(database, "select * from \"" + t[0] + "\"");
    std::sort(rows.begin(), rows.end());
    tables[t[0]] = rows;
  }
  return tables;
}

/// A DataCtl on a fresh copy of the demo database. Connections must be closed before the database
/// is dropped: the members are destroyed in reverse order, data first.
struct DemoDataCtl {
  explicit DemoDataCtl(Engine engine = Engine::kSqlite) : database(engine) {}
  TempDir dir;  ///< a folder for the test's other files
  DemoDatabase database;
  std::string path = database.Path();
  std::shared_ptr<db::EngineDataCtl> data = db::OpenDataCtl(database.Url());
};

/// A test on a fresh demo database of each engine (TEST_P, INSTANTIATE with AllEngines()).
class EngineTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    QUELVAR_REQUIRE_ENGINE(GetParam());
    demo_ = std::make_unique<DemoDataCtl>(GetParam());
  }
  DemoDataCtl& Demo() { return *demo_; }
  db::EngineDataCtl& Data() { return *demo_->data; }

 private:
  std::unique_ptr<DemoDataCtl> demo_;
};

#define QUELVAR_ON_EVERY_ENGINE(Suite) \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(::dbtest::AllEngines()), ::dbtest::EngineName)

}  // namespace dbtest

#pragma once
// The engines a benchmark runs on: SQLite files in a scratch folder, and databases on the PostgreSQL
// server of QUELVAR_TEST_PG_URL (skipped with a message when it is not set). Each benchmark gets a
// database of its own, copied from the fixture's, and removes it afterwards.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/postgres/PostgresAdmin.h"
#include "database/support/DemoDatabase.h"

namespace benchdb {

using dbtest::Engine;

inline Engine EngineOf(const benchmark::State& state, int argument = 0) {
  return state.range(argument) == 0 ? Engine::kSqlite : Engine::kPostgres;
}

/// False (and the benchmark marked skipped) when the engine has no server here.
inline bool EngineAvailable(benchmark::State& state, Engine engine) {
  if (engine == Engine::kPostgres && dbtest::PostgresServerUrl().empty()) {
    state.SkipWithError("no PostgreSQL server (set QUELVAR_TEST_PG_URL)");
    return false;
  }
  return true;
}

/// A database URL of this benchmark program: a file in `dir`, or a database on the server.
inline std::string NewDatabaseUrl(Engine engine, const dbtest::TempDir& dir, const std::string& name) {
  if (engine == Engine::kSqlite) return "sqlite:" + dir.File(name + ".db");
  const std::string url = dbtest::PostgresTestUrl("bench_" + name);
  db::DropPostgresDatabase(url);
  return url;
}

/// A copy of a fixture database for one benchmark, removed at destruction (close its connections first).
class DatabaseCopy {
 public:
  DatabaseCopy(Engine engine, const std::string& fixtureUrl) : engine_(engine) {
    static std::atomic<int> counter{0};
    const std::string name = "copy" + std::to_string(++counter);
    url_ = NewDatabaseUrl(engine, dir_, name);
    if (engine == Engine::kSqlite) {
      std::filesystem::copy_file(fixtureUrl.substr(7), url_.substr(7));
    } else {
      db::CopyPostgresDatabase(url_, db::PostgresDatabaseName(fixtureUrl));
    }
  }
  ~DatabaseCopy() {
    if (engine_ == Engine::kPostgres) {
      dbtest::DropQuietly(url_);
    }
  }
  DatabaseCopy(const DatabaseCopy&) = delete;
  DatabaseCopy& operator=(const DatabaseCopy&) = delete;
  const std::string& Url() const { return url_; }

 private:
  Engine engine_;
  dbtest::TempDir dir_;
  std::string url_;
};

/// Drops a fixture's server database when the program ends.
struct DropAtExit {
  std::string url;
  ~DropAtExit() {
    if (!db::IsPostgresUrl(url)) return;
    dbtest::DropQuietly(url);
  }
};

}  // namespace benchdb

// Loading the workbench's lists against the raw floor: the same SELECTs, translated, stepped through
// sqlite3 with every column read as text. Two sizes each, to show how the cost grows:
//   bill lists: the show step (both pending lists and the history list) over 1,000 bills under 50
//               institutions and 10,000 bills under 500;
//   claim list: choosing a bill of 500 and of 5,000 claims on the first-level page.
// Each on SQLite (second argument 0) and on PostgreSQL (1, the server of QUELVAR_TEST_PG_URL, against
// libpq with the statement prepared and every value read as text).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/Session.h"
#include "database/postgres/PostgresAdmin.h"
#include "database/postgres/PostgresConnection.h"
#include "support/LoadDatabase.h"
#include "database/sqlite/SqliteConnection.h"
#include "workbench/support/ExpectedStatements.h"
#include "workbench/support/Workbench.h"

namespace {

using benchdb::Database;
using benchdb::Engine;

/// Steps a T-SQL SELECT, translated once, through sqlite3, reading every column as text.
class RawSqliteFloor {
 public:
  RawSqliteFloor(const std::string& path, const std::string& tsql) : connection_(path) {
    db::Session session(connection_);
    sql_ = session.Translate(tsql).sql;
  }
  int Run() {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(connection_.Handle(), sql_.c_str(), static_cast<int>(sql_.size()), &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(stmt); ++i)
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
      ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
  }

 private:
  db::SqliteConnection connection_;
  std::string sql_;
};

/// The same through libpq: the translated SELECT prepared once, executed, every value read as text.
class RawPostgresFloor {
 public:
  RawPostgresFloor(const std::string& url, const std::string& tsql)
      : connection_(db::PostgresConninfo(url)), name_("floor" + std::to_string(++count_)) {
    db::Session session(connection_);
    const std::string sql = session.Translate(tsql).sql;
    PGresult* r = PQprepare(connection_.Handle(), name_.c_str(), sql.c_str(), 0, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) throw std::runtime_error(PQerrorMessage(connection_.Handle()));
  }
  int Run() {
    PGresult* r = PQexecPrepared(connection_.Handle(), name_.c_str(), 0, nullptr, nullptr, nullptr, 0);
    const int rows = PQntuples(r), columns = PQnfields(r);
    for (int row = 0; row < rows; ++row) {
      for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(PQgetvalue(r, row, i));
    }
    PQclear(r);
    return rows;
  }

 private:
  db::PostgresConnection connection_;
  std::string name_;
  static inline int count_ = 0;
};

/// The floor of the engine.
class RawFloor {
 public:
  RawFloor(const benchdb::LoadDatabase& database, const std::string& tsql) {
    if (database.path.empty()) {
      postgres_ = std::make_unique<RawPostgresFloor>(database.url, tsql);
    } else {
      sqlite_ = std::make_unique<RawSqliteFloor>(database.path, tsql);
    }
  }
  int Run() { return sqlite_ ? sqlite_->Run() : postgres_->Run(); }

 private:
  std::unique_ptr<RawSqliteFloor> sqlite_;
  std::unique_ptr<RawPostgresFloor> postgres_;
};

/// A workbench window on the database, logged in as a user of every institution.
struct Bench {
  explicit Bench(const std::string& url) : data(db::OpenDataCtl(url)) {
    wbtest::StandardContext(host);
    ole::RegisterProgId(host::kDataCtlProgId, [d = data] { return d; });
    window = wbtest::CreateWorkbench("1");
  }
  std::shared_ptr<db::EngineDataCtl> data;
  hosttest::RecordingHost host;
  std::unique_ptr<TFrmMzCheck> window;
};

void BM_BillListsFloor(benchmark::State& state) {
  const Engine engine = benchdb::EngineOf(state, 1);
  if (!benchdb::EngineAvailable(state, engine)) return;
  const auto& database = Database(static_cast<int>(state.range(0)), 10, engine);
  RawFloor pending(database, wbtest::kPendingBillsAll);
  RawFloor history(database, wbtest::kHistoryBillsAll);
  int rows = 0;
  for (auto _ : state) rows = pending.Run() + pending.Run() + history.Run();
  state.counters["rows"] = rows;
}

void BM_BillListsShowStep(benchmark::State& state) {
  const Engine engine = benchdb::EngineOf(state, 1);
  if (!benchdb::EngineAvailable(state, engine)) return;
  Bench bench(Database(static_cast<int>(state.range(0)), 10, engine).url);
  for (auto _ : state) {
    bench.window->Show();
    bench.window->Hide();
    bench.host.log.Clear();
  }
  state.counters["bills"] = bench.window->TLstXzqh->AbsoluteCount() - bench.window->TLstXzqh->Count();
}

void BM_ClaimListFloor(benchmark::State& state) {
  const Engine engine = benchdb::EngineOf(state, 1);
  if (!benchdb::EngineAvailable(state, engine)) return;
  RawFloor claims(Database(100, static_cast<int>(state.range(0)), engine), wbtest::kFirstLevelClaimHead + "9999' and a.BillNo='1' order by a.InputDate");
  int rows = 0;
  for (auto _ : state) rows = claims.Run();
  state.counters["rows"] = rows;
}

void BM_ClaimListChoose(benchmark::State& state) {
  const Engine engine = benchdb::EngineOf(state, 1);
  if (!benchdb::EngineAvailable(state, engine)) return;
  Bench bench(Database(100, static_cast<int>(state.range(0)), engine).url);
  bench.window->Show();
  dx::TdxTreeListNode* bill = wbtest::BillNode(*bench.window->TLstXzqh, "9999", "1");
  if (bill == nullptr) throw std::runtime_error("no bill 9999/1");
  for (auto _ : state) bench.window->TLstXzqhChangeNode(bench.window->TLstXzqh, nullptr, bill);
  state.counters["claims"] = bench.window->DTLCheckOne->Count();
}

// Arguments: the size, then the engine (0 SQLite, 1 PostgreSQL).
BENCHMARK(BM_BillListsFloor)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillListsShowStep)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClaimListFloor)->ArgsProduct({{500, 5000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClaimListChoose)->ArgsProduct({{500, 5000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

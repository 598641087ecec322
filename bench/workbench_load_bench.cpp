// Loading the workbench's lists against the raw floor: the same SELECTs, translated, stepped through
// sqlite3 with every column read as text. Two sizes each, to show how the cost grows:
//   bill lists: the show step (both pending lists and the history list) over 1,000 bills under 50
//               institutions and 10,000 bills under 500;
//   claim list: choosing a bill of 500 and of 5,000 claims on the first-level page.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/Session.h"
#include "support/LoadDatabase.h"
#include "database/sqlite/SqliteConnection.h"
#include "workbench/support/ExpectedStatements.h"
#include "workbench/support/Workbench.h"

namespace {

using benchdb::Database;

/// Steps a T-SQL SELECT, translated once, through sqlite3, reading every column as text.
class RawFloor {
 public:
  RawFloor(const std::string& path, const std::string& tsql) : connection_(path) {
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

/// A workbench window on the database, logged in as a user of every institution.
struct Bench {
  explicit Bench(const std::string& path) : data(db::OpenDataCtl("sqlite:" + path)) {
    wbtest::StandardContext(host);
    ole::RegisterProgId(host::kDataCtlProgId, [d = data] { return d; });
    window = wbtest::CreateWorkbench("1");
  }
  std::shared_ptr<db::EngineDataCtl> data;
  hosttest::RecordingHost host;
  std::unique_ptr<TFrmMzCheck> window;
};

void BM_BillListsFloor(benchmark::State& state) {
  const std::string& path = Database(static_cast<int>(state.range(0)), 10).path;
  RawFloor pending(path, wbtest::kPendingBillsAll);
  RawFloor history(path, wbtest::kHistoryBillsAll);
  int rows = 0;
  for (auto _ : state) rows = pending.Run() + pending.Run() + history.Run();
  state.counters["rows"] = rows;
}

void BM_BillListsShowStep(benchmark::State& state) {
  Bench bench(Database(static_cast<int>(state.range(0)), 10).path);
  for (auto _ : state) {
    bench.window->Show();
    bench.window->Hide();
    bench.host.log.Clear();
  }
  state.counters["bills"] = bench.window->TLstXzqh->AbsoluteCount() - bench.window->TLstXzqh->Count();
}

void BM_ClaimListFloor(benchmark::State& state) {
  const std::string& path = Database(100, static_cast<int>(state.range(0))).path;
  RawFloor claims(path, wbtest::kFirstLevelClaimHead + "9999' and a.BillNo='1' order by a.InputDate");
  int rows = 0;
  for (auto _ : state) rows = claims.Run();
  state.counters["rows"] = rows;
}

void BM_ClaimListChoose(benchmark::State& state) {
  Bench bench(Database(100, static_cast<int>(state.range(0))).path);
  bench.window->Show();
  dx::TdxTreeListNode* bill = wbtest::BillNode(*bench.window->TLstXzqh, "9999", "1");
  if (bill == nullptr) throw std::runtime_error("no bill 9999/1");
  for (auto _ : state) bench.window->TLstXzqhChangeNode(bench.window->TLstXzqh, nullptr, bill);
  state.counters["claims"] = bench.window->DTLCheckOne->Count();
}

BENCHMARK(BM_BillListsFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillListsShowStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClaimListFloor)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClaimListChoose)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

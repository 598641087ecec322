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
#include "database/sqlite/SqliteConnection.h"
#include "workbench/support/ExpectedStatements.h"
#include "workbench/support/Workbench.h"

namespace {

/// "2024-03-dd hh:00:00" for the n-th day of a 28-day cycle.
std::string March(int n, const char* hour) {
  const int day = 1 + n % 28;
  return std::string("2024-03-") + (day < 10 ? "0" : "") + std::to_string(day) + " " + hour + ":00:00";
}

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error != nullptr ? error : "sqlite3_exec failed";
    sqlite3_free(error);
    throw std::runtime_error(message + ": " + sql);
  }
}

/// A demo database whose pending bills are replaced: `bills` bills spread over `institutions`
/// institutions with one claim each, and one bill "9999"/1 of `claims` claims.
struct LoadDatabase {
  LoadDatabase(int bills, int institutions, int claims) {
    db::DemoOptions options;
    options.bills = 3;
    options.claimsPerBill = 2;
    options.itemsPerClaim = 1;
    db::CreateDemoDatabase(path, options);
    db::SqliteConnection connection(path);
    sqlite3* db = connection.Handle();
    Exec(db, "begin");
    Exec(db, "delete from o_CbMzTcGrDjZb");
    Exec(db, "delete from o_CbMzBxDj");
    Exec(db, "delete from o_CbMzZdb");
    std::vector<std::string> cards;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "select CoopMedCode from p_CbNhZhXx", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
      cards.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);

    int diag = 0;
    auto claim = [&](const std::string& code, int no, int day) {
      ++diag;
      Exec(db,
           "insert into o_CbMzBxDj "
           "(OrgCode,CoopMedCode,IDNo,DiagNo,BillCode,BillNo,PatientName,sex,Age,AgeUnit,"
           "InDate,TotalFee,FreeFee,IllCode,IllName,DoctorName,InputDate,HospitalCode,HospitalName,MzFlag,"
           "CheckerCode1,CheckOneFee) values ('" +
               code + "','" + cards[static_cast<std::size_t>(diag) % cards.size()] + "',1," +
               std::to_string(diag) + ",'" + code + "'," + std::to_string(no) + ",'王建国','男',45,'岁','" +
               March(day, "09") +
               "',86.5,43.25,'J06.903',"
               "'急性上呼吸道感染','李医生','" +
               March(day, "10") + "','" + code + "','城关镇卫生院','2'," +
               (diag % 3 == 0 ? "'001',43.25" : "null,null") + ")");
    };
    for (int b = 0; b < bills; ++b) {
      const std::string code = std::to_string(5000 + b % institutions);
      const int no = b / institutions + 1;
      Exec(db, "insert into o_CbMzZdb (BillCode,BillNo,BillName,WriteDate,CheckStatus) values ('" + code +
                   "'," + std::to_string(no) + ",'第" + code + "卫生室','" + March(no, "16") + "','2')");
      claim(code, no, b);
    }
    Exec(db,
         "insert into o_CbMzZdb (BillCode,BillNo,BillName,WriteDate,CheckStatus) values "
         "('9999',1,'县人民医院门诊部','2024-03-01 16:00:00','2')");
    for (int c = 0; c < claims; ++c) claim("9999", 1, c);
    Exec(db, "commit");
  }

  dbtest::TempDir dir;
  std::string path = dir.File("load.db");
};

LoadDatabase& Database(int bills, int claims) {
  static std::map<std::pair<int, int>, std::unique_ptr<LoadDatabase>> databases;
  auto& slot = databases[{bills, claims}];
  if (!slot) slot = std::make_unique<LoadDatabase>(bills, bills / 20, claims);
  return *slot;
}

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

// A first-level audit commit of 5,000 changed claims of one bill: the workbench's commit through the
// real DataCtl (work rows as T-SQL text, translation, the procedure, the header) against the floor of
// the same rows inserted into a temporary table with one prepared statement and applied with one
// UPDATE, in sqlite3 (libpq) directly, on copies of the same demo database, on SQLite (argument 0)
// and on PostgreSQL (argument 1, the server of QUELVAR_TEST_PG_URL).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/DataCtlImpl.h"
#include "database/demo/DemoData.h"
#include "database/postgres/PostgresConnection.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/support/DemoDatabase.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "support/BenchEngines.h"
#include "workbench/AuditCommit.h"

namespace {

constexpr int kClaims = 5000;

struct ClaimKey {
  std::string org, card, fee;
  std::int64_t diagNo, idNo;
};

/// A demo database with one pending bill of 5,000 claims in first-level audit, and its claims.
struct Fixture {
  dbtest::TempDir dir;
  std::string url;
  std::string path;  // of the SQLite file
  benchdb::DropAtExit drop;
  std::string billCode;
  std::int64_t billNo = 0;
  std::vector<ClaimKey> claims;

  explicit Fixture(benchdb::Engine engine) : url(benchdb::NewDatabaseUrl(engine, dir, "commit")) {
    if (engine == benchdb::Engine::kSqlite) path = url.substr(7);
    drop.url = url;
    db::DemoOptions options;
    options.bills = 3;  // one bill in each state
    options.claimsPerBill = kClaims;
    options.itemsPerClaim = 1;
    db::CreateDemoDatabaseAt(url, options);
    const auto owned = db::OpenDatabase(url);
    db::Connection& connection = *owned;
    auto bill = connection.Query("select BillCode, BillNo from o_CbMzZdb where CheckStatus='2' limit 1");
    if (bill.rows.empty()) throw std::runtime_error("the demo has no bill in first-level audit");
    billCode = bill.rows[0][0].Text();
    billNo = bill.rows[0][1].AsInteger();
    auto rows = connection.Query(
        "select OrgCode, CoopMedCode, IDNo, DiagNo, FreeFee from o_CbMzBxDj where BillCode='" + billCode +
        "' and BillNo=" + std::to_string(billNo) + " order by InputDate");
    for (const auto& r : rows.rows) {
      claims.push_back({r[0].Text(), r[1].Text(), r[4].Text(), r[3].AsInteger(), r[2].AsInteger()});
    }
  }
};
Fixture& Shared(benchdb::Engine engine) {
  if (engine == benchdb::Engine::kSqlite) {
    static Fixture sqlite(engine);
    return sqlite;
  }
  static Fixture postgres(engine);
  return postgres;
}

void Check(int rc, sqlite3* db, int expected = SQLITE_OK) {
  if (rc != expected) throw std::runtime_error(sqlite3_errmsg(db));
}

/// The floors' work table: the first-level audit of every claim, one prepared INSERT stepped per claim.
void FillWorkTable(sqlite3* db, const std::vector<ClaimKey>& claims) {
  Check(sqlite3_exec(db,
                     "CREATE TEMP TABLE w (OrgCode text, DiagNo integer, CoopMedCode text, IDNo integer, "
                     "CheckOneFee numeric, CheckRemark1 text, CheckerCode1 text, CheckerName1 text)",
                     nullptr, nullptr, nullptr),
        db);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO w VALUES (?,?,?,?,?,?,?,?)", -1, &insert, nullptr), db);
  for (const ClaimKey& c : claims) {
    sqlite3_bind_text(insert, 1, c.org.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(insert, 2, c.diagNo);
    sqlite3_bind_text(insert, 3, c.card.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(insert, 4, c.idNo);
    sqlite3_bind_double(insert, 5, vcl::StrToFloat(c.fee));
    sqlite3_bind_text(insert, 6, "同意", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 7, "001", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 8, "张三", -1, SQLITE_STATIC);
    Check(sqlite3_step(insert), db, SQLITE_DONE);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
}

/// Floor: temporary table, one prepared INSERT stepped per claim, one UPDATE of the claims, commit. The
/// stamp has milliseconds as the commit's own has: with a one-second stamp every run after the first
/// in the same second would write pages identical to the stored ones, and SQLite would write nothing.
void BM_RawSqliteFirstLevelApply(benchmark::State& state) {
  const Fixture& f = Shared(benchdb::Engine::kSqlite);
  dbtest::TempDir dir;
  const std::string copy = dir.File("raw.db");
  std::filesystem::copy_file(f.path, copy);
  db::SqliteConnection connection(copy);
  sqlite3* db = connection.Handle();
  const std::string apply =
      "UPDATE o_CbMzBxDj SET CheckerCode1=w.CheckerCode1, CheckerName1=w.CheckerName1, "
      "CheckOneFee=w.CheckOneFee, "
      "CheckRemark1=w.CheckRemark1, CheckDate1=strftime('%Y-%m-%d %H:%M:%f','now') FROM w WHERE "
      "o_CbMzBxDj.OrgCode=w.OrgCode AND "
      "o_CbMzBxDj.DiagNo=w.DiagNo AND o_CbMzBxDj.CoopMedCode=w.CoopMedCode AND o_CbMzBxDj.IDNo=w.IDNo";
  for (auto _ : state) {
    Check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    FillWorkTable(db, f.claims);
    Check(sqlite3_exec(db, apply.c_str(), nullptr, nullptr, nullptr), db);
    Check(sqlite3_exec(db, "DROP TABLE w", nullptr, nullptr, nullptr), db);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  }
  state.SetItemsProcessed(state.iterations() * kClaims);
}

/// Steps a query through all its rows, reading every column as text, as a record set would.
void StepAll(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), db);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(stmt); ++i)
      benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
  }
  sqlite3_finalize(stmt);
}

/// Floor of the whole commit as it is sent today: besides the work rows and the UPDATE, the bill
/// header's row lock, the read of every claim's audit cells that the check compares, the trail rows
/// taken from the work table, the procedure's refusal check, the query for claims still pending and
/// the header set from the stored claims' sum; in sqlite3 directly, each text prepared once a run.
void BM_RawSqliteFirstLevelCommitAll(benchmark::State& state) {
  const Fixture& f = Shared(benchdb::Engine::kSqlite);
  dbtest::TempDir dir;
  const std::string copy = dir.File("raw-all.db");
  std::filesystem::copy_file(f.path, copy);
  db::SqliteConnection connection(copy);
  sqlite3* db = connection.Handle();
  const std::string bill = "BillCode='" + f.billCode + "' AND BillNo=" + std::to_string(f.billNo);
  const std::string apply =
      "UPDATE o_CbMzBxDj SET CheckerCode1=w.CheckerCode1, CheckerName1=w.CheckerName1, "
      "CheckOneFee=w.CheckOneFee, "
      "CheckRemark1=w.CheckRemark1, CheckDate1=strftime('%Y-%m-%d %H:%M:%f','now') FROM w WHERE "
      "o_CbMzBxDj.OrgCode=w.OrgCode AND "
      "o_CbMzBxDj.DiagNo=w.DiagNo AND o_CbMzBxDj.CoopMedCode=w.CoopMedCode AND o_CbMzBxDj.IDNo=w.IDNo";
  for (auto _ : state) {
    Check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    Check(sqlite3_exec(db, ("UPDATE o_CbMzZdb SET CheckStatus=CheckStatus WHERE " + bill).c_str(), nullptr,
                       nullptr, nullptr),
          db);
    StepAll(
        db,
        "SELECT "
        "a.OrgCode,a.CoopMedCode,a.IDNo,a.DiagNo,a.CheckerCode1,a.CheckerName1,a.CheckDate1,a.CheckerCode,"
        "b.CheckStatus FROM o_CbMzBxDj a, o_CbMzZdb b WHERE a.BillCode=b.BillCode AND a.BillNo=b.BillNo AND "
        "b.BillCode='" +
            f.billCode + "' AND b.BillNo=" + std::to_string(f.billNo));
    FillWorkTable(db, f.claims);
    Check(sqlite3_exec(
              db,
              "INSERT INTO l_AuditTrail (LogTime,UserCode,UserName,Action,BillCode,BillNo,OrgCode,"
              "CoopMedCode,IDNo,DiagNo,FeeNo,OldFee,NewFee,OldRemark,NewRemark) SELECT "
              "strftime('%Y-%m-%d %H:%M:%f','now'),'001','张三','一级审核',b.BillCode,b.BillNo,b.OrgCode,"
              "b.CoopMedCode,b.IDNo,b.DiagNo,NULL,b.CheckOneFee,w.CheckOneFee,b.CheckRemark1,"
              "w.CheckRemark1 FROM w, o_CbMzBxDj b WHERE b.OrgCode=w.OrgCode AND b.CoopMedCode=w.CoopMedCode "
              "AND b.IDNo=w.IDNo AND b.DiagNo=w.DiagNo",
              nullptr, nullptr, nullptr),
          db);
    StepAll(db,
            "SELECT count(*) FROM w LEFT JOIN o_CbMzBxDj b ON b.OrgCode=w.OrgCode AND "
            "b.CoopMedCode=w.CoopMedCode "
            "AND b.IDNo=w.IDNo AND b.DiagNo=w.DiagNo WHERE b.OrgCode IS NULL OR b.CheckerCode IS NOT NULL");
    Check(sqlite3_exec(db, apply.c_str(), nullptr, nullptr, nullptr), db);
    Check(sqlite3_exec(db, "DROP TABLE w", nullptr, nullptr, nullptr), db);
    StepAll(db, "SELECT CoopMedCode FROM o_CbMzBxDj WHERE CheckerCode1 IS NULL AND " + bill);
    Check(sqlite3_exec(
              db,
              ("UPDATE o_CbMzZdb SET CheckFee1=(SELECT sum(ifnull(CheckOneFee,0)) FROM o_CbMzBxDj WHERE " +
               bill + "),CheckStatus='3' WHERE " + bill)
                  .c_str(),
              nullptr, nullptr, nullptr),
          db);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  }
  state.SetItemsProcessed(state.iterations() * kClaims);
}

void PgCheck(PGresult* result, PGconn* connection) {
  const ExecStatusType status = PQresultStatus(result);
  PQclear(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error(PQerrorMessage(connection));
}

/// Floor on PostgreSQL: the same with libpq: a temporary table, one prepared INSERT executed per
/// claim, one UPDATE of the claims, commit; one round trip per row, as the module's path has.
void BM_RawPostgresFirstLevelApply(benchmark::State& state) {
  if (!benchdb::EngineAvailable(state, benchdb::Engine::kPostgres)) return;
  const Fixture& f = Shared(benchdb::Engine::kPostgres);
  benchdb::DatabaseCopy copy(benchdb::Engine::kPostgres, f.url);
  {
    db::PostgresConnection connection(db::PostgresConninfo(copy.Url()), false);
    PGconn* pg = connection.Handle();
    const char* apply =
        "UPDATE o_cbmzbxdj SET checkercode1=w.checkercode1, checkername1=w.checkername1, "
        "checkonefee=w.checkonefee, checkremark1=w.checkremark1, checkdate1=statement_timestamp() FROM w "
        "WHERE o_cbmzbxdj.orgcode=w.orgcode AND o_cbmzbxdj.diagno=w.diagno AND "
        "o_cbmzbxdj.coopmedcode=w.coopmedcode AND o_cbmzbxdj.idno=w.idno";
    for (auto _ : state) {
      PgCheck(PQexec(pg, "BEGIN"), pg);
      PgCheck(
          PQexec(pg,
                 "CREATE TEMP TABLE w (orgcode varchar(12), diagno integer, coopmedcode varchar(12), idno "
                 "integer, checkonefee numeric(8,2), checkremark1 varchar(60), checkercode1 varchar(12), "
                 "checkername1 varchar(20))"),
          pg);
      PgCheck(PQprepare(pg, "w_insert", "INSERT INTO w VALUES ($1,$2,$3,$4,$5,$6,$7,$8)", 8, nullptr), pg);
      for (const ClaimKey& c : f.claims) {
        const std::string diagNo = std::to_string(c.diagNo), idNo = std::to_string(c.idNo);
        const char* values[] = {c.org.c_str(), diagNo.c_str(), c.card.c_str(), idNo.c_str(),
                                c.fee.c_str(), "同意",         "001",          "张三"};
        PgCheck(PQexecPrepared(pg, "w_insert", 8, values, nullptr, nullptr, 0), pg);
      }
      PgCheck(PQexec(pg, apply), pg);
      PgCheck(PQexec(pg, "DROP TABLE w"), pg);
      PgCheck(PQexec(pg, "DEALLOCATE w_insert"), pg);
      PgCheck(PQexec(pg, "COMMIT"), pg);
    }
  }
  state.SetItemsProcessed(state.iterations() * kClaims);
}

/// Our path: the first-level commit of a list whose 5,000 rows were all ticked, through DataCtl.
void BM_FirstLevelCommit(benchmark::State& state) {
  const benchdb::Engine engine = benchdb::EngineOf(state);
  if (!benchdb::EngineAvailable(state, engine)) return;
  const Fixture& f = Shared(engine);
  benchdb::DatabaseCopy copy(engine, f.url);
  auto data = db::OpenDataCtl(copy.Url());

  vcl::TForm form(nullptr);
  auto* claims = new dx::TdxTreeList(&form);
  claims->SetName("DTLCheckOne");
  for (const char* field :
       {"OrgCode", "DiagNo", "CoopMedCode", "IDNo", "Choice", "ChoiceOld", "Bj", "CheckOneFee",
        "CheckRemark1", "CheckerCode1", "CheckerName1", "CheckDate1", "CheckerCode"}) {
    claims->CreateColumn<dx::TdxTreeListColumn>()->SetName(std::string("DTLCheckOne_") + field);
  }
  // The audit cells the commit's check compares, as a reload after the previous commit shows them.
  auto syncAudit = [&] {
    std::string sql =
        "select DiagNo,CheckerCode1,CheckerName1,CheckDate1,CheckerCode from o_CbMzBxDj where "
        "BillCode='" +
        f.billCode + "' and BillNo=" + std::to_string(f.billNo);
    std::map<std::string, std::vector<vcl::Variant>> stored;
    for (auto& row : data->OpenSql(sql).rows) stored[row[0].Text()] = row;
    for (int i = 0; i < claims->Count(); ++i) {
      const auto& row = stored.at(claims->Items(i)->Values(1));
      for (int c = 0; c < 4; ++c) claims->Items(i)->SetValues(9 + c, row[1 + c].Text());
    }
  };
  for (const ClaimKey& c : f.claims) {
    dx::TdxTreeListNode* row = claims->Add();
    const std::vector<std::string> values{
        c.org, std::to_string(c.diagNo), c.card, std::to_string(c.idNo), "Y", "N", "1", c.fee, " 同意 "};
    for (int i = 0; i < static_cast<int>(values.size()); ++i) row->SetValues(i, values[i]);
  }
  auto* bills = new dx::TdxTreeList(&form);
  bills->SetName("TLstXzqh");
  bills->CreateColumn<dx::TdxTreeListColumn>()->SetName("TLstXzqh_BillNo");
  bills->CreateColumn<dx::TdxTreeListColumn>()->SetName("TLstXzqh_BillCode");
  dx::TdxTreeListNode* bill = bills->Add();
  bill->SetValues(0, std::to_string(f.billNo));
  bill->SetValues(1, f.billCode);
  bills->SetFocusedNode(bill);
  auto* code = new vcl::TEdit(&form);
  auto* name = new vcl::TEdit(&form);
  code->SetText("001");
  name->SetText("张三");
  auto* pending = new vcl::TClientDataSet(&form);

  /// Keeps the last message of each kind.
  struct Messages final : host::FuncStorage {
    std::string last, alert;
    std::string CustomParam(const std::string&) override { return {}; }
    std::string Userid() override { return "001"; }
    std::string Username() override { return "张三"; }
    std::string rightparam() override { return {}; }
    void Alert(const std::string& text) override { alert = text; }
    void ShowHint(const std::string& text) override { last = text; }
    int Confirm(const std::string&) override { return 1; }
    void ShowWait(int, const std::string&) override {}
    std::string HelpFile() override { return {}; }
    void OpenHelp(const std::string&, const std::string&) override {}
    std::string GetSRM() override { return {}; }
  } messages;
  const std::string userId = "001", userName = "张三";
  AuditCommitWindow window{*claims, *bills, *code,    *name, *pending, messages,
                           *data,   userId, userName, {},    {}};

  syncAudit();
  for (auto _ : state) {
    RunAuditCommit(kFirstLevelAudit, window);
    benchmark::DoNotOptimize(messages.last);
    state.PauseTiming();
    syncAudit();
    state.ResumeTiming();
  }
  if (!messages.alert.empty()) state.SkipWithError(("the commit failed: " + messages.alert).c_str());
  state.SetItemsProcessed(state.iterations() * kClaims);
  data.reset();  // before the copy is dropped
}

/// Where the time goes: the work table and its 5,000 rows alone through DataCtl, rolled back.
void BM_WorkRowsThroughDataCtl(benchmark::State& state) {
  const benchdb::Engine engine = benchdb::EngineOf(state);
  if (!benchdb::EngineAvailable(state, engine)) return;
  const Fixture& f = Shared(engine);
  benchdb::DatabaseCopy copy(engine, f.url);
  auto data = db::OpenDataCtl(copy.Url());
  std::vector<std::string> rows;
  for (const ClaimKey& c : f.claims) {
    rows.push_back(
        "insert into #O_CheckOne_Mz (OrgCode,DiagNo,CoopMedCode,IDNo,CheckOneFee,CheckRemark1,CheckerCode1,"
        "CheckerName1) values('" +
        c.org + "'," + std::to_string(c.diagNo) + ",'" + c.card + "'," + std::to_string(c.idNo) + "," +
        c.fee + ",'同意','001','张三')");
  }
  for (auto _ : state) {
    data->BeginTran();
    std::string create = kFirstLevelAudit.createTable;
    data->ExecSql(create);
    for (std::string row : rows) data->ExecSql(row);
    data->RollbackTran();
  }
  state.SetItemsProcessed(state.iterations() * kClaims);
  data.reset();
}

// Argument: 0 SQLite, 1 PostgreSQL.
BENCHMARK(BM_RawSqliteFirstLevelApply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteFirstLevelCommitAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLevelCommit)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkRowsThroughDataCtl)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPostgresFirstLevelApply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLevelCommit)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkRowsThroughDataCtl)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

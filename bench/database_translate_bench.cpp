// The cost of translation: a 300-byte module statement through DataCtl (translate, run, record set)
// against the already translated text run with sqlite3 directly, on the same demo database. The fair
// floor is what the statement cache itself sends: the parameterized text prepared once and bound with
// the statement's literals on every run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "database/DataCtlImpl.h"
#include "database/StatementCache.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/support/DemoDatabase.h"
#include "database/tsql/Parser.h"
#include "database/tsql/SqlitePrinter.h"
#include "database/tsql/Translator.h"

namespace {

// The pending bill list of a user restricted to two institutions (about 300 bytes).
const std::string kStatement =
    "select distinct a.BillCode,a.BillName,a.BillNo,a.WriteDate,a.principalname  from o_cbmzzdb a,o_cbmzbxdj "
    "b "
    "where a.BillCode=b.BillCode and a.BillNo=b.BillNo and (a.CheckStatus='2' or a.CheckStatus='3') and  ( "
    "a.BillCode ='1001' or  a.BillCode ='1002')  and b.MzFlag='2' order by a.BillCode,a.writedate";

struct Fixture {
  dbtest::TempDir dir;
  std::string path = dbtest::FreshDemoCopy(dir);
};
Fixture& Shared() {
  static Fixture f;
  return f;
}

/// Floor: the cache's parameterized text, prepared once with sqlite3, bound with the literals, stepped
/// and reset on every run; every cell read as text as the record set reads it.
void BM_SqlitePreparedParameterized(benchmark::State& state) {
  db::SqliteConnection connection(Shared().path);
  db::Session session(connection);
  const db::LexedText lexed = db::Lex(kStatement);
  db::StatementCache cache;
  db::tsql::SqlitePrinter printer;
  auto t = db::tsql::TranslateStatement(db::tsql::ParseStatement(kStatement), session.GetCatalog(), printer,
                                        kStatement, true);
  const db::CachedStatement& cached = cache.Store(lexed, t, connection);
  const std::vector<db::LiteralValue> values = cached.Values(lexed);
  sqlite3* handle = connection.Handle();
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, cached.sql.c_str(), static_cast<int>(cached.sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(handle));
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
      const db::LiteralValue& v = values[static_cast<std::size_t>(i)];
      if (v.kind == db::LiteralValue::Kind::kText) {
        sqlite3_bind_text(stmt, i + 1, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
      } else {
        sqlite3_bind_int64(stmt, i + 1, std::stoll(std::string(v.text)));
      }
    }
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(stmt); ++i)
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
      ++rows;
    }
    sqlite3_reset(stmt);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(stmt);
  state.SetLabel(std::to_string(values.size()) + " parameters");
}

/// The unfair floor of earlier reports: the translated text prepared, stepped and finalized every run.
void BM_SqliteTranslatedText(benchmark::State& state) {
  db::SqliteConnection connection(Shared().path);
  db::Session session(connection);
  const std::string sql = session.Translate(kStatement).sql;
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(connection.Handle(), sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(stmt); ++i)
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
      ++rows;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(rows);
  }
  state.SetLabel(std::to_string(kStatement.size()) + " bytes of T-SQL");
}

/// Our path: DataCtl.OpenSql with the T-SQL text (parse, bind, print, run, record set).
void BM_DataCtlOpenSql(benchmark::State& state) {
  auto data = db::OpenDataCtl("sqlite:" + Shared().path);
  for (auto _ : state) {
    std::string sql = kStatement;
    auto packet = data->OpenSql(sql);
    benchmark::DoNotOptimize(packet);
  }
}

/// The translation alone.
void BM_TranslateOnly(benchmark::State& state) {
  db::SqliteConnection connection(Shared().path);
  db::Session session(connection);
  session.Translate(kStatement);  // the catalog is read once and kept
  for (auto _ : state) benchmark::DoNotOptimize(session.Translate(kStatement));
}

/// The engine path without translation: the translated text through the connection into a record set.
void BM_EngineTranslatedText(benchmark::State& state) {
  db::SqliteConnection connection(Shared().path);
  db::Session session(connection);
  const auto t = session.Translate(kStatement);
  for (auto _ : state) benchmark::DoNotOptimize(db::MakeDataPacket(connection.Query(t.sql), t.columns));
}

void BM_SessionQuery(benchmark::State& state) {
  db::SqliteConnection connection(Shared().path);
  db::Session session(connection);
  for (auto _ : state) benchmark::DoNotOptimize(session.Query(kStatement));
}
BENCHMARK(BM_SessionQuery);
BENCHMARK(BM_SqlitePreparedParameterized);
BENCHMARK(BM_SqliteTranslatedText);
BENCHMARK(BM_EngineTranslatedText);
BENCHMARK(BM_DataCtlOpenSql);
BENCHMARK(BM_TranslateOnly);

}  // namespace

BENCHMARK_MAIN();

/*
 * Runs SQL on one SQLite database and turns its results into variants, with failures thrown as
 * EngineError. A text goes one of two ways: Execute and Query compile it, run it and drop it in
 * one call, while Prepare returns an object that keeps the compiled statement and binds new values
 * on each run. Both ways refuse a text with a second statement and read rows through ReadRows.
 * Prepared objects use the connection's handle and its DecimalValue cache, so they must not be run
 * once the connection is gone. SQLite itself calls WaitWhileBusy when another program holds a
 * lock.
 */
#include "database/sqlite/SqliteConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>

#include "database/ActivityLog.h"
#include "database/BusyWait.h"
#include "database/DatabaseError.h"
#include "database/sqlite/SqliteFunctions.h"

namespace db {

namespace {
/// Owns a prepared statement for the length of one call.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    const char* tail = nullptr;
    rc_ = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, &tail);
    // SQLite compiles only the first statement and points tail at the rest. "COMMIT; " passes,
    // while "select 1; select 2" leaves " select 2" and is marked as misuse instead of being half
    // run.
    if (rc_ == SQLITE_OK && tail && *tail) {
      std::string_view rest(tail);
      if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) rc_ = SQLITE_MISUSE;
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
  bool Misuse() const { return rc_ == SQLITE_MISUSE; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

vcl::Variant ColumnValue(sqlite3_stmt* stmt, int i) {
  // The type is that of the stored value, not of the column: in a column of NUMERIC affinity 12.00
  // comes back as the integer 12 and 12.50 as a float.
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return vcl::Variant(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return vcl::Variant(sqlite3_column_double(stmt, i));
    case SQLITE_NULL: return vcl::Variant();
    default: {
      // The text is fetched before its length, because the fetch may convert the value and change
      // the byte count.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      return vcl::Variant(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
    }
  }
}

/// Column names and every row of a prepared statement; returns the last step's result code.
int ReadRows(sqlite3_stmt* stmt, EngineRows& result) {
  const int columns = sqlite3_column_count(stmt);
  result.names.reserve(static_cast<std::size_t>(columns));
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    result.names.emplace_back(name ? name : "");
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<vcl::Variant> row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) row.push_back(ColumnValue(stmt, i));
    result.rows.push_back(std::move(row));
  }
  return rc;
}
}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
  // Only an existing file: a mistyped path must not leave an empty database behind. New files are
  // written by WriteNewSqliteFile.
  const bool inMemory = path == ":memory:";
  if (!inMemory && !std::filesystem::is_regular_file(path)) {
    throw MissingDatabaseError("the database file does not exist: " + path, path);
  }
  // Without SQLITE_OPEN_CREATE, a file that vanishes after the test above makes the open fail
  // instead of being made anew. NOMUTEX leaves out SQLite's own locking of the handle, so only one
  // thread at a time may use a connection.
  const int flags = SQLITE_OPEN_READWRITE | (inMemory ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw EngineError("cannot open the database " + path + ": " + message);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Set before the first statement, since switching to WAL can already meet another program's
  // lock.
  sqlite3_busy_handler(db_, &SqliteConnection::WaitWhileBusy, this);
  // With these two off, a double-quoted name that matches no column is an error; otherwise SQLite
  // would take it for a text.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
  try {
    if (!inMemory) Query("PRAGMA journal_mode=WAL");
    Execute("PRAGMA foreign_keys=ON");
    // 16 MiB of page cache: a commit of thousands of claims stays in memory until COMMIT instead
    // of spilling its pages to the WAL half-way.
    Execute("PRAGMA cache_size=-16384");
    RegisterTsqlFunctions(db_);
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

int SqliteConnection::WaitWhileBusy(void* self, int attempt) {
  // SQLite's own timeout schedule: short sleeps first, then 100 ms at a time, kBusyTimeoutMs in all.
  static constexpr int kDelaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  auto& connection = *static_cast<SqliteConnection*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (attempt == 0) {
    connection.busySince_ = now;
    LogLine("database busy: waiting for another program's lock");
  }
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - connection.busySince_).count();
  if (waited >= kBusyTimeoutMs) {
    LogLine("database busy: gave up after " + std::to_string(waited) + " ms");
    // Zero tells SQLite to stop retrying, so the waiting call fails with SQLITE_BUSY; the 1 below
    // lets it try again.
    return 0;
  }
  BusyWaiting();
  // Attempts 0 to 11 sleep 1 to 100 ms by the table, and later ones stay at 100. The sleep is cut
  // to the time left: with 30 ms to go, attempt 20 sleeps 30, not 100.
  const int delay = kDelaysMs[std::min<std::size_t>(static_cast<std::size_t>(attempt), std::size(kDelaysMs) - 1)];
  sqlite3_sleep(std::min<int>(delay, kBusyTimeoutMs - static_cast<int>(waited)));
  return 1;
}

SqliteConnection::~SqliteConnection() {
  sqlite3_finalize(decimal_);
  // sqlite3_close_v2 puts off the real close until the last Prepared has finalized its statement;
  // sqlite3_close would refuse while one exists.
  sqlite3_close_v2(db_);
}

void SqliteConnection::Fail(const std::string& sql) const {
  // SQLite keeps only the latest error of the handle, so Fail must run before another call on it.
  std::string message = sqlite3_errmsg(db_);
  // A tsql_* function reports the original engine's wording; show it without the engine's prefix.
  throw EngineError(message + " [" + sql.substr(0, 300) + (sql.size() > 300 ? "..." : "") + "]");
}

std::int64_t SqliteConnection::Execute(const std::string& sql) {
  Statement stmt(db_, sql);
  if (stmt.Misuse()) throw EngineError("one statement expected [" + sql + "]");
  if (!stmt.Ok()) Fail(sql);
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) Fail(sql);
  return sqlite3_changes64(db_);
}

EngineRows SqliteConnection::Query(const std::string& sql) {
  Statement stmt(db_, sql);
  if (stmt.Misuse()) throw EngineError("one statement expected [" + sql + "]");
  if (!stmt.Ok()) Fail(sql);
  EngineRows result;
  if (ReadRows(stmt.get(), result) != SQLITE_DONE) Fail(sql);
  return result;
}

/// A prepared statement of this connection; every run binds all parameters and resets it afterwards,
/// so that no statement stays active between calls (a COMMIT or DROP TABLE would fail).
class SqliteConnection::Prepared final : public PreparedStatement {
 public:
  Prepared(SqliteConnection& connection, sqlite3_stmt* stmt) : connection_(connection), stmt_(stmt) {}
  ~Prepared() override { sqlite3_finalize(stmt_); }
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;

  std::int64_t Execute(const std::vector<LiteralValue>& values, const ShownText& shown) override {
    Run run(*this, values, shown);
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) connection_.Fail(shown());
    return sqlite3_changes64(connection_.db_);
  }

  EngineRows Query(const std::vector<LiteralValue>& values, const ShownText& shown) override {
    Run run(*this, values, shown);
    EngineRows result;
    if (ReadRows(stmt_, result) != SQLITE_DONE) connection_.Fail(shown());
    return result;
  }

 private:
  /// Binds the values for one run and resets the statement when the run ends, however it ends.
  class Run {
   public:
    Run(Prepared& p, const std::vector<LiteralValue>& values, const ShownText& shown) : stmt_(p.stmt_) {
      // SQLite would run an unbound parameter as NULL without complaint, so a wrong count is
      // refused before binding.
      if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(stmt_)) {
        throw EngineError("the statement takes " + std::to_string(sqlite3_bind_parameter_count(stmt_)) +
                          " values, not " + std::to_string(values.size()) + " [" + shown() + "]");
      }
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (p.Bind(static_cast<int>(i) + 1, values[i]) != SQLITE_OK) p.connection_.Fail(shown());
      }
    }
    ~Run() {
      // A reset keeps the bindings, so the second call is what drops the pointers into the
      // caller's texts.
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

   private:
    sqlite3_stmt* stmt_;
  };

  int Bind(int index, const LiteralValue& value) {
    const std::string_view text = value.text;
    switch (value.kind) {
      case LiteralValue::Kind::kText:
        // The text lives as long as the run: bindings are cleared when it ends.
        return sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      case LiteralValue::Kind::kInteger: {
        std::int64_t n = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        // The whole text must be read: 9223372036854775807 is bound as an integer, while one more
        // overflows from_chars and falls to the float below.
        if (error == std::errc() && end == text.data() + text.size()) return sqlite3_bind_int64(stmt_, index, n);
        // Beyond 64 bits SQLite reads a whole number as a float.
        return sqlite3_bind_double(stmt_, index, connection_.DecimalValue(text));
      }
      case LiteralValue::Kind::kDecimal:
        return sqlite3_bind_double(stmt_, index, connection_.DecimalValue(text));
    }
    return SQLITE_MISUSE;
  }

  SqliteConnection& connection_;
  sqlite3_stmt* stmt_;
};

std::unique_ptr<PreparedStatement> SqliteConnection::Prepare(const std::string& sql, const ShownText& shown) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                    &stmt, &tail);
  if (rc != SQLITE_OK || stmt == nullptr) {
    sqlite3_finalize(stmt);
    Fail(shown());
  }
  if (tail && std::string_view(tail).find_first_not_of(" \t\r\n;") != std::string_view::npos) {
    sqlite3_finalize(stmt);
    throw EngineError("one statement expected [" + shown() + "]");
  }
  return std::make_unique<Prepared>(*this, stmt);
}

// SQLite itself does the conversion, through a text bound to "SELECT ?1", so that a bound decimal
// gets the double that SQLite's own reading of the text gives. Results are cached by text, so
// "1.5" and "1.50" take two entries.
double SqliteConnection::DecimalValue(std::string_view text) {
  if (const auto known = decimals_.find(text); known != decimals_.end()) return known->second;
  if (!decimal_ && sqlite3_prepare_v3(db_, "SELECT ?1", -1, SQLITE_PREPARE_PERSISTENT, &decimal_, nullptr) != SQLITE_OK) {
    Fail("SELECT ?1");
  }
  sqlite3_bind_text(decimal_, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  sqlite3_step(decimal_);
  const double value = sqlite3_column_double(decimal_, 0);
  sqlite3_reset(decimal_);
  sqlite3_clear_bindings(decimal_);
  constexpr std::size_t kKept = 4096;
  if (decimals_.size() >= kKept) decimals_.clear();
  decimals_.emplace(text, value);
  return value;
}

// IMMEDIATE takes the write lock at once, so the wait for another writer happens here. A plain
// BEGIN would take it at the first write, where a transaction that has already read can fail
// without waiting.
void SqliteConnection::Begin() { Execute("BEGIN IMMEDIATE"); }
void SqliteConnection::Commit() { Execute("COMMIT"); }
void SqliteConnection::Rollback() {
  // After some errors, such as a full disk, SQLite may have rolled back by itself; another
  // ROLLBACK would then fail and hide the first error.
  if (InTransaction()) Execute("ROLLBACK");
}
bool SqliteConnection::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }
// The name goes between double quotes unchanged, so it must contain none. Rolling back to a
// savepoint leaves it open, and it still has to be released.
void SqliteConnection::Savepoint(const std::string& name) { Execute("SAVEPOINT \"" + name + "\""); }
void SqliteConnection::ReleaseSavepoint(const std::string& name) { Execute("RELEASE \"" + name + "\""); }
void SqliteConnection::RollbackToSavepoint(const std::string& name) { Execute("ROLLBACK TO \"" + name + "\""); }

std::optional<tsql::TableDef> SqliteConnection::DescribeTable(std::string_view name) {
  // temp comes first, as in SQLite's own name lookup, so a work table hides a lasting one of the
  // same name. An unknown table gives no rows, and empty columns send the loop on to the next
  // schema.
  for (const char* schema : {"temp", "main"}) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, type, \"notnull\" FROM pragma_table_info(?1, ?2)", -1, &raw,
                           nullptr) != SQLITE_OK) {
      Fail("pragma_table_info");
    }
    sqlite3_bind_text(raw, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(raw, 2, schema, -1, SQLITE_STATIC);
    tsql::TableDef table;
    table.name = std::string(name);
    while (sqlite3_step(raw) == SQLITE_ROW) {
      tsql::ColumnDef column;
      column.name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
      column.type = tsql::ParseDeclaredType(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)));
      column.notNull = sqlite3_column_int(raw, 2) != 0;
      table.columns.push_back(std::move(column));
    }
    sqlite3_finalize(raw);
    if (!table.columns.empty()) return table;
  }
  return std::nullopt;
}

}  // namespace db

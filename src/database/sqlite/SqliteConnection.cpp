#include "database/sqlite/SqliteConnection.h"

#include <sqlite3.h>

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
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return vcl::Variant(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return vcl::Variant(sqlite3_column_double(stmt, i));
    case SQLITE_NULL: return vcl::Variant();
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      return vcl::Variant(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
    }
  }
}
}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw EngineError("cannot open the database " + path + ": " + message);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
  try {
    if (path != ":memory:" && !path.empty()) Query("PRAGMA journal_mode=WAL");
    Execute("PRAGMA foreign_keys=ON");
    RegisterTsqlFunctions(db_);
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

SqliteConnection::~SqliteConnection() { sqlite3_close_v2(db_); }

void SqliteConnection::Fail(const std::string& sql) const {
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
  const int columns = sqlite3_column_count(stmt.get());
  result.names.reserve(static_cast<std::size_t>(columns));
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(stmt.get(), i);
    result.names.emplace_back(name ? name : "");
  }
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    std::vector<vcl::Variant> row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) row.push_back(ColumnValue(stmt.get(), i));
    result.rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) Fail(sql);
  return result;
}

void SqliteConnection::Begin() { Execute("BEGIN IMMEDIATE"); }
void SqliteConnection::Commit() { Execute("COMMIT"); }
void SqliteConnection::Rollback() {
  if (InTransaction()) Execute("ROLLBACK");
}
bool SqliteConnection::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }
void SqliteConnection::Savepoint(const std::string& name) { Execute("SAVEPOINT \"" + name + "\""); }
void SqliteConnection::ReleaseSavepoint(const std::string& name) { Execute("RELEASE \"" + name + "\""); }
void SqliteConnection::RollbackToSavepoint(const std::string& name) { Execute("ROLLBACK TO \"" + name + "\""); }

std::optional<tsql::TableDef> SqliteConnection::DescribeTable(std::string_view name) {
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

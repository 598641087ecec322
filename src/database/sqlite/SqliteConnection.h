#pragma once
// The embedded engine: one libsqlite3 connection in WAL mode with a busy timeout, 16 MiB of page
// cache, foreign keys on, double-quoted strings off (a quoted name never silently becomes a text) and
// the tsql_* functions.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "database/Connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class SqliteConnection final : public Connection {
 public:
  /// Opens an existing file (":memory:" for a private in-memory database); raises
  /// MissingDatabaseError when there is no such file.
  explicit SqliteConnection(const std::string& path);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  Dialect GetDialect() const override { return Dialect::kSqlite; }
  std::int64_t Execute(const std::string& sql) override;
  EngineRows Query(const std::string& sql) override;
  void Begin() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override;
  void Savepoint(const std::string& name) override;
  void ReleaseSavepoint(const std::string& name) override;
  void RollbackToSavepoint(const std::string& name) override;
  std::optional<tsql::TableDef> DescribeTable(std::string_view name) override;
  std::unique_ptr<PreparedStatement> Prepare(const std::string& sql, const ShownText& shown) override;

  /// The raw handle, for benchmarks that measure against sqlite3 itself.
  sqlite3* Handle() const { return db_; }

  /// Milliseconds a statement waits for another connection's lock before it fails.
  static constexpr int kBusyTimeoutMs = 5000;

 private:
  class Prepared;
  [[noreturn]] void Fail(const std::string& sql) const;
  /// SQLite's busy handler: waits up to kBusyTimeoutMs for another connection's lock, and logs the wait.
  static int WaitWhileBusy(void* self, int attempt);
  /// A decimal literal's value as SQLite reads it in a statement's text (its own conversion, which
  /// differs from strtod in the last bit for some values).
  double DecimalValue(std::string_view text);
  sqlite3* db_ = nullptr;
  sqlite3_stmt* decimal_ = nullptr;  // "SELECT ?1", for DecimalValue
  std::chrono::steady_clock::time_point busySince_;
  /// Decimals read already (amounts repeat), so that most are not read by a statement again.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  std::unordered_map<std::string, double, TextHash, std::equal_to<>> decimals_;
};

}  // namespace db

#pragma once
// The embedded engine: one libsqlite3 connection in WAL mode with a busy timeout, foreign keys on,
// double-quoted strings off (a quoted name never silently becomes a text) and the tsql_* functions.
#include <string>

#include "database/Connection.h"

struct sqlite3;

namespace db {

class SqliteConnection final : public Connection {
 public:
  /// Opens or creates the file (":memory:" for a private in-memory database).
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

  /// The raw handle, for benchmarks that measure against sqlite3 itself.
  sqlite3* Handle() const { return db_; }

  /// Milliseconds a statement waits for another connection's lock before it fails.
  static constexpr int kBusyTimeoutMs = 5000;

 private:
  [[noreturn]] void Fail(const std::string& sql) const;
  sqlite3* db_ = nullptr;
};

}  // namespace db

#pragma once
// The office's engine: one libpq connection to a PostgreSQL server. Statements run through the
// extended protocol (one statement per text), prepared statements are named server-side, results
// come back as text and are read by column type. A failed statement aborts the server's
// transaction; InTransaction() then answers false so that the Session refuses everything until the
// caller rolls back. Procedure savepoints outside a transaction open one of their own.
#include <string>
#include <string_view>
#include <vector>

#include "database/Connection.h"

struct pg_conn;
struct pg_result;

namespace db {

class PostgresConnection final : public Connection {
 public:
  /// conninfo: a libpq URI ("postgresql://user@host/db") or key=value string. A password written in
  /// it is refused: it belongs in the libpq password file (or the prompt of SetDatabasePasswordPrompt).
  /// withFunctions: install the translator's functions when the database lacks them (not for the
  /// server's maintenance database).
  explicit PostgresConnection(const std::string& conninfo, bool withFunctions = true);
  ~PostgresConnection() override;
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  Dialect GetDialect() const override { return Dialect::kPostgres; }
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

  /// The raw handle, for benchmarks that measure against libpq itself.
  pg_conn* Handle() const { return conn_; }

 private:
  class Prepared;
  struct Result;
  /// Runs a command of our own (no parameters, no rows wanted).
  void Command(const std::string& sql);
  /// Checks a result; raises EngineError with the server's message and the statement as shown.
  void Check(const Result& result, const std::string& shown) const;
  /// DEALLOCATE of prepared statements dropped while the transaction could not take commands.
  void FlushDeallocations();
  void InstallFunctions();

  pg_conn* conn_ = nullptr;
  int nextStatement_ = 0;
  std::vector<std::string> deallocate_;
  /// The savepoint that opened a transaction of its own (a procedure called outside one).
  std::string ownTransactionSavepoint_;
  int savepoints_ = 0;
};

}  // namespace db

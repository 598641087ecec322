#pragma once
// The engine interface: native SQL text in, rows out, transactions and savepoints, and the engine's
// own catalog. It knows nothing of T-SQL; the Session translates before it calls.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/tsql/Catalog.h"
#include "platform/vcl/Variant.h"

namespace db {

enum class Dialect { kSqlite, kPostgres };

/// Rows as the engine stores them: whole numbers, floats, texts and NULLs (dates arrive as text).
struct EngineRows {
  std::vector<std::string> names;
  std::vector<std::vector<vcl::Variant>> rows;
};

/// The value of a parameter: the literal it stands for, read by the engine as the engine reads that
/// literal in a statement's text.
struct LiteralValue {
  enum class Kind { kInteger, kDecimal, kText };
  Kind kind = Kind::kText;
  std::string_view text;  ///< digits as written, or the text of a string (quotes undoubled)
};

/// The statement as an error shows it (with its literals written in), made only when one is raised.
using ShownText = std::function<std::string()>;

/// One statement prepared once and run many times with other values for its parameters.
class PreparedStatement {
 public:
  virtual ~PreparedStatement();
  /// Runs with one value per parameter; returns the number of rows it changed.
  virtual std::int64_t Execute(const std::vector<LiteralValue>& values, const ShownText& shown) = 0;
  virtual EngineRows Query(const std::vector<LiteralValue>& values, const ShownText& shown) = 0;
};

class Connection {
 public:
  virtual ~Connection();
  virtual Dialect GetDialect() const = 0;
  /// Runs one statement in the engine's own SQL; returns the number of rows it changed.
  virtual std::int64_t Execute(const std::string& sql) = 0;
  virtual EngineRows Query(const std::string& sql) = 0;
  /// A write transaction (SQLite: BEGIN IMMEDIATE).
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  /// Whether the engine has a transaction open; false after the engine undid one by itself.
  virtual bool InTransaction() const = 0;
  virtual void Savepoint(const std::string& name) = 0;
  virtual void ReleaseSavepoint(const std::string& name) = 0;
  virtual void RollbackToSavepoint(const std::string& name) = 0;
  /// One statement in the engine's own SQL with "?" parameters; errors show the statement as `shown`
  /// gives it. The statement must not outlive the connection.
  virtual std::unique_ptr<PreparedStatement> Prepare(const std::string& sql, const ShownText& shown) = 0;
  /// Columns and declared types of a table ("#name" tables included); nullopt when there is none.
  virtual std::optional<tsql::TableDef> DescribeTable(std::string_view name) = 0;
};

/// Opens "sqlite:PATH" of an existing file ("sqlite::memory:" for a private in-memory database), or
/// a PostgreSQL server by a libpq URI ("postgresql://user@host:port/db?...") or "postgresql:"
/// followed by a libpq key=value string ("postgresql:host=/run/db dbname=scheme"). Raises
/// MissingDatabaseError for a file that does not exist, EngineError for an unknown scheme, a password
/// written in the URL, or a database that cannot be opened.
std::unique_ptr<Connection> OpenDatabase(const std::string& url);

/// The file a "sqlite:PATH" URL names; nullopt for the URL of another engine.
std::optional<std::string> SqliteFileOf(const std::string& url);

/// Asks a person for the database password when the server wants one that the libpq password file
/// does not give; nullopt when they decline. Unset, a connection that needs a password fails.
using PasswordPromptFunction = std::function<std::optional<std::string>(const std::string& prompt)>;
void SetDatabasePasswordPrompt(PasswordPromptFunction prompt);
const PasswordPromptFunction& DatabasePasswordPrompt();

}  // namespace db

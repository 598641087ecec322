/*
 * Chooses the engine for a database URL by its prefix and holds the process-wide password prompt.
 */
#include "database/Connection.h"

#include "database/DatabaseError.h"
#include "database/postgres/PostgresAdmin.h"
#include "database/postgres/PostgresConnection.h"
#include "database/sqlite/SqliteConnection.h"

namespace db {

Connection::~Connection() = default;
PreparedStatement::~PreparedStatement() = default;

namespace {
PasswordPromptFunction& Prompt() {
  static PasswordPromptFunction prompt;
  return prompt;
}
}  // namespace

void SetDatabasePasswordPrompt(PasswordPromptFunction prompt) { Prompt() = std::move(prompt); }
const PasswordPromptFunction& DatabasePasswordPrompt() { return Prompt(); }

// "sqlite:data.db" gives "data.db" and "sqlite::memory:" gives ":memory:". A bare "sqlite:" throws
// instead of returning nullopt, which would mean another engine's URL.
std::optional<std::string> SqliteFileOf(const std::string& url) {
  constexpr std::string_view kSqlite = "sqlite:";
  if (url.compare(0, kSqlite.size(), kSqlite) != 0) return std::nullopt;
  const std::string path = url.substr(kSqlite.size());
  if (path.empty()) throw EngineError("the database URL names no file: " + url);
  return path;
}

std::unique_ptr<Connection> OpenDatabase(const std::string& url) {
  // SQLite is tried first; only a URL without its prefix reaches the PostgreSQL test, and one that
  // neither accepts ends in the error below.
  if (const auto path = SqliteFileOf(url)) return std::make_unique<SqliteConnection>(*path);
  if (IsPostgresUrl(url)) return std::make_unique<PostgresConnection>(PostgresConninfo(url));
  throw EngineError("unsupported database URL (expected sqlite:PATH or postgresql://...): " + url);
}

}  // namespace db

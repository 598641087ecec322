#include "database/Connection.h"

#include "database/DatabaseError.h"
#include "database/sqlite/SqliteConnection.h"

namespace db {

Connection::~Connection() = default;
PreparedStatement::~PreparedStatement() = default;

std::optional<std::string> SqliteFileOf(const std::string& url) {
  constexpr std::string_view kSqlite = "sqlite:";
  if (url.compare(0, kSqlite.size(), kSqlite) != 0) return std::nullopt;
  const std::string path = url.substr(kSqlite.size());
  if (path.empty()) throw EngineError("the database URL names no file: " + url);
  return path;
}

std::unique_ptr<Connection> OpenDatabase(const std::string& url) {
  if (const auto path = SqliteFileOf(url)) return std::make_unique<SqliteConnection>(*path);
  throw EngineError("unsupported database URL (expected sqlite:PATH): " + url);
}

}  // namespace db

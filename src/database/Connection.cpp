#include "database/Connection.h"

#include "database/DatabaseError.h"
#include "database/sqlite/SqliteConnection.h"

namespace db {

Connection::~Connection() = default;
PreparedStatement::~PreparedStatement() = default;

std::unique_ptr<Connection> OpenDatabase(const std::string& url) {
  constexpr std::string_view kSqlite = "sqlite:";
  if (url.compare(0, kSqlite.size(), kSqlite) == 0) {
    const std::string path = url.substr(kSqlite.size());
    if (path.empty()) throw EngineError("the database URL names no file: " + url);
    return std::make_unique<SqliteConnection>(path);
  }
  throw EngineError("unsupported database URL (expected sqlite:PATH): " + url);
}

}  // namespace db

/*
 * Creates the schema's tables at a URL. SQLite tables are written inside WriteNewSqliteFile, while
 * on PostgreSQL the database has to exist before a connection to it can be opened.
 */
#include "database/admin/EmptyDatabase.h"

#include "database/Connection.h"
#include "database/postgres/PostgresAdmin.h"
#include "database/schema/Schema.h"
#include "database/sqlite/NewDatabaseFile.h"
#include "database/sqlite/SqliteConnection.h"

namespace db {

void CreateEmptyDatabase(const std::string& url) {
  if (const auto file = SqliteFileOf(url)) {
    WriteNewSqliteFile(*file, [](SqliteConnection& connection) { CreateSchema(connection); });
    return;
  }
  if (IsPostgresUrl(url)) CreatePostgresDatabase(url);
  const auto connection = OpenDatabase(url);
  CreateSchema(*connection);
}

}  // namespace db

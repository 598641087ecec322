/*
 * Copies a live database into a file that must not exist yet, choosing the way by engine. SQLite
 * pages go through the online backup API into a file made by WriteNewSqliteFile; PostgreSQL is
 * dumped by pg_dump into a part file that gets its final name only at the end. Failures found here
 * raise EngineError.
 */
#include "database/admin/DatabaseBackup.h"

#include <sqlite3.h>

#include <filesystem>

#include "database/DatabaseError.h"
#include "database/postgres/PostgresAdmin.h"
#include "database/sqlite/NewDatabaseFile.h"
#include "database/sqlite/SqliteConnection.h"
#include "platform/win32/OwnerFiles.h"
#include "platform/win32/RunProgram.h"

namespace db {
namespace {

void BackupSqlite(SqliteConnection& source, const std::string& file) {
  WriteNewSqliteFile(file, [&source](SqliteConnection& target) {
    sqlite3_backup* backup = sqlite3_backup_init(target.Handle(), "main", source.Handle(), "main");
    if (backup == nullptr)
      throw EngineError(std::string("cannot start the backup: ") + sqlite3_errmsg(target.Handle()));
    // All pages in one step: one read transaction, so the copy is one consistent state.
    const int stepped = sqlite3_backup_step(backup, -1);
    // Releases the handle before the result is looked at, so the throw below leaks nothing.
    // SQLITE_DONE is the one result that means a complete copy.
    sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
      throw EngineError(std::string("the backup failed: ") + sqlite3_errstr(stepped));
  });
}

void DumpPostgres(const std::string& url, const std::string& file) {
  if (std::filesystem::exists(file)) throw EngineError("the backup file exists already: " + file);
  const std::string part = win32::CreateUniqueOwnerOnlyFile(file + ".part-");
  try {
    const int status = win32::RunProgram(
        {"pg_dump", "--format=custom", "--no-password", "--file=" + part, "--dbname=" + PostgresConninfo(url)});
    if (status != 0) throw EngineError("pg_dump failed with status " + std::to_string(status));
    // The check at the top only fails early; this rename refuses a file that appeared while
    // pg_dump ran.
    if (!win32::RenameNoReplace(part, file)) throw EngineError("the backup file exists already: " + file);
  } catch (...) {
    // The error_code overload does not throw, so the original error is the one passed on.
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    throw;
  }
}

}  // namespace

void BackupDatabase(Connection& connection, const std::string& url, const std::string& file) {
  if (auto* sqlite = dynamic_cast<SqliteConnection*>(&connection)) {
    BackupSqlite(*sqlite, file);
    return;
  }
  if (connection.GetDialect() == Dialect::kPostgres) {
    DumpPostgres(url, file);
    return;
  }
  throw EngineError("no backup for this engine");
}

}  // namespace db

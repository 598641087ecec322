#include "database/sqlite/NewDatabaseFile.h"

#include <chrono>
#include <filesystem>

#include "database/DatabaseError.h"
#include "database/sqlite/SqliteConnection.h"
#include "platform/win32/OwnerFiles.h"

namespace db {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPartSuffix = ".part-";

/// Removes what runs killed long ago left beside path (their files and SQLite's -wal and -shm).
void RemoveStaleParts(const fs::path& path) {
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string prefix = path.filename().string() + kPartSuffix;
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    std::error_code ignored;
    if (name.rfind(prefix, 0) == 0 && entry.last_write_time(ignored) < old) fs::remove(entry.path(), ignored);
  }
}

void RemovePart(const std::string& part) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(part + suffix, ignored);
}

}  // namespace

void WriteNewSqliteFile(const std::string& path, const std::function<void(SqliteConnection&)>& fill) {
  if (fs::exists(path)) throw EngineError("the database exists already: " + path);
  RemoveStaleParts(path);
  const std::string part = win32::CreateUniqueOwnerOnlyFile(path + kPartSuffix);
  try {
    {
      SqliteConnection connection(part);
      fill(connection);
      // Everything into the main file, so that the file renamed below is the whole database.
      connection.Query("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    if (!win32::RenameNoReplace(part, path)) throw EngineError("the database exists already: " + path);
  } catch (...) {
    RemovePart(part);
    throw;
  }
  RemovePart(part);  // the -wal and -shm the closed connection may leave
}

}  // namespace db

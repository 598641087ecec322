#pragma once
// A new SQLite database file that appears whole or not at all, readable by its owner only.
#include <functional>
#include <string>

namespace db {

class SqliteConnection;

/// Runs fill on a fresh file beside path and renames it to path when fill succeeded and the file is
/// complete, so that an interrupted or failing run leaves nothing at path. Raises EngineError when
/// path exists already (also when another process put it there meanwhile).
void WriteNewSqliteFile(const std::string& path, const std::function<void(SqliteConnection&)>& fill);

}  // namespace db

#pragma once
// A backup of the scheme database taken while auditors keep working.
#include <string>

namespace db {

class Connection;

/// Copies the database into a new file, owner-only and whole or not at all; raises when the file
/// exists. SQLite: the online backup, which reads every committed change (also those still in the
/// write-ahead log, which a copy of the file misses). PostgreSQL: the server's dump program
/// (pg_dump, custom format, read back with pg_restore), given the same URL.
void BackupDatabase(Connection& connection, const std::string& url, const std::string& file);

}  // namespace db

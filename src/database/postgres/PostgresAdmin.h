#pragma once
// Databases on a PostgreSQL server: the office's administrator (and the tests) create and drop whole
// databases through the server's maintenance database "postgres".
#include <string>

namespace db {

/// Whether the URL names a PostgreSQL server ("postgresql://", "postgres://" or "postgresql:key=value").
bool IsPostgresUrl(const std::string& url);

/// The libpq connection text of a URL (the URI itself, or the key=value string after "postgresql:").
std::string PostgresConninfo(const std::string& url);

/// The same server and settings with another database: "postgresql:" and a key=value string.
std::string PostgresUrlWithDatabase(const std::string& url, const std::string& database);

/// The database the URL names (libpq's default, the user name, when it names none).
std::string PostgresDatabaseName(const std::string& url);

/// Creates the URL's database (UTF-8) unless it exists; returns whether it created it.
bool CreatePostgresDatabase(const std::string& url);

/// Drops the URL's database if it exists (its connections must be closed).
void DropPostgresDatabase(const std::string& url);

/// Creates the URL's database as a copy of another database of the same server, which must have no
/// open connections.
void CopyPostgresDatabase(const std::string& url, const std::string& templateDatabase);

}  // namespace db

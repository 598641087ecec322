/*
 * Works out which database a PostgreSQL URL names, and creates, copies or drops it. libpq splits
 * the URL into keywords and values; from these come the database name and a second URL that
 * differs only in pointing at the "postgres" database. The commands run over a short-lived
 * connection there, because the target may not exist yet and PostgreSQL refuses to drop the
 * database a session is connected to.
 */
#include "database/postgres/PostgresAdmin.h"

#include <libpq-fe.h>

#include <cstring>
#include <vector>

#include "database/DatabaseError.h"
#include "database/postgres/PostgresConnection.h"

namespace db {

namespace {

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

struct Options {
  std::vector<std::pair<std::string, std::string>> set;  // keyword, value: the ones the URL gives
};

Options ParseOptions(const std::string& url) {
  char* error = nullptr;
  PQconninfoOption* parsed = PQconninfoParse(PostgresConninfo(url).c_str(), &error);
  if (!parsed) {
    // The text is copied before PQfreemem releases libpq's buffer; error can still be null when
    // memory ran out.
    const std::string message = error ? error : "out of memory";
    PQfreemem(error);
    throw EngineError("cannot read the database URL: " + message);
  }
  Options options;
  for (PQconninfoOption* o = parsed; o->keyword; ++o) {
    // Keywords the URL leaves out have no value here and are skipped, so libpq applies its usual
    // defaults on connecting.
    if (o->val && *o->val) options.set.emplace_back(o->keyword, o->val);
  }
  PQconninfoFree(parsed);
  return options;
}

std::string Quoted(const std::string& value) {
  std::string out = "'";
  for (char c : value) {
    // Conninfo values escape quotes and backslashes with a backslash: o'k becomes 'o\'k'.
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

/// Runs one command in the server's maintenance database with the URL's settings.
void MaintenanceCommand(const std::string& url, const std::string& sql) {
  PostgresConnection connection(PostgresConninfo(PostgresUrlWithDatabase(url, "postgres")), false);
  connection.Execute(sql);
}

bool DatabaseExists(const std::string& url, const std::string& name) {
  PostgresConnection connection(PostgresConninfo(PostgresUrlWithDatabase(url, "postgres")), false);
  std::string literal = "'";
  for (char c : name) {
    literal += c;
    // An SQL literal doubles the quote instead: o'k becomes 'o''k'.
    if (c == '\'') literal += '\'';
  }
  literal += "'";
  return !connection.Query("SELECT 1 FROM pg_database WHERE datname = " + literal).rows.empty();
}

/// A database name quoted as PostgreSQL writes a name (the case kept).
std::string QuotedName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

}  // namespace

bool IsPostgresUrl(const std::string& url) {
  return StartsWith(url, "postgresql:") || StartsWith(url, "postgres://");
}

std::string PostgresConninfo(const std::string& url) {
  if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://")) return url;
  // What follows the prefix is a keyword list, so postgresql:host=db dbname=x gives host=db
  // dbname=x. The // forms must be tested first, since this prefix matches them too.
  if (StartsWith(url, "postgresql:")) return url.substr(std::strlen("postgresql:"));
  throw EngineError("not a PostgreSQL URL: " + url);
}

std::string PostgresUrlWithDatabase(const std::string& url, const std::string& database) {
  std::string out = "postgresql:";
  for (const auto& [key, value] : ParseOptions(url).set) {
    if (key != "dbname") out += key + "=" + Quoted(value) + " ";
  }
  return out + "dbname=" + Quoted(database);
}

std::string PostgresDatabaseName(const std::string& url) {
  std::string user;
  for (const auto& [key, value] : ParseOptions(url).set) {
    // Without a dbname the user's name serves, as in libpq; it is only remembered here because a
    // dbname may still follow.
    if (key == "dbname") return value;
    if (key == "user") user = value;
  }
  if (user.empty()) throw EngineError("the database URL names no database: " + url);
  return user;
}

bool CreatePostgresDatabase(const std::string& url) {
  const std::string name = PostgresDatabaseName(url);
  if (DatabaseExists(url, name)) return false;
  // PostgreSQL accepts an encoding other than the template's only when copying template0.
  MaintenanceCommand(url, "CREATE DATABASE " + QuotedName(name) + " ENCODING 'UTF8' TEMPLATE template0");
  return true;
}

void DropPostgresDatabase(const std::string& url) {
  MaintenanceCommand(url, "DROP DATABASE IF EXISTS " + QuotedName(PostgresDatabaseName(url)));
}

void CopyPostgresDatabase(const std::string& url, const std::string& templateDatabase) {
  // PostgreSQL refuses the copy while other sessions are connected to the template, or when the
  // target already exists.
  MaintenanceCommand(url, "CREATE DATABASE " + QuotedName(PostgresDatabaseName(url)) + " TEMPLATE " +
                              QuotedName(templateDatabase));
}

}  // namespace db

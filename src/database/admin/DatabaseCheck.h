#pragma once
// The check an IT person runs after a crash, a restore or a bulk import.
#include <string>
#include <vector>

namespace db {

class Session;

/// What is wrong with the database, one line each; empty when it is sound. Looks for tables of the
/// schema that are missing, runs the engine's own integrity check (SQLite), and counts the rows whose
/// foreign key names no row (claims without their bill header, roles of unknown users...).
std::vector<std::string> CheckDatabase(Session& session);

}  // namespace db

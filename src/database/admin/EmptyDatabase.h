#pragma once
// A scheme database for real data: the schema's tables, nothing in them.
#include <string>

namespace db {

/// SQLite: a new file (owner-only, whole or not at all; refused when it exists). PostgreSQL: the
/// tables in the database the URL names, which is created on the server when missing (refused when
/// one of the tables exists already).
void CreateEmptyDatabase(const std::string& url);

}  // namespace db

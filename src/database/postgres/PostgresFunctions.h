#pragma once
// The run-time side of the T-SQL translator on PostgreSQL: SQL and PL/pgSQL functions in the
// schema "tsql" that do what tsql/Runtime.* does for SQLite (conversions with T-SQL's rules and
// wording, STR, '+' decided on the values, storage into typed columns). The connection installs
// them when the schema's comment does not name this version.
#include <string_view>

namespace db {

/// Written as the comment of the schema "tsql"; change it whenever the text changes.
inline constexpr std::string_view kTsqlFunctionsVersion = "quelvar tsql functions 5";

/// CREATE SCHEMA and CREATE OR REPLACE FUNCTION statements, run as one text.
std::string_view TsqlFunctionsText();

}  // namespace db

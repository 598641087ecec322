#pragma once
// The tsql_* SQL functions the SQLite printer relies on, over the engine-independent runtime.
struct sqlite3;

namespace db {

/// Registers tsql_add, tsql_div, tsql_int, tsql_numeric, tsql_float, tsql_datetime, tsql_text,
/// tsql_store_text, tsql_str, tsql_substring, tsql_getdate and the aggregate tsql_single.
void RegisterTsqlFunctions(sqlite3* db);

}  // namespace db

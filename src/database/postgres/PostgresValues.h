#pragma once
// Rows of a PostgreSQL result as the Session expects them from any engine: whole numbers, floats,
// texts and NULLs, date-times as the stored text "yyyy-mm-dd hh:mi:ss.mmm" (as SQLite keeps them).
#include <string>

#include "database/Connection.h"

struct pg_result;

namespace db {

/// Every row of a result in text format, each value read by its column's type.
EngineRows ReadPostgresRows(const pg_result* result);

/// The T-SQL spelling of a column type as format_type() names it ("character varying(12)" is
/// "varchar(12)", "timestamp(3) without time zone" is "datetime"); other types pass unchanged.
std::string TsqlTypeOfPostgresType(const std::string& type);

}  // namespace db

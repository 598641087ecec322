/*
 * Turns a text-format libpq result into engine rows and maps PostgreSQL type names to T-SQL ones.
 * The reader first notes each column's name and type OID, then converts cell by cell, the OID
 * choosing between integer, double, stored date-time and plain text. The result is only read here,
 * so the caller still has to clear it.
 */
#include "database/postgres/PostgresValues.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>

namespace db {

namespace {

// Type OIDs (pg_type.h).
constexpr Oid kBool = 16;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kDate = 1082;
constexpr Oid kTimestamp = 1114;
constexpr Oid kTimestampTz = 1184;
constexpr Oid kNumeric = 1700;

/// "2024-05-02 16:00:00.5" (ISO output) as "2024-05-02 16:00:00.500".
std::string StoredDateTime(std::string_view text) {
  // Nineteen characters reach to the seconds; a plain date has only ten and gets midnight, so
  // "2024-05-02" ends as "2024-05-02 00:00:00.000".
  std::string out(text.substr(0, 19));
  if (out.size() == 10) out += " 00:00:00";
  std::string fraction;
  if (text.size() > 20 && text[19] == '.') {
    // Digits past the third are cut, not rounded, and a zone offset ends the loop: ".5+08" gives
    // "5", padded below to "500".
    for (std::size_t i = 20; i < text.size() && fraction.size() < 3 && text[i] >= '0' && text[i] <= '9';
         ++i) {
      fraction += text[i];
    }
  }
  fraction.resize(3, '0');
  return out + "." + fraction;
}

vcl::Variant Value(const PGresult* r, int row, int column, Oid type) {
  // Must come before PQgetvalue, which returns an empty string for NULL, not a null pointer.
  if (PQgetisnull(r, row, column)) return vcl::Variant();
  const char* text = PQgetvalue(r, row, column);
  const std::string_view value(text, static_cast<std::size_t>(PQgetlength(r, row, column)));
  switch (type) {
    case kInt2:
    case kInt4:
    case kInt8: {
      std::int64_t n = 0;
      std::from_chars(value.data(), value.data() + value.size(), n);
      return vcl::Variant(n);
    }
    case kNumeric:
    case kFloat4:
    case kFloat8:
      return vcl::Variant(std::strtod(text, nullptr));
    case kBool:
      return vcl::Variant(static_cast<std::int64_t>(value == "t" ? 1 : 0));
    case kDate:
    case kTimestamp:
    case kTimestampTz:
      return vcl::Variant(StoredDateTime(value));
    default:
      return vcl::Variant(std::string(value));
  }
}

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

EngineRows ReadPostgresRows(const PGresult* r) {
  EngineRows result;
  const int columns = PQnfields(r);
  std::vector<Oid> types;
  for (int i = 0; i < columns; ++i) {
    result.names.emplace_back(PQfname(r, i));
    types.push_back(PQftype(r, i));
  }
  const int rows = PQntuples(r);
  result.rows.reserve(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    std::vector<vcl::Variant> values;
    values.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) values.push_back(Value(r, row, i, types[static_cast<std::size_t>(i)]));
    result.rows.push_back(std::move(values));
  }
  return result;
}

std::string TsqlTypeOfPostgresType(const std::string& type) {
  if (type == "integer") return "int";  // bigint and smallint keep their names and ranges
  // Has to precede the "character" test, which matches this text too and would give "char
  // varying(12)". The prefix is 17 characters long, so the suffix "(12)" is kept.
  if (StartsWith(type, "character varying")) return "varchar" + type.substr(17);
  if (StartsWith(type, "character")) return "char" + type.substr(9);
  if (StartsWith(type, "timestamp")) return "datetime";
  if (type == "double precision" || type == "real") return "float";
  return type;
}

}  // namespace db

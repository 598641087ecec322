/*
 * Lets PostgreSQL's catalog write the DDL: one query returns a finished CREATE INDEX statement for
 * each index that still needs a companion, and these are then executed in turn. Names already
 * taken are left out, so a second run adds only what is missing.
 */
#include "database/postgres/CaseBlindIndexes.h"

#include "database/Connection.h"

namespace db {

// An index on (a integer, b text) yields the column list a, (tsql.ci(b) COLLATE "C"), in the
// index's own order. The companion is not unique even when its index is, so it adds no constraint.
std::vector<std::string> MissingCaseBlindIndexes(Connection& connection) {
  // Indexes of plain columns only (not the companions, which index expressions); a name is cut so
  // that "_ci" still fits in PostgreSQL's 63 bytes.
  const EngineRows rows = connection.Query(R"SQL(
SELECT format('CREATE INDEX %I ON %I.%I (%s)', left(i.relname, 60) || '_ci', s.nspname, t.relname,
              string_agg(CASE WHEN a.atttypid IN ('text'::regtype, 'varchar'::regtype, 'bpchar'::regtype) THEN format('(tsql.ci(%I) COLLATE "C")', a.attname)
                              ELSE quote_ident(a.attname) END, ', ' ORDER BY k.n))
FROM pg_index x
JOIN pg_class i ON i.oid = x.indexrelid
JOIN pg_class t ON t.oid = x.indrelid
JOIN pg_namespace s ON s.oid = t.relnamespace
CROSS JOIN LATERAL unnest(x.indkey::int2[]) WITH ORDINALITY AS k(attnum, n)
JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum
WHERE s.nspname = current_schema() AND t.relkind = 'r' AND x.indexprs IS NULL AND x.indpred IS NULL
  AND NOT EXISTS (SELECT 1 FROM pg_class c WHERE c.relnamespace = s.oid AND c.relname = left(i.relname, 60) || '_ci')
GROUP BY s.nspname, t.relname, i.relname
HAVING bool_or(a.atttypid IN ('text'::regtype, 'varchar'::regtype, 'bpchar'::regtype))
ORDER BY t.relname, i.relname)SQL");
  std::vector<std::string> statements;
  for (const auto& row : rows.rows) statements.push_back(row.at(0).Text());
  return statements;
}

void AddCaseBlindIndexes(Connection& connection) {
  for (const auto& statement : MissingCaseBlindIndexes(connection)) connection.Execute(statement);
}

}  // namespace db

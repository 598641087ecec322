#include "database/postgres/AuditTrailGuard.h"

#include "database/Connection.h"

namespace db {

bool HasAuditTrailGuard(Connection& connection) {
  const EngineRows found = connection.Query(
      "SELECT count(*) FROM pg_trigger WHERE tgrelid = to_regclass('l_audittrail') AND "
      "tgname = 'l_audittrail_append_only'");
  return found.rows.at(0).at(0).AsInteger() > 0;
}

void AddAuditTrailGuard(Connection& connection) {
  connection.Execute(R"SQL(
CREATE OR REPLACE FUNCTION l_audittrail_append_only() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'l_AuditTrail is append-only: % is refused', TG_OP USING ERRCODE = 'insufficient_privilege';
END $$)SQL");
  // Statement-level: refused even when no row would change, and TRUNCATE has no rows to fire for.
  connection.Execute(
      "CREATE TRIGGER l_audittrail_append_only BEFORE UPDATE OR DELETE OR TRUNCATE ON l_audittrail "
      "FOR EACH STATEMENT EXECUTE FUNCTION l_audittrail_append_only()");
}

}  // namespace db

#include "database/schema/Schema.h"

#include "database/ActivityLog.h"
#include "database/Connection.h"
#include "database/Session.h"
#include "database/postgres/AuditTrailGuard.h"

namespace db {

void CreateSchema(Session& session) {
  const bool own = !session.InTransaction();
  if (own) session.Begin();
  try {
    session.Execute(SchemaText());
    if (session.GetConnection().GetDialect() == Dialect::kPostgres) AddAuditTrailGuard(session.GetConnection());
    if (own) session.Commit();
  } catch (...) {
    if (own) session.Rollback();
    throw;
  }
}

void AddAuditTrail(Connection& connection, Session& session) {
  if (!connection.DescribeTable("o_CbMzBxDj")) return;
  const bool onPostgres = connection.GetDialect() == Dialect::kPostgres;
  const bool hasTable = connection.DescribeTable("l_AuditTrail").has_value();
  if (hasTable && (!onPostgres || HasAuditTrailGuard(connection))) return;
  try {
    session.Begin();
    if (onPostgres) {
      // Desktops opening the database together: one adds what is missing, the others find it.
      connection.Execute("SELECT pg_advisory_xact_lock(7140614)");
    }
    if (!connection.DescribeTable("l_AuditTrail")) session.Execute(AuditTrailSchemaText());
    if (onPostgres && !HasAuditTrailGuard(connection)) AddAuditTrailGuard(connection);
    session.Commit();
  } catch (const std::exception& error) {
    session.Rollback();
    // SQLite: another program may have added the table meanwhile.
    if (!connection.DescribeTable("l_AuditTrail")) throw;
    if (onPostgres && !HasAuditTrailGuard(connection)) {
      // A login role that does not own the table cannot add the trigger; its own rights keep it
      // from changing the trail (quelvar-admin grant), so the program works on.
      LogLine(std::string("the audit trail's append-only trigger is missing and this user cannot add it: ") +
              error.what());
    }
  }
}

void CreateSchema(Connection& connection) {
  Session session(connection);
  CreateSchema(session);
}

}  // namespace db

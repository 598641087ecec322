#include "database/schema/Schema.h"

#include "database/ActivityLog.h"
#include "database/Connection.h"
#include "database/Session.h"
#include "database/postgres/AuditTrailGuard.h"
#include "database/postgres/CaseBlindIndexes.h"

namespace db {

void CreateSchema(Session& session) {
  const bool own = !session.InTransaction();
  if (own) session.Begin();
  try {
    session.Execute(SchemaText());
    if (session.GetConnection().GetDialect() == Dialect::kPostgres) {
      AddAuditTrailGuard(session.GetConnection());
      AddCaseBlindIndexes(session.GetConnection());
    }
    if (own) session.Commit();
  } catch (...) {
    if (own) session.Rollback();
    throw;
  }
}

void UpgradeSchema(Connection& connection, Session& session) {
  if (!connection.DescribeTable("o_CbMzBxDj")) return;
  const bool onPostgres = connection.GetDialect() == Dialect::kPostgres;
  const auto hasTrail = [&] { return connection.DescribeTable("l_AuditTrail").has_value(); };
  const auto hasGuard = [&] { return !onPostgres || HasAuditTrailGuard(connection); };
  const auto hasIndexes = [&] { return !onPostgres || MissingCaseBlindIndexes(connection).empty(); };
  if (hasTrail() && hasGuard() && hasIndexes()) return;
  try {
    session.Begin();
    if (onPostgres) {
      // Desktops opening the database together: one adds what is missing, the others find it.
      connection.Execute("SELECT pg_advisory_xact_lock(7140614)");
    }
    if (!hasTrail()) session.Execute(AuditTrailSchemaText());
    if (onPostgres) {
      if (!HasAuditTrailGuard(connection)) AddAuditTrailGuard(connection);
      AddCaseBlindIndexes(connection);
    }
    session.Commit();
  } catch (const std::exception& error) {
    session.Rollback();
    // SQLite: another program may have added the table meanwhile.
    if (!hasTrail()) throw;
    // A login role that does not own the tables cannot add the trigger or the indexes; its own
    // rights keep it from changing the trail (quelvar-admin grant), and texts compare rightly
    // without the indexes, only slower, so the program works on.
    if (!hasGuard()) {
      LogLine(std::string("the audit trail's append-only trigger is missing and this user cannot add it: ") +
              error.what());
    }
    if (!hasIndexes()) {
      LogLine(
          std::string("the indexes for comparing texts as the office's collation does are missing and this "
                      "user cannot add them: ") +
          error.what());
    }
  }
}

void CreateSchema(Connection& connection) {
  Session session(connection);
  CreateSchema(session);
}

}  // namespace db

#include "database/schema/Schema.h"

#include "database/Connection.h"
#include "database/Session.h"

namespace db {

void CreateSchema(Session& session) {
  const bool own = !session.InTransaction();
  if (own) session.Begin();
  try {
    session.Execute(SchemaText());
    if (own) session.Commit();
  } catch (...) {
    if (own) session.Rollback();
    throw;
  }
}

void AddAuditTrail(Connection& connection, Session& session) {
  if (!connection.DescribeTable("o_CbMzBxDj") || connection.DescribeTable("l_AuditTrail")) return;
  try {
    session.Begin();
    session.Execute(AuditTrailSchemaText());
    session.Commit();
  } catch (...) {
    session.Rollback();
    if (!connection.DescribeTable("l_AuditTrail")) throw;
  }
}

void CreateSchema(Connection& connection) {
  Session session(connection);
  CreateSchema(session);
}

}  // namespace db

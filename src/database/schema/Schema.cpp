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

void CreateSchema(Connection& connection) {
  Session session(connection);
  CreateSchema(session);
}

}  // namespace db

/*
 * Ties each procedure name to the object its factory builds; a session has to pass through
 * RegisterSchemeProcedures before SQL text can call the procedures by these names.
 */
#include "database/procedures/Procedures.h"

#include "database/Session.h"

namespace db {

namespace procedures {
Procedure MzTcCheckProcedure();
Procedure MzCheckProcedure();
Procedure GetCanFeeProcedure();
}  // namespace procedures

void RegisterSchemeProcedures(Session& session) {
  session.RegisterProcedure("Pro_MzTcCheck", procedures::MzTcCheckProcedure());
  session.RegisterProcedure("Pro_MzCheck", procedures::MzCheckProcedure());
  session.RegisterProcedure("Pro_MzTc_GetCanFee", procedures::GetCanFeeProcedure());
}

}  // namespace db

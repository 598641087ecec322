#pragma once
// The scheme's stored procedures, C++ over the caller's session (and so its transaction and work
// tables): Pro_MzTcCheck, Pro_MzCheck, Pro_MzTc_GetCanFee. src/database/README.md describes them.
namespace db {

class Session;

/// Registers the three procedures on the session.
void RegisterSchemeProcedures(Session& session);

}  // namespace db

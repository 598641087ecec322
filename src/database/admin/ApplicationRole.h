#pragma once
// The login role the desktops of an office use on a PostgreSQL server, kept apart from the role that
// owns the tables: it writes what the workbench's commands write (bills, claims, fee items, the
// areas' fund totals), reads the rest, and may only read and append to the audit trail. The owner
// alone could change the trail, and its trigger refuses that too.
#include <string>

namespace db {

class Session;

/// Gives the existing role what the desktops need (connect and temporary tables in this database,
/// the tables' and the translator's schemas, SELECT, INSERT, UPDATE, DELETE on the bill tables,
/// SELECT, UPDATE on p_XzQh, SELECT on the users', roles' and other tables) and on l_AuditTrail only
/// SELECT and INSERT; what it held before on them is revoked. Adds the trail and its trigger where
/// they are missing.
/// Run by the tables' owner. Raises, with nothing granted, on SQLite, for a superuser, for the
/// owner or a member of it, and when the role could still change the trail through another role.
void GrantApplicationRole(Session& session, const std::string& role);

}  // namespace db

#pragma once
// On PostgreSQL the audit trail keeps what was written to it: a trigger of l_AuditTrail refuses
// every UPDATE, DELETE and TRUNCATE, whoever sends them (only the table's owner could drop the
// trigger again). The desktops' own login role holds no more than SELECT and INSERT on it besides
// (admin/ApplicationRole.*).
namespace db {

class Connection;

/// Whether l_AuditTrail has its trigger.
bool HasAuditTrailGuard(Connection& connection);

/// Adds the trigger and its function to l_AuditTrail inside the caller's transaction.
void AddAuditTrailGuard(Connection& connection);

}  // namespace db

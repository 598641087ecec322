#pragma once
// The scheme's tables, written once in the T-SQL subset and translated for each engine.
#include <string_view>

namespace db {

class Connection;
class Session;

/// The CREATE TABLE statements of every table, in dependency order (src/database/README.md explains them).
std::string_view SchemaText();

/// The audit trail's table and index (part of SchemaText).
std::string_view AuditTrailSchemaText();

/// Creates every table in one transaction, on PostgreSQL with the audit trail's append-only
/// trigger (postgres/AuditTrailGuard.h) and the indexes of the texts' comparison keys
/// (postgres/CaseBlindIndexes.h). Raises when a table exists already.
void CreateSchema(Connection& connection);
void CreateSchema(Session& session);
/// A scheme database made before the audit trail existed gets its table, on PostgreSQL one made
/// before its trigger the trigger, and one made before the indexes of the texts' comparison keys
/// those indexes; an empty database (no scheme tables yet) and one that has everything are left
/// alone. Another program adding them at the same time is no failure; a user who may not add the
/// trigger or the indexes is told in the activity log.
void UpgradeSchema(Connection& connection, Session& session);

/// Bill states (o_CbMzZdb/s_cbmzzdb CheckStatus).
inline constexpr std::string_view kBillReturned = "1";     ///< returned to the institution; listed nowhere
inline constexpr std::string_view kBillFirstLevel = "2";   ///< in first-level audit
inline constexpr std::string_view kBillSecondLevel = "3";  ///< first level passed, in second-level audit
inline constexpr std::string_view kBillCompleted = "4";    ///< audit finished (history tables)

}  // namespace db

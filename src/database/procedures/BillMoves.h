#pragma once
// The statements that move a whole bill between the pending (o_) and history (s_) tables and that
// undo its audit; shared by finishing and returning.
#include <string>

#include "database/procedures/ProcedureSupport.h"

namespace db::procedures {

/// Which set of tables: pending (o_CbMzZdb, o_CbMzBxDj, o_CbMzTcGrDjZb) or history (s_...).
enum class TableSet { kPending, kHistory };

/// Copies header, claims and fee items of the bill from one set to the other and deletes them at the source.
void MoveBill(Session& session, const BillKey& bill, TableSet from, TableSet to);
/// Deletes fee items, claims and header of the bill from the set.
void DeleteBill(Session& session, const BillKey& bill, TableSet set);
/// Clears both levels' audit fields of the bill's claims, the deductions of their fee items and the
/// header's amounts, and sets the header's state.
void UndoAudit(Session& session, const BillKey& bill, TableSet set, std::string_view newState);

}  // namespace db::procedures

#pragma once
// What the export and print commands hand to the host: a claim list or the history grid as it
// shows its rows (visible columns, captions, display texts, amounts with their numbers), the fee
// items of the bill, and the lines of a printed audit sheet.
#include <string>
#include <vector>

#include "host/DataCtl.h"
#include "host/ReportOutput.h"
#include "platform/dx/TreeList.h"

namespace workbench {

/// The list's visible columns in order, one row per node, cells as the list draws them.
host::ReportSheet ListSheet(dx::TdxTreeListControl& list, const std::string& name);

/// The same rows restricted to the columns named (full column names), in that order.
host::ReportSheet PrintedSheet(dx::TdxTreeListControl& list, const std::vector<std::string>& columns);

/// The fee items of every claim of a bill with both levels' deductions; `history` reads the
/// completed bills' tables.
host::ReportSheet FeeItemSheet(host::DataCtl& data, const std::string& billCode, const std::string& billNo,
                               bool history);

/// A "合计" row under the sheet: the sum of every amount column, the others empty.
void AddTotalsRow(host::ReportSheet& sheet);

/// The distinct non-empty texts of one column, joined by "、", in the order they first appear.
std::string DistinctTexts(const host::ReportSheet& sheet, const std::string& header);

}  // namespace workbench

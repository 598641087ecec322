/*
 * Totals ticked rows from a cache, kept by row position, of each row's tick and converted amounts.
 * Walk refreshes an entry only when its node or revision differs, then adds up all sums afresh, so
 * no rounding error carries over between walks.
 */
#include "workbench/TickedSums.h"

#include "workbench/WorkbenchControls.h"

namespace workbench {

TickedSums::Totals TickedSums::Walk(const dx::TdxTreeList& list, const dx::TdxTreeListColumn& choice,
                                    std::initializer_list<const dx::TdxTreeListColumn*> amounts) {
  std::vector<int> columns{choice.Index()};
  for (const dx::TdxTreeListColumn* amount : amounts) columns.push_back(amount->Index());
  // Cached amounts belong to the previous columns, so a different choice or order empties the
  // cache.
  if (columns != columns_) {
    rows_.clear();
    columns_ = std::move(columns);
  }
  Totals totals;
  totals.sums.assign(amounts.size(), 0.0);
  std::size_t i = 0;
  for (const dx::TdxTreeListNode* node = list.TopNode(); node != nullptr;
       node = node->GetNextSibling(), ++i) {
    if (i == rows_.size()) rows_.emplace_back();
    Row& row = rows_[i];
    if (row.node != node || row.revision != node->Revision()) {
      row.node = node;
      row.revision = node->Revision();
      row.ticked = node->Values(columns_[0]) == "Y";
      row.amounts.clear();
      for (std::size_t k = 1; k < columns_.size(); ++k)
        row.amounts.push_back(CellAmount(node->Values(columns_[k])));
    }
    if (!row.ticked) continue;
    ++totals.count;
    for (std::size_t k = 0; k < row.amounts.size(); ++k) totals.sums[k] += row.amounts[k];
  }
  // Drops entries past the last row after the list has shrunk.
  rows_.resize(i);
  return totals;
}

}  // namespace workbench

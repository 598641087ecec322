#pragma once
// The sums of a claim list's ticked rows over its amount columns, for the totals under the list.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/dx/TreeList.h"

namespace workbench {

/// Adds the amounts of the ticked rows in list order, exactly as a walk over the rows' texts adds
/// them, but reads a row's texts only when the row changed since the last walk: a tick on a list of
/// 10,000 claims then costs a pass over numbers, not 10,000 conversions of text.
class TickedSums {
 public:
  struct Totals {
    int count = 0;
    std::vector<double> sums;  ///< one per amount column, in the order given
  };

  Totals Walk(const dx::TdxTreeList& list, const dx::TdxTreeListColumn& choice,
              std::initializer_list<const dx::TdxTreeListColumn*> amounts);

 private:
  struct Row {
    const dx::TdxTreeListNode* node = nullptr;
    std::uint64_t revision = 0;
    bool ticked = false;
    std::vector<double> amounts;
  };
  std::vector<Row> rows_;
  std::vector<int> columns_;  // the choice column, then the amount columns, as last walked
};

}  // namespace workbench

#pragma once
// A row's cell found by the list's column naming, <list name>_<field>, as the commands read it.
#include <string>

#include "platform/dx/TreeList.h"
#include "platform/vcl/SysUtils.h"

namespace workbench {

/// The text of the row's cell in the list's column <list>_<field>; raises vcl::EListError when the
/// list has no such column.
inline const std::string& NamedCell(const dx::TdxTreeListControl& list, const dx::TdxTreeListNode& row,
                                    const std::string& field) {
  const std::string name = list.Name() + "_" + field;
  const dx::TdxTreeListColumn* column = list.ColumnByName(name);
  if (column == nullptr) throw vcl::EListError("list " + list.Name() + " has no column " + name);
  return row.Values(column->Index());
}

}  // namespace workbench

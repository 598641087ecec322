#pragma once
// A row's cell found by the list's column naming, <list name>_<field>, as the commands read it.
#include <string>

#include "platform/dx/TreeList.h"
#include "platform/vcl/SysUtils.h"

namespace workbench {

/// The position of the list's column <list>_<field>; raises vcl::EListError when the list has no
/// such column. Found once, it reads the cells of many rows.
inline int NamedColumn(const dx::TdxTreeListControl& list, const std::string& field) {
  const std::string name = list.Name() + "_" + field;
  const dx::TdxTreeListColumn* column = list.ColumnByName(name);
  if (column == nullptr) throw vcl::EListError("list " + list.Name() + " has no column " + name);
  return column->Index();
}

/// The text of the row's cell in the list's column <list>_<field> (raising as NamedColumn does).
inline const std::string& NamedCell(const dx::TdxTreeListControl& list, const dx::TdxTreeListNode& row,
                                    const std::string& field) {
  return row.Values(NamedColumn(list, field));
}

}  // namespace workbench

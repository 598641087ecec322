#pragma once
// What the translator needs to know of the tables: column names and declared types.
#include <string>
#include <string_view>
#include <vector>

#include "database/tsql/SqlType.h"

namespace db::tsql {

struct ColumnDef {
  std::string name;
  SqlType type;
  bool notNull = false;
};

struct TableDef {
  std::string name;
  std::vector<ColumnDef> columns;
  /// The column of that name, compared without regard to case; nullptr when there is none.
  const ColumnDef* Find(std::string_view column) const;
};

/// Tables by name (without regard to case), temporary "#name" tables included.
class Catalog {
 public:
  virtual ~Catalog();
  /// nullptr when the table does not exist.
  virtual const TableDef* FindTable(std::string_view name) = 0;
};

}  // namespace db::tsql

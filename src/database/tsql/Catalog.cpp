/*
 * Scans the columns in stored order, so the first of two equal names wins.
 */
#include "database/tsql/Catalog.h"

#include "database/tsql/Lexer.h"

namespace db::tsql {

Catalog::~Catalog() = default;

const ColumnDef* TableDef::Find(std::string_view column) const {
  for (const auto& c : columns) {
    if (NamesEqual(c.name, column)) return &c;
  }
  return nullptr;
}

}  // namespace db::tsql

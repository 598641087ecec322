#pragma once
// Parse, bind and print in one step: T-SQL text in, the engine's text and result columns out.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/tsql/Ast.h"
#include "database/tsql/Catalog.h"
#include "database/tsql/Printer.h"

namespace db::tsql {

/// One statement made ready for an engine.
struct Translation {
  StmtKind kind = StmtKind::kSelect;
  std::string sql;                     ///< the engine's text; empty for a procedure call
  std::vector<ResultColumn> columns;   ///< the result columns of a SELECT, named as the statement names them
  bool changesCatalog = false;         ///< CREATE or DROP TABLE, CREATE INDEX
  bool temporaryTable = false;         ///< the table created or dropped is a "#name" table
  std::unique_ptr<CallStmt> call;      ///< the parsed call, for a procedure call
  Parameters parameters;               ///< the literals printed as "?", when asked for
};

/// Binds and prints one parsed statement of `sourceText` (statements of a batch are translated one by
/// one, each after the previous ran, so a table created earlier is known).
/// With `withParameters` the literals the text does not depend on are printed as "?" (see Parameters).
Translation TranslateStatement(StmtPtr statement, Catalog& catalog, Printer& printer, std::string_view sourceText,
                               bool withParameters = false);

/// The SQLite text of a one-statement T-SQL text (for tests, tools and benchmarks).
std::string TranslateForSqlite(std::string_view text, Catalog& catalog);

}  // namespace db::tsql

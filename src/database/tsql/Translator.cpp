/*
 * Turns one parsed T-SQL statement into an engine's text plus the facts a caller needs once it has
 * run. A procedure call leaves early with its parsed form; everything else is bound against the
 * catalog and then printed from the bound tree.
 */
#include "database/tsql/Translator.h"

#include "database/tsql/Binder.h"
#include "database/tsql/Parser.h"
#include "database/tsql/SqlitePrinter.h"

namespace db::tsql {

Translation TranslateStatement(StmtPtr statement, Catalog& catalog, Printer& printer, std::string_view sourceText,
                               bool withParameters) {
  Translation t;
  t.kind = statement->kind;
  if (t.kind == StmtKind::kCall) {
    // release() gives up the statement and reset() takes it over, so it has one owner throughout.
    t.call.reset(static_cast<CallStmt*>(statement.release()));
    return t;
  }
  Bind(*statement, catalog, sourceText);
  t.sql = printer.Print(*statement, withParameters ? &t.parameters : nullptr);
  // The columns are moved out only after Print has read the statement, because the move empties
  // them there.
  if (t.kind == StmtKind::kSelect) t.columns = std::move(statement->As<SelectStmt>().columns);
  if (t.kind == StmtKind::kCreateTable) {
    t.changesCatalog = true;
    t.temporaryTable = statement->As<CreateTableStmt>().table.Temporary();
  }
  if (t.kind == StmtKind::kCreateIndex) t.changesCatalog = true;  // plans change: prepared statements go
  if (t.kind == StmtKind::kDropTable) {
    t.changesCatalog = true;
    t.temporaryTable = statement->As<DropTableStmt>().table.Temporary();
  }
  return t;
}

std::string TranslateForSqlite(std::string_view text, Catalog& catalog) {
  SqlitePrinter printer;
  return TranslateStatement(ParseStatement(text), catalog, printer, text).sql;
}

}  // namespace db::tsql

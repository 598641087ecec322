/*
 * Parses the schema text and compares the database with it, collecting one line per problem
 * instead of stopping at the first. Tables are looked up first, since the foreign key counts run
 * only for child tables that exist; the engine's own check runs between the two.
 */
#include "database/admin/DatabaseCheck.h"

#include "database/Session.h"
#include "database/schema/Schema.h"
#include "database/tsql/Parser.h"

namespace db {
namespace {

/// "select count(*) from child c where <key given> and not exists (<its row in the parent>)".
std::string OrphanCount(const tsql::CreateTableStmt& child, const tsql::ForeignKey& key) {
  // For columns A,B that reference X,Y, given becomes "c.A is not null and c.B is not null" and
  // match becomes "p.X=c.A and p.Y=c.B". A key with a null in one of its columns names no parent
  // and is not counted.
  std::string given, match;
  for (std::size_t i = 0; i < key.columns.size(); ++i) {
    given += (i ? " and c." : "c.") + key.columns[i] + " is not null";
    match += (i ? " and p." : "p.") + key.referenced[i] + "=c." + key.columns[i];
  }
  return "select count(*) from " + child.table.name + " c where " + given +
         " and not exists (select 1 from " + key.table + " p where " + match + ")";
}

void CheckEngine(Session& session, std::vector<std::string>& problems) {
  Connection& connection = session.GetConnection();
  if (connection.GetDialect() != Dialect::kSqlite) return;  // the server keeps its own files sound
  // SQLite answers with the single row "ok", or with one row per fault found.
  for (const auto& row : connection.Query("PRAGMA integrity_check").rows) {
    const std::string line = row.at(0).Text();
    if (line != "ok") problems.push_back("integrity: " + line);
  }
}

}  // namespace

std::vector<std::string> CheckDatabase(Session& session) {
  std::vector<std::string> problems;
  const auto statements = tsql::ParseBatch(SchemaText());
  // These pointers lead into statements, which must outlive the loops below.
  std::vector<const tsql::CreateTableStmt*> tables;
  for (const auto& statement : statements) {
    if (statement->kind != tsql::StmtKind::kCreateTable) continue;
    const auto& table = statement->As<tsql::CreateTableStmt>();
    if (session.GetConnection().DescribeTable(table.table.name)) {
      tables.push_back(&table);
    } else {
      problems.push_back("missing table: " + table.table.name);
    }
  }
  CheckEngine(session, problems);
  for (const auto* table : tables) {
    for (const auto& key : table->foreignKeys) {
      const auto orphans = session.Query(OrphanCount(*table, key)).rows.at(0).at(0).AsInteger();
      if (orphans == 0) continue;
      std::string columns;
      for (const auto& c : key.columns) columns += (columns.empty() ? "" : ",") + c;
      problems.push_back("foreign key: " + std::to_string(orphans) + " rows of " + table->table.name +
                         " name a " + key.table + " (" + columns + ") that does not exist");
    }
  }
  return problems;
}

}  // namespace db

#include "database/admin/ApplicationRole.h"

#include "database/Connection.h"
#include "database/Session.h"
#include "database/schema/Schema.h"
#include "database/tsql/Ast.h"
#include "database/tsql/Parser.h"
#include "database/tsql/PostgresPrinter.h"
#include "platform/vcl/SysUtils.h"

namespace db {
namespace {

/// One text from the server: the query's first value, its parameters bound (never written in).
std::string ServerText(Connection& connection, const std::string& sql, const std::string& value = {}) {
  const auto statement = connection.Prepare(sql, [sql] { return sql; });
  std::vector<LiteralValue> values;
  if (sql.find('?') != std::string::npos) values.push_back({LiteralValue::Kind::kText, value});
  return statement->Query(values, [sql] { return sql; }).rows.at(0).at(0).Text();
}

/// What the desktops' commands do to a table: they audit, move, return and delete bills (the o_ and
/// s_ tables), take a deleted claim's money off its area's fund (p_XzQh) and append to the trail.
/// Users, roles, rights, institutions and households they only read, so that a desktop's login
/// cannot give itself rights or another user's password.
const char* DesktopRights(const std::string& table) {
  if (table == "l_audittrail") return "SELECT, INSERT";
  if (table == "p_xzqh") return "SELECT, UPDATE";
  if (table.rfind("o_", 0) == 0 || table.rfind("s_", 0) == 0) return "SELECT, INSERT, UPDATE, DELETE";
  return "SELECT";
}

/// Why the role could still change the trail after the grants, or empty.
std::string StillMayChangeTheTrail(Connection& connection, const std::string& role) {
  const auto holds = [&](const std::string& condition) {
    return ServerText(connection, "SELECT (" + condition + ")::int", role) == "1";
  };
  if (holds("SELECT rolsuper FROM pg_roles WHERE rolname = ?")) {
    return "is a superuser, whom no right binds";
  }
  if (holds("SELECT pg_has_role(?::name, c.relowner, 'MEMBER') FROM pg_class c WHERE c.oid = "
            "to_regclass('l_audittrail')")) {
    return "owns the tables or acts as their owner; the desktops need a login role of their own";
  }
  if (holds("SELECT has_table_privilege(?::name, 'l_audittrail', 'UPDATE, DELETE, TRUNCATE')")) {
    return "may still change l_AuditTrail through another role it belongs to";
  }
  return {};
}

}  // namespace

void GrantApplicationRole(Session& session, const std::string& role) {
  Connection& connection = session.GetConnection();
  if (connection.GetDialect() != Dialect::kPostgres) {
    throw vcl::Exception("login roles belong to a PostgreSQL server; a SQLite file is kept by its file rights");
  }
  if (role.empty()) throw vcl::Exception("no role given");
  UpgradeSchema(connection, session);
  const std::string who = ServerText(connection, "SELECT quote_ident(?)", role);
  session.Begin();
  try {
    const auto grant = [&](const std::string& what) { connection.Execute(what + " TO " + who); };
    grant("GRANT CONNECT, TEMPORARY ON DATABASE " + ServerText(connection, "SELECT quote_ident(current_database())"));
    grant("GRANT USAGE ON SCHEMA " + ServerText(connection, "SELECT quote_ident(current_schema())") + ", tsql");
    grant("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA tsql");
    for (const auto& statement : tsql::ParseBatch(SchemaText())) {
      if (statement->kind != tsql::StmtKind::kCreateTable) continue;
      const std::string table = tsql::PostgresName(statement->As<tsql::CreateTableStmt>().table.name);
      // Whatever the role held before goes; then what its commands write, and reading elsewhere.
      connection.Execute("REVOKE ALL ON TABLE " + table + " FROM " + who);
      grant("GRANT " + std::string(DesktopRights(table)) + " ON TABLE " + table);
    }
    connection.Execute("REVOKE ALL ON TABLE l_audittrail FROM PUBLIC");  // the role is one of everyone
    const std::string refusal = StillMayChangeTheTrail(connection, role);
    if (!refusal.empty()) throw vcl::Exception("role " + role + " " + refusal);
    session.Commit();
  } catch (...) {
    session.Rollback();
    throw;
  }
}

}  // namespace db

#include "database/postgres/PostgresConnection.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "database/DatabaseError.h"
#include "database/postgres/PostgresFunctions.h"
#include "database/postgres/PostgresValues.h"
#include "database/tsql/PostgresPrinter.h"

namespace db {

namespace {

// Type OIDs of the parameters (pg_type.h).
constexpr Oid kInt4 = 23;
constexpr Oid kNumeric = 1700;

/// Raises when the connection text carries a password: it would sit in a command line, a shell
/// history or a settings file in the clear.
void RefusePasswordInConninfo(const std::string& conninfo) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  if (!options) {
    const std::string message = error ? error : "out of memory";
    PQfreemem(error);
    throw EngineError("cannot read the database URL: " + message);
  }
  bool password = false;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val) password = true;
  }
  PQconninfoFree(options);
  if (password) {
    throw EngineError(
        "the database URL must not contain a password; put it in the PostgreSQL password file (~/.pgpass) "
        "or answer the prompt");
  }
}

/// The statement with "?" replaced by $1, $2, ... outside quoted texts and names.
std::string NumberedParameters(const std::string& sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  char quote = 0;
  for (char c : sql) {
    if (quote) {
      if (c == quote) quote = 0;
      out += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      out += c;
    } else if (c == '?') {
      out += '$' + std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

/// What the original engine says where PostgreSQL words a refusal its own way.
std::string TsqlWording(const char* sqlstate, const std::string& message) {
  if (!sqlstate) return message;
  const std::string_view code(sqlstate);
  if (code == "22012") return "Divide by zero error encountered.";
  if (code == "21000") {
    return "Subquery returned more than 1 value. This is not permitted when the subquery is used as an "
           "expression.";
  }
  if (code == "22011") return "Invalid length parameter passed to the substring function.";
  if (code == "22001") return "String or binary data would be truncated.";
  if (code == "42P01") {
    // relation "#o_checkone_mz" does not exist: worded as the embedded engine words it.
    const auto open = message.find('"');
    const auto close = message.find('"', open + 1);
    if (open != std::string::npos && close != std::string::npos) {
      return "no such table: " + message.substr(open + 1, close - open - 1);
    }
  }
  return message;
}

std::string Shortened(const std::string& sql) { return sql.substr(0, 300) + (sql.size() > 300 ? "..." : ""); }

}  // namespace

struct PostgresConnection::Result {
  explicit Result(PGresult* r) : result(r) {}
  ~Result() { PQclear(result); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  PGresult* result;
};

PostgresConnection::PostgresConnection(const std::string& conninfo, bool withFunctions) {
  RefusePasswordInConninfo(conninfo);
  const auto connect = [&](const char* password) {
    const char* keys[] = {"dbname", "client_encoding", "fallback_application_name",
                          password ? "password" : nullptr, nullptr};
    const char* values[] = {conninfo.c_str(), "UTF8", "quelvar", password, nullptr};
    return PQconnectdbParams(keys, values, 1);
  };
  conn_ = connect(nullptr);
  if (PQstatus(conn_) != CONNECTION_OK && PQconnectionNeedsPassword(conn_)) {
    if (const auto& prompt = DatabasePasswordPrompt()) {
      if (const auto password = prompt("Password for the database " + std::string(PQdb(conn_)) + ": ")) {
        PQfinish(conn_);
        conn_ = connect(password->c_str());
      }
    }
  }
  if (PQstatus(conn_) != CONNECTION_OK) {
    const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
    PQfinish(conn_);
    conn_ = nullptr;
    throw EngineError("cannot connect to the database: " + message);
  }
  // Notices ("database does not exist, skipping") are the server's small talk, not the program's.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
  try {
    // Dates as yyyy-mm-dd, floats exactly, and a busy row waits as long as SQLite's busy timeout.
    Command("SET DateStyle = ISO, YMD");
    Command("SET extra_float_digits = 3");
    Command("SET lock_timeout = '5s'");
    // Texts compare by their keys, tsql.ci (postgres/CaseBlindIndexes.h), which the planner counts as
    // cheap as a plain comparison: with the default page cost it scans a small table once per row of
    // a correlated subquery (the claim list's householder), computing every row's key each time,
    // instead of probing the keys' index. The cost of a solid-state disk's random read puts the
    // probe first (the claim list of 5,000 rows: 55-390 ms before, 65 ms after).
    Command("SET random_page_cost = 1.1");
    if (withFunctions) InstallFunctions();
  } catch (...) {
    PQfinish(conn_);
    conn_ = nullptr;
    throw;
  }
}

PostgresConnection::~PostgresConnection() { PQfinish(conn_); }

void PostgresConnection::Check(const Result& result, const std::string& shown) const {
  const ExecStatusType status = PQresultStatus(result.result);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
  const char* primary = result.result ? PQresultErrorField(result.result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  const std::string message = primary ? primary : PQerrorMessage(conn_);
  const char* sqlstate = result.result ? PQresultErrorField(result.result, PG_DIAG_SQLSTATE) : nullptr;
  throw EngineError(TsqlWording(sqlstate, message) + " [" + Shortened(shown) + "]");
}

void PostgresConnection::Command(const std::string& sql) {
  Result r(PQexec(conn_, sql.c_str()));
  Check(r, sql);
}

void PostgresConnection::FlushDeallocations() {
  if (deallocate_.empty() || PQtransactionStatus(conn_) == PQTRANS_INERROR) return;
  std::string sql;
  for (const auto& name : deallocate_) sql += "DEALLOCATE " + name + ";";
  deallocate_.clear();
  Result r(PQexec(conn_, sql.c_str()));  // a statement already gone is no reason to fail the next one
}

void PostgresConnection::InstallFunctions() {
  const std::string version(kTsqlFunctionsVersion);
  auto installed = [&] {
    const EngineRows rows = Query("SELECT obj_description(to_regnamespace('tsql'), 'pg_namespace')");
    return !rows.rows.empty() && rows.rows[0][0].Text() == version;
  };
  if (installed()) return;
  // Several desktops may connect to a fresh database at once: one installs, the others wait.
  try {
    Command("BEGIN");
    Command("SELECT pg_advisory_xact_lock(7140613)");
    Command("SET LOCAL check_function_bodies = off");  // the functions call each other in any order
    if (!installed()) {
      Command(std::string(TsqlFunctionsText()));
      Command("COMMENT ON SCHEMA tsql IS '" + version + "'");
    }
    Command("COMMIT");
  } catch (const EngineError& e) {
    Command("ROLLBACK");
    throw EngineError(
        std::string("the database lacks the functions of the T-SQL translator (schema tsql) and "
                    "this user cannot create them; let the database's owner connect once or create "
                    "the database with quelvar-sql: ") +
        e.what());
  }
}

std::int64_t PostgresConnection::Execute(const std::string& sql) {
  FlushDeallocations();
  Result r(PQexecParams(conn_, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0));
  Check(r, sql);
  const char* changed = PQcmdTuples(r.result);
  return changed && *changed ? std::atoll(changed) : 0;
}

EngineRows PostgresConnection::Query(const std::string& sql) {
  FlushDeallocations();
  Result r(PQexecParams(conn_, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0));
  Check(r, sql);
  return ReadPostgresRows(r.result);
}

/// A named server-side statement, prepared at its first run: the parameter types come from the
/// literals (whole numbers int or numeric as T-SQL types them, decimals numeric, texts left for the
/// server to infer as it infers a quoted literal), and every text of one shape has the same.
class PostgresConnection::Prepared final : public PreparedStatement {
 public:
  Prepared(PostgresConnection& connection, std::string sql)
      : connection_(connection),
        sql_(NumberedParameters(sql)),
        name_("quelvar_" + std::to_string(++connection.nextStatement_)) {}
  ~Prepared() override {
    if (prepared_) connection_.deallocate_.push_back(name_);
  }
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;

  std::int64_t Execute(const std::vector<LiteralValue>& values, const ShownText& shown) override {
    Result r(Run(values, shown));
    const char* changed = PQcmdTuples(r.result);
    return changed && *changed ? std::atoll(changed) : 0;
  }

  EngineRows Query(const std::vector<LiteralValue>& values, const ShownText& shown) override {
    Result r(Run(values, shown));
    return ReadPostgresRows(r.result);
  }

 private:
  PGresult* Run(const std::vector<LiteralValue>& values, const ShownText& shown) {
    connection_.FlushDeallocations();
    if (!prepared_) Prepare(values, shown);
    if (values.size() != types_.size()) {
      throw EngineError("the statement takes " + std::to_string(types_.size()) + " values, not " +
                        std::to_string(values.size()) + " [" + shown() + "]");
    }
    texts_.resize(values.size());
    pointers_.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      texts_[i].assign(values[i].text);  // libpq wants NUL-terminated texts
      pointers_[i] = texts_[i].c_str();
    }
    PGresult* r = PQexecPrepared(connection_.conn_, name_.c_str(), static_cast<int>(values.size()),
                                 pointers_.data(), nullptr, nullptr, 0);
    Result checked(r);  // cleared when Check raises
    connection_.Check(checked, shown());
    checked.result = nullptr;
    return r;
  }

  void Prepare(const std::vector<LiteralValue>& values, const ShownText& shown) {
    types_.clear();
    for (const auto& v : values) {
      switch (v.kind) {
        case LiteralValue::Kind::kInteger:
          types_.push_back(v.text.size() <= 9 ? kInt4 : kNumeric);
          break;
        case LiteralValue::Kind::kDecimal:
          types_.push_back(kNumeric);
          break;
        case LiteralValue::Kind::kText:
          types_.push_back(0);
          break;
      }
    }
    Result r(PQprepare(connection_.conn_, name_.c_str(), sql_.c_str(), static_cast<int>(types_.size()),
                       types_.data()));
    connection_.Check(r, shown());
    prepared_ = true;
  }

  PostgresConnection& connection_;
  std::string sql_;
  std::string name_;
  bool prepared_ = false;
  std::vector<Oid> types_;
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
};

std::unique_ptr<PreparedStatement> PostgresConnection::Prepare(const std::string& sql,
                                                               const ShownText& shown) {
  (void)shown;
  return std::make_unique<Prepared>(*this, sql);
}

void PostgresConnection::Begin() { Command("BEGIN"); }

void PostgresConnection::Commit() {
  Result r(PQexec(conn_, "COMMIT"));
  Check(r, "COMMIT");
  // COMMIT of a transaction the server aborted answers ROLLBACK.
  if (std::strcmp(PQcmdStatus(r.result), "ROLLBACK") == 0) {
    throw EngineError("the database ended the transaction after an earlier failure; nothing was committed");
  }
}

void PostgresConnection::Rollback() {
  savepoints_ = 0;
  ownTransactionSavepoint_.clear();
  if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Command("ROLLBACK");
}

bool PostgresConnection::InTransaction() const {
  switch (PQtransactionStatus(conn_)) {
    case PQTRANS_INTRANS:
    case PQTRANS_ACTIVE:
      return true;
    // Inside a procedure's savepoint the transaction can still be brought back by rolling back to it.
    case PQTRANS_INERROR:
      return savepoints_ > 0;
    default:
      return false;
  }
}

void PostgresConnection::Savepoint(const std::string& name) {
  if (PQtransactionStatus(conn_) == PQTRANS_IDLE) {
    Command("BEGIN");
    ownTransactionSavepoint_ = name;
  }
  Command("SAVEPOINT " + tsql::PostgresName(name));
  ++savepoints_;
}

void PostgresConnection::ReleaseSavepoint(const std::string& name) {
  if (savepoints_ == 0) return;  // undone with its own transaction already
  --savepoints_;
  if (name == ownTransactionSavepoint_) {
    ownTransactionSavepoint_.clear();
    Commit();
    return;
  }
  Command("RELEASE SAVEPOINT " + tsql::PostgresName(name));
}

void PostgresConnection::RollbackToSavepoint(const std::string& name) {
  if (name == ownTransactionSavepoint_) {
    Rollback();
    return;
  }
  Command("ROLLBACK TO SAVEPOINT " + tsql::PostgresName(name));
}

std::optional<tsql::TableDef> PostgresConnection::DescribeTable(std::string_view name) {
  const std::string quoted = tsql::PostgresName(name);
  // PostgresName quotes only where needed; to_regclass wants the name as SQL writes it.
  const char* sql =
      "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
      "a.attcollation = to_regcollation('tsql.national') FROM pg_attribute a "
      "WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum";
  const char* values[] = {quoted.c_str()};
  Result r(PQexecParams(conn_, sql, 1, nullptr, values, nullptr, nullptr, 0));
  Check(r, sql);
  tsql::TableDef table;
  table.name = std::string(name);
  for (int i = 0; i < PQntuples(r.result); ++i) {
    tsql::ColumnDef column;
    column.name = PQgetvalue(r.result, i, 0);
    // nvarchar/nchar columns carry the national collation (see PostgresPrinter).
    const bool national = std::strcmp(PQgetvalue(r.result, i, 3), "t") == 0;
    column.type =
        tsql::ParseDeclaredType((national ? "n" : "") + TsqlTypeOfPostgresType(PQgetvalue(r.result, i, 1)));
    column.notNull = std::strcmp(PQgetvalue(r.result, i, 2), "t") == 0;
    table.columns.push_back(std::move(column));
  }
  if (table.columns.empty()) return std::nullopt;
  return table;
}

}  // namespace db

/*
 * Runs T-SQL texts over one engine connection. A text is first reduced to its shape: if the cache
 * holds a prepared statement for it, only the values are bound, otherwise the text is parsed and
 * its statements are translated and run in order. A lone SELECT, INSERT, UPDATE or DELETE is kept
 * prepared for the next text of its shape, while procedure calls run C++ callbacks inside a
 * savepoint. Translations rest on the remembered table definitions, so catalog and cache are
 * dropped together. The session's own transaction flag is compared with the engine's before a
 * statement runs.
 */
#include "database/Session.h"

#include <cmath>

#include "database/DatabaseError.h"
#include "database/tsql/Lexer.h"
#include "database/tsql/Parser.h"
#include "database/tsql/Runtime.h"
#include "database/tsql/PostgresPrinter.h"
#include "database/tsql/SqlitePrinter.h"
#include "platform/text/NumberText.h"

namespace db {

using tsql::StmtKind;

const ProcedureArgument* ProcedureCall::Named(std::string_view wanted) const {
  for (const auto& a : args) {
    if (!a.name.empty() && tsql::NamesEqual(a.name, wanted)) return &a;
  }
  return nullptr;
}

const ProcedureArgument* ProcedureCall::Positional(std::size_t i) const {
  if (i >= args.size() || !args[i].name.empty()) return nullptr;
  return &args[i];
}

bool ProcedureCall::HasOutput() const {
  for (const auto& a : args) {
    if (a.output) return true;
  }
  return false;
}

/// The engine's catalog, remembered until a CREATE, DROP or rollback may have changed it.
class Session::CachedCatalog final : public tsql::Catalog {
 public:
  explicit CachedCatalog(Connection& connection) : connection_(connection) {}
  // The pointer leads into the map, whose elements stay in place when others are added, so it
  // holds until Forget.
  const tsql::TableDef* FindTable(std::string_view name) override {
    std::string key = tsql::LowerName(name);
    if (auto it = tables_.find(key); it != tables_.end()) return &it->second;
    auto table = connection_.DescribeTable(name);
    // An unknown table is not remembered: the next lookup asks the engine again and can find one
    // created meanwhile.
    if (!table) return nullptr;
    return &tables_.emplace(std::move(key), std::move(*table)).first->second;
  }
  void Forget() { tables_.clear(); }

 private:
  Connection& connection_;
  std::unordered_map<std::string, tsql::TableDef> tables_;
};

Session::Session(Connection& connection)
    : connection_(connection), catalog_(std::make_unique<CachedCatalog>(connection)) {
  switch (connection.GetDialect()) {
    case Dialect::kSqlite: printer_ = std::make_unique<tsql::SqlitePrinter>(); break;
    case Dialect::kPostgres: printer_ = std::make_unique<tsql::PostgresPrinter>(); break;
  }
}

// Defined here, where CachedCatalog is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
Session::~Session() = default;

tsql::Catalog& Session::GetCatalog() { return *catalog_; }

void Session::RegisterProcedure(const std::string& name, Procedure procedure) {
  procedures_[tsql::LowerName(name)] = std::move(procedure);
}

tsql::Translation Session::Translate(std::string_view text) {
  return tsql::TranslateStatement(tsql::ParseStatement(text), *catalog_, *printer_, text);
}

// The flag holds what the caller believes, the connection what the engine did. Without this check
// a statement sent after the engine dropped the transaction would run outside it, and the caller's
// later rollback could not undo it.
void Session::CheckTransaction() {
  if (inTransaction_ && !connection_.InTransaction()) {
    throw EngineError(
        "the database ended the transaction after an earlier failure; roll back and start again");
  }
}

void Session::AfterFailure() {
  // A failing statement leaves the transaction open (SQLite undoes the statement only), unless the
  // engine gave it up; CheckTransaction then refuses everything until the caller rolls back.
  ForgetSchema();
}

void Session::ForgetSchema() {
  // Clearing the cache destroys its prepared statements, so a CachedStatement obtained earlier
  // must not be used after this call.
  catalog_->Forget();
  cache_.Clear();
}

namespace {
bool Cacheable(StmtKind kind) {
  return kind == StmtKind::kSelect || kind == StmtKind::kInsert || kind == StmtKind::kUpdate ||
         kind == StmtKind::kDelete;
}
}  // namespace

Session::Outcome Session::RunCached(const CachedStatement& statement, const LexedText& lexed) {
  CheckTransaction();
  Outcome outcome;
  const std::vector<LiteralValue> values = statement.Values(lexed);
  const ShownText shown = [&statement, &lexed] { return statement.Shown(lexed); };
  try {
    if (statement.kind == StmtKind::kSelect) {
      outcome.rows = MakeDataPacket(statement.prepared->Query(values, shown), statement.columns);
    } else {
      outcome.changes = statement.prepared->Execute(values, shown);
    }
  } catch (...) {
    // The cache owns `statement`, so this call destroys it; nothing from here on may read it.
    AfterFailure();
    throw;
  }
  return outcome;
}

Session::Outcome Session::RunOne(tsql::StmtPtr statement, std::string_view text, const LexedText* lexed) {
  CheckTransaction();
  const bool cache = lexed != nullptr && Cacheable(statement->kind);
  // A failure in translation comes before the statement runs, so it leaves catalog and cache as
  // they are.
  tsql::Translation t = tsql::TranslateStatement(std::move(statement), *catalog_, *printer_, text, cache);
  if (cache) {
    const CachedStatement* prepared = nullptr;
    try {
      prepared = &cache_.Store(*lexed, t, connection_);
    } catch (...) {
      AfterFailure();
      throw;
    }
    return RunCached(*prepared, *lexed);
  }
  Outcome outcome;
  try {
    switch (t.kind) {
      case StmtKind::kCall:
        outcome.output = RunProcedure(*t.call, text);
        break;
      case StmtKind::kSelect:
        outcome.rows = MakeDataPacket(connection_.Query(t.sql), t.columns);
        break;
      default:
        outcome.changes = connection_.Execute(t.sql);
        if (t.changesCatalog) ForgetSchema();
        break;
    }
  } catch (...) {
    AfterFailure();
    throw;
  }
  return outcome;
}

vcl::DataPacket Session::Query(std::string_view text) {
  const LexedText lexed = Lex(text);
  // A cached statement of another kind falls through to the parser, so that the error below can
  // give its position.
  if (const CachedStatement* cached = cache_.Find(lexed); cached && cached->kind == StmtKind::kSelect) {
    return std::move(*RunCached(*cached, lexed).rows);
  }
  auto statement = tsql::ParseStatement(text);
  if (statement->kind != StmtKind::kSelect) {
    throw SqlError("a query (SELECT) is expected", tsql::CharacterPosition(text, statement->pos),
                   std::string(text.substr(statement->pos, 6)));
  }
  return std::move(*RunOne(std::move(statement), text, &lexed).rows);
}

template <class Each>
void Session::RunText(std::string_view text, Each each) {
  const LexedText lexed = Lex(text);
  if (const CachedStatement* cached = cache_.Find(lexed)) {
    each(RunCached(*cached, lexed));
    return;
  }
  // The whole text is parsed before anything runs, so a syntax error in the last statement also
  // stops the first. Translation waits for each statement's turn: an INSERT after a CREATE TABLE
  // finds the new table.
  auto statements = tsql::ParseBatch(text);
  if (statements.empty()) throw SqlError("no statement", 1, "");
  // The shape covers the entire text, so it can serve as key only when the text is one statement.
  const LexedText* whole = statements.size() == 1 ? &lexed : nullptr;
  for (auto& statement : statements) each(RunOne(std::move(statement), text, whole));
}

std::int64_t Session::Execute(std::string_view text) {
  std::int64_t changes = 0;
  RunText(text, [&](const Outcome& o) { changes += o.changes; });
  return changes;
}

std::optional<double> Session::Call(std::string_view text) {
  std::optional<double> output;
  // When several calls return a value, the last one wins.
  RunText(text, [&](const Outcome& o) {
    if (o.output) output = o.output;
  });
  return output;
}

std::optional<double> Session::RunProcedure(const tsql::CallStmt& call, std::string_view text) {
  auto it = procedures_.find(tsql::LowerName(call.procedure));
  if (it == procedures_.end()) {
    throw SqlError("unknown stored procedure", tsql::CharacterPosition(text, call.pos), call.procedure);
  }
  ProcedureCall values;
  values.name = call.procedure;
  for (const auto& a : call.args) {
    ProcedureArgument arg;
    arg.name = a.name;
    arg.output = a.output;
    const tsql::Expr* e = a.value.get();
    bool negative = false;
    // A signed number such as -5 is a unary minus over the literal 5: the sign is noted, then the
    // operand is read.
    if (e->kind == tsql::ExprKind::kUnary) {
      negative = e->As<tsql::Unary>().op == tsql::UnaryOp::kMinus;
      e = e->As<tsql::Unary>().operand.get();
    }
    // An argument that is not a literal, such as a variable, keeps the value NULL.
    if (e->kind == tsql::ExprKind::kLiteral) {
      const auto& l = e->As<tsql::Literal>();
      switch (l.literal) {
        case tsql::Literal::Kind::kNull:
          break;
        case tsql::Literal::Kind::kString:
          arg.value = vcl::Variant(l.text);
          break;
        case tsql::Literal::Kind::kInteger: {
          auto v = tsql::runtime::ToInteger(vcl::Variant(l.text));
          arg.value = negative ? vcl::Variant(-v.AsInteger()) : v;
          break;
        }
        case tsql::Literal::Kind::kDecimal: {
          double v = 0;
          if (!vcl::ParseDouble(l.text, v) || !std::isfinite(v)) {
            throw SqlError("the number is out of range", tsql::CharacterPosition(text, l.pos), l.text);
          }
          arg.value = vcl::Variant(negative ? -v : v);
          break;
        }
      }
    }
    values.args.push_back(std::move(arg));
  }
  // A procedure is all or nothing, inside or outside the caller's transaction.
  const std::string savepoint = "tsql_procedure_" + std::to_string(procedureDepth_);
  // The depth keeps nested names apart: a procedure called at the outermost level gets
  // tsql_procedure_0, one that it calls in turn gets tsql_procedure_1. A failure inside the inner
  // one can then be undone by itself.
  connection_.Savepoint(savepoint);
  ++procedureDepth_;
  try {
    std::optional<double> output = it->second(*this, values);
    --procedureDepth_;
    connection_.ReleaseSavepoint(savepoint);
    // What the procedure returns is dropped unless the call marks an argument as OUTPUT.
    return values.HasOutput() ? output : std::nullopt;
  } catch (...) {
    --procedureDepth_;
    ForgetSchema();
    try {
      if (connection_.InTransaction()) {
        // Rolling back to a savepoint undoes the work but keeps the savepoint itself, hence the
        // release that follows.
        connection_.RollbackToSavepoint(savepoint);
        connection_.ReleaseSavepoint(savepoint);
      }
    } catch (const DatabaseError&) {
      // The engine gave the transaction up already; the caller's rollback finds nothing to undo.
    }
    throw;
  }
}

void Session::Begin() {
  if (inTransaction_) throw EngineError("a transaction is already open");
  connection_.Begin();
  inTransaction_ = true;
}

void Session::Commit() {
  if (!inTransaction_) throw EngineError("no transaction is open to commit");
  if (!connection_.InTransaction()) {
    inTransaction_ = false;
    ForgetSchema();
    throw EngineError("the database ended the transaction after an earlier failure; nothing was committed");
  }
  // If the engine's commit throws, the flag stays set and the session still counts the transaction
  // as open.
  connection_.Commit();
  inTransaction_ = false;
}

void Session::Rollback() {
  inTransaction_ = false;
  ForgetSchema();
  connection_.Rollback();
}

// Works in two passes: the first settles each field's type, the second converts the values to it.
// Every row must hold at least as many values as there are names.
vcl::DataPacket MakeDataPacket(EngineRows rows, const std::vector<tsql::ResultColumn>& columns) {
  using tsql::TypeClass;
  using vcl::TFieldType;
  vcl::DataPacket packet;
  const std::size_t width = rows.names.size();
  packet.fields.resize(width);
  for (std::size_t i = 0; i < width; ++i) {
    auto& field = packet.fields[i];
    field.name = i < columns.size() ? columns[i].name : rows.names[i];
    const TypeClass cls = i < columns.size() ? columns[i].type.cls : TypeClass::kUnknown;
    switch (cls) {
      case TypeClass::kInteger:
        field.type = TFieldType::ftInteger;
        break;
      case TypeClass::kNumeric:
      case TypeClass::kFloat:
        field.type = TFieldType::ftFloat;
        break;
      case TypeClass::kText:
        field.type = TFieldType::ftString;
        break;
      case TypeClass::kDateTime:
        field.type = TFieldType::ftDateTime;
        break;
      // With no type from the translator, the first value that is not NULL decides; a column of
      // NULLs stays a string.
      default: {
        field.type = TFieldType::ftString;
        for (const auto& row : rows.rows) {
          if (!row[i].IsNull()) {
            field.type = row[i].Type();
            break;
          }
        }
      }
    }
  }
  for (auto& row : rows.rows) {
    for (std::size_t i = 0; i < width; ++i) {
      vcl::Variant& v = row[i];
      if (v.IsNull()) continue;
      switch (packet.fields[i].type) {
        case TFieldType::ftInteger:
          // A double 3.0 becomes the integer 3, while 3.5 stays a double and keeps its fraction.
          if (const double* f = v.IfFloat(); f && *f == static_cast<double>(static_cast<std::int64_t>(*f))) {
            v = vcl::Variant(static_cast<std::int64_t>(*f));
          }
          break;
        case TFieldType::ftFloat:
          if (const std::int64_t* n = v.IfInteger()) v = vcl::Variant(static_cast<double>(*n));
          break;
        case TFieldType::ftString:
          if (!v.IfString()) v = vcl::Variant(v.Text());
          break;
        case TFieldType::ftDateTime:
          // Text that cannot be read as a date stays text, as does an empty string, although the
          // field says date-time.
          if (const std::string* s = v.IfString(); s && !s->empty()) {
            if (auto parsed = tsql::runtime::ParseDateTime(*s)) v = vcl::Variant(*parsed);
          }
          break;
        default:
          break;
      }
    }
  }
  packet.rows = std::move(rows.rows);
  return packet;
}

}  // namespace db

#pragma once
// T-SQL over one engine connection: translates each statement, runs it, turns rows into record
// sets, runs stored procedures (C++ over the same connection and transaction) and keeps the
// transaction honest.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/Connection.h"
#include "database/StatementCache.h"
#include "database/tsql/Printer.h"
#include "database/tsql/Translator.h"
#include "platform/vcl/DataPacket.h"

namespace db {

/// One argument of a procedure call as the procedure receives it.
struct ProcedureArgument {
  std::string name;     ///< without the @; empty when positional
  vcl::Variant value;   ///< NULL for an output variable
  bool output = false;  ///< marked OUTPUT
};

/// A procedure call with constant arguments.
struct ProcedureCall {
  std::string name;
  std::vector<ProcedureArgument> args;
  /// The argument of that name (without regard to case), or nullptr.
  const ProcedureArgument* Named(std::string_view name) const;
  /// The i-th argument when the call is positional, or nullptr.
  const ProcedureArgument* Positional(std::size_t i) const;
  bool HasOutput() const;
};

class Session;
/// A stored procedure: runs over the session; returns the value of its output parameter, if any.
using Procedure = std::function<std::optional<double>(Session&, const ProcedureCall&)>;

class Session {
 public:
  explicit Session(Connection& connection);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Connection& GetConnection() { return connection_; }
  tsql::Catalog& GetCatalog();

  /// The record set of exactly one SELECT.
  vcl::DataPacket Query(std::string_view text);
  /// Every statement of the text (procedure calls included); rows are discarded. Returns the rows changed.
  std::int64_t Execute(std::string_view text);
  /// A procedure call in either form, or plain statements; the value of the call's OUTPUT parameter.
  std::optional<double> Call(std::string_view text);

  void Begin();
  void Commit();
  /// Undoes the open transaction; nothing when none is open (also after a commit).
  void Rollback();
  bool InTransaction() const { return inTransaction_; }

  /// Registers (or replaces) a procedure; names match without regard to case.
  void RegisterProcedure(const std::string& name, Procedure procedure);

  /// The engine text of one T-SQL statement against this connection's tables (no execution).
  tsql::Translation Translate(std::string_view text);

  /// The shapes of statements kept translated and prepared (see StatementCache).
  std::size_t CachedShapes() const { return cache_.Size(); }

 private:
  class CachedCatalog;
  struct Outcome {
    std::optional<vcl::DataPacket> rows;
    std::optional<double> output;
    std::int64_t changes = 0;
  };
  /// Runs every statement of the text, passing each outcome on.
  template <class Each>
  void RunText(std::string_view text, Each each);
  /// Translates and runs one statement; `lexed` is the text's when the statement is all of it, so that
  /// its translation is kept for the next text of the same shape.
  Outcome RunOne(tsql::StmtPtr statement, std::string_view text, const LexedText* lexed);
  Outcome RunCached(const CachedStatement& statement, const LexedText& lexed);
  std::optional<double> RunProcedure(const tsql::CallStmt& call, std::string_view text);
  void CheckTransaction();
  void AfterFailure();
  /// Tables may have changed (CREATE, DROP, rollback, a failure): forget the catalog and every
  /// translation made from it.
  void ForgetSchema();

  Connection& connection_;
  std::unique_ptr<CachedCatalog> catalog_;
  std::unique_ptr<tsql::Printer> printer_;
  StatementCache cache_;
  std::unordered_map<std::string, Procedure> procedures_;
  bool inTransaction_ = false;
  int procedureDepth_ = 0;
};

/// Turns engine rows into a record set: field names from the statement, types from the translator
/// where it knows them (dates arrive as text and become date-times), else from the values.
vcl::DataPacket MakeDataPacket(EngineRows rows, const std::vector<tsql::ResultColumn>& columns);

}  // namespace db

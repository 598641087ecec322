#pragma once
// Prints a bound syntax tree as the SQL of one engine. The walk over the tree is shared; each
// dialect overrides the nodes it spells differently (names, temporary tables, functions,
// conversions, the meaning of '+', scalar subqueries, stored values).
#include <string>
#include <string_view>
#include <vector>

#include "database/tsql/Ast.h"

namespace db::tsql {

class Printer {
 public:
  virtual ~Printer();
  /// The engine's text for one bound statement (procedure calls are not printed: they run in C++).
  std::string Print(const Stmt& statement);

 protected:
  // Precedence levels used to decide where parentheses are needed.
  enum Level { kOr = 1, kAnd, kNot, kCompare, kAdditive = 6, kMultiplicative, kConcat, kUnaryLevel, kPrimary };

  void Emit(std::string_view text) { out_ += text; }
  void PrintExpr(const Expr& e, int parentLevel = 0, bool rightOperand = false);
  /// stored: the column types an INSERT ... SELECT stores its items as (a '*' item is stored as is).
  void PrintSelect(const SelectStmt& s, const std::vector<SqlType>* stored = nullptr);
  /// FROM to the end (ORDER BY, LIMIT): everything after the select list.
  void PrintSelectTail(const SelectStmt& s);
  /// " FROM a x, b JOIN c ON ...": the tables of a SELECT or an UPDATE.
  void PrintFrom(const std::vector<FromItem>& from);
  void PrintStringLiteral(std::string_view value);
  int LevelOf(const Expr& e) const;

  // Dialect hooks.
  virtual void PrintName(std::string_view name) = 0;
  virtual void PrintTable(const TableRef& table) = 0;
  virtual void PrintPlus(const Binary& b) = 0;
  virtual void PrintArithmetic(const Binary& b) = 0;
  virtual void PrintFunction(const FunctionCall& f) = 0;
  virtual void PrintConvert(const Convert& c) = 0;
  virtual void PrintSubquery(const Subquery& q) = 0;
  /// A value written into a column of the given type (INSERT, UPDATE): converted and checked as the
  /// original engine stores it.
  virtual void PrintStored(const Expr& value, const SqlType& target) = 0;
  virtual void PrintCreateTable(const CreateTableStmt& s) = 0;
  virtual void PrintDropTable(const DropTableStmt& s) = 0;
  virtual void PrintLimit(const Expr& top) = 0;

 private:
  void PrintInsert(const InsertStmt& s);
  void PrintUpdate(const UpdateStmt& s);
  void PrintDelete(const DeleteStmt& s);
  void PrintBinary(const Binary& b);

  std::string out_;
};

}  // namespace db::tsql

#pragma once
// Prints a bound syntax tree as the SQL of one engine. The walk over the tree is shared; each
// dialect overrides the nodes it spells differently (names, temporary tables, functions,
// conversions, the meaning of '+', scalar subqueries, stored values).
#include <string>
#include <string_view>
#include <vector>

#include "database/tsql/Ast.h"

namespace db::tsql {

/// The literals of a statement printed as parameters ("?"), so that one prepared statement serves
/// every text of the same shape.
struct Parameters {
  std::vector<std::size_t> literals;  ///< source offset of the literal each parameter stands for, in order
  std::vector<std::size_t> offsets;   ///< where each "?" stands in the printed text
};

/// A string literal as printed: quoted, with quotes doubled.
std::string QuotedLiteral(std::string_view value);

class Printer {
 public:
  virtual ~Printer();
  /// The engine's text for one bound statement (procedure calls are not printed: they run in C++).
  /// With parameters, literals whose value the translation does not depend on are printed as "?".
  std::string Print(const Stmt& statement, Parameters* parameters = nullptr);

 protected:
  // Precedence levels used to decide where parentheses are needed.
  enum Level {
    kOr = 1,
    kAnd,
    kNot,
    kCompare,
    kAdditive = 6,
    kMultiplicative,
    kConcat,
    kUnaryLevel,
    kPrimary
  };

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
  /// "(DISTINCT a, b)" or "(*)": a function call's arguments as written.
  void PrintArgs(const FunctionCall& f);
  /// ", PRIMARY KEY (a, b), FOREIGN KEY (c) REFERENCES t (d)" of a CREATE TABLE, then its ")".
  void PrintTableKeys(const CreateTableStmt& s);
  /// Whether '+', '-', '*' or '/' computes a numeric from a numeric operand: the engines round it to
  /// its T-SQL scale.
  static bool NeedsRounding(const Binary& b);

  // Dialect hooks.
  /// Whether the engine takes the literal's value bound as a parameter exactly as written in the text.
  virtual bool Bindable(const Literal& literal) const = 0;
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
  /// A comparison of two texts, which the office's collation makes blind to case and trailing blanks.
  virtual void PrintTextComparison(const Binary& b);
  /// The text compared by IN, BETWEEN or a simple CASE, printed so that the collation applies to it.
  virtual void PrintComparedText(const Expr& operand);
  /// Whether IN, BETWEEN or a simple CASE compares its operand with the values through the engine's
  /// comparison keys (PrintCompareKey on every side) instead of the collation.
  virtual bool ComparesByKey(const Expr& operand, const std::vector<const Expr*>& values) const;
  /// A text as its comparison key, for an engine whose collation does not compare as T-SQL does.
  virtual void PrintCompareKey(const Expr& text);
  /// T-SQL LIKE (character sets, letters without regard to case).
  virtual void PrintLike(const Like& like);
  /// What follows the value in a run-time conversion to a text, with the engine's spelling of true
  /// and false: ", length, fixed, style, source kind, source scale, national".
  static std::string TextConversionArguments(const Convert& c, const char* yes, const char* no);
  /// The comparison operator of a Binary (" = ", " < ", ...).
  static const char* ComparisonOperator(BinaryOp op);

 private:
  void PrintInsert(const InsertStmt& s);
  void PrintUpdate(const UpdateStmt& s);
  void PrintDelete(const DeleteStmt& s);
  void PrintCreateIndex(const CreateIndexStmt& s);
  void PrintBinary(const Binary& b);

  std::string out_;
  Parameters* parameters_ = nullptr;
};

}  // namespace db::tsql

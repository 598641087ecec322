#pragma once
// Prints a bound syntax tree as the SQL of one engine. The walk over the tree is shared, and so is
// the shape of what the engines compute through their run-time functions (arithmetic, conversions,
// stored values, functions); each dialect overrides the hooks it spells differently (names, the
// run-time functions' names and arguments, temporary tables, scalar subqueries, text comparisons).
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

/// The kind code the run-time text conversion takes for a static source type.
int SourceKindCode(const SqlType& type);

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
  void PrintTable(const TableRef& table) { PrintName(table.name); }
  void PrintStringLiteral(std::string_view value);
  int LevelOf(const Expr& e) const;
  /// "(DISTINCT a, b)" or "(*)": a function call's arguments as written.
  void PrintArgs(const FunctionCall& f);
  /// A value written into a column of the given type (INSERT, UPDATE): converted and checked as the
  /// original engine stores it.
  void PrintStored(const Expr& value, const SqlType& target);
  /// The operator of an arithmetic Binary (" + ", " - ", " * ", " / ", " % ").
  static const char* ArithmeticOperator(BinaryOp op);
  /// The comparison operator of a Binary (" = ", " < ", ...).
  static const char* ComparisonOperator(BinaryOp op);

  // Dialect hooks.
  /// Whether the engine takes the literal's value bound as a parameter exactly as written in the text.
  virtual bool Bindable(const Literal& literal) const = 0;
  virtual void PrintName(std::string_view name) = 0;
  /// The engine's name of one of the run-time functions of the translation: "add" is tsql_add in
  /// SQLite, tsql.add in PostgreSQL.
  virtual void PrintRuntimeName(std::string_view name) = 0;
  /// The engine's name of its run-time conversion to a type: "int" is tsql_int, tsql.to_int.
  virtual void PrintConversionName(std::string_view type) = 0;
  /// How true and false are written among the arguments of a run-time function.
  virtual const char* Flag(bool value) const = 0;
  /// A value passed to a run-time function that takes any type (an engine may have to name the type).
  virtual void PrintRuntimeArgument(const Expr& e);
  /// The value where a function takes a text, or a float (an engine may have to convert it).
  virtual void PrintAsText(const Expr& e);
  virtual void PrintAsFloat(const Expr& e);
  /// An arithmetic operation, "left op right" unless the engine computes it otherwise.
  virtual void PrintOperation(const Binary& b);
  /// The operation of whole numbers that the run-time function "checked" holds within their type.
  virtual void PrintCheckedOperation(const Binary& b);
  /// The functions the engine spells its own way; false for those printed alike for every engine.
  virtual bool PrintEngineFunction(const FunctionCall& f) = 0;
  /// The run-time conversion to datetime, or to a date (the time of day dropped).
  virtual void PrintDateTimeConversion(const Expr& value, bool dateOnly) = 0;
  virtual void PrintSubquery(const Subquery& q) = 0;
  /// A column's type in CREATE TABLE, with the collation its texts are declared with.
  virtual void PrintColumnType(const SqlType& type) = 0;
  /// A column's DEFAULT value in CREATE TABLE.
  virtual void PrintColumnDefault(const Expr& value, const SqlType& type) = 0;
  /// The schema that holds the temporary tables.
  virtual const char* TemporarySchema() const = 0;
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

 private:
  void PrintInsert(const InsertStmt& s);
  void PrintUpdate(const UpdateStmt& s);
  void PrintDelete(const DeleteStmt& s);
  void PrintCreateTable(const CreateTableStmt& s);
  /// ", PRIMARY KEY (a, b), FOREIGN KEY (c) REFERENCES t (d)" of a CREATE TABLE, then its ")".
  void PrintTableKeys(const CreateTableStmt& s);
  void PrintDropTable(const DropTableStmt& s);
  void PrintCreateIndex(const CreateIndexStmt& s);
  void PrintBinary(const Binary& b);
  void PrintLimit(const Expr& top);
  // Printed alike for every engine through the hooks (PrinterRuntime.cpp).
  void PrintPlus(const Binary& b);
  void PrintArithmetic(const Binary& b);
  void PrintFunction(const FunctionCall& f);
  void PrintConvert(const Convert& c);
  /// The run-time conversion of the value to a type other than text; false for a text or unknown target.
  bool PrintConversion(const Expr& value, const SqlType& target);
  /// What follows the value in a run-time conversion to a text: ", length, fixed, style, source kind,
  /// source scale, national".
  std::string TextConversionArguments(const Convert& c) const;

  std::string out_;
  Parameters* parameters_ = nullptr;
};

}  // namespace db::tsql

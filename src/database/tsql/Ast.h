#pragma once
// The syntax tree of the T-SQL subset: one tree for every engine; printers differ per dialect.
// The binder fills the annotations (types, the meaning of '+', coercions) before printing.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/tsql/SqlType.h"

namespace db::tsql {

enum class ExprKind {
  kLiteral,
  kColumn,
  kStar,
  kVariable,
  kUnary,
  kBinary,
  kFunction,
  kCase,
  kConvert,
  kSubquery,
  kExists,
  kIn,
  kBetween,
  kLike,
  kIsNull,
};

struct SelectStmt;

struct Expr {
  explicit Expr(ExprKind k, std::size_t p) : kind(k), pos(p) {}
  virtual ~Expr();
  Expr(const Expr&) = delete;
  Expr& operator=(const Expr&) = delete;

  /// Checked downcast: raises std::logic_error when the node is of another kind.
  template <class T>
  T& As() {
    if (kind != T::kKind) WrongKind();
    return static_cast<T&>(*this);
  }
  template <class T>
  const T& As() const {
    if (kind != T::kKind) WrongKind();
    return static_cast<const T&>(*this);
  }

  const ExprKind kind;
  const std::size_t pos;       ///< byte offset in the source
  bool parenthesized = false;  ///< written in parentheses in the source
  SqlType type;                ///< set by the binder

 private:
  [[noreturn]] static void WrongKind();
};
using ExprPtr = std::unique_ptr<Expr>;

struct Literal : Expr {
  static constexpr ExprKind kKind = ExprKind::kLiteral;
  enum class Kind { kNull, kInteger, kDecimal, kString };
  Literal(std::size_t p, Kind k, std::string t) : Expr(kKind, p), literal(k), text(std::move(t)) {}
  Kind literal;
  std::string text;  ///< digits as written, or the string value
  /// Set by the binder or the printer when the translation depends on the value beyond its type
  /// (an ORDER BY position, a STR length, a divisor): such a literal stays written in the engine text.
  mutable bool valueUsed = false;
};

struct ColumnRef : Expr {
  static constexpr ExprKind kKind = ExprKind::kColumn;
  ColumnRef(std::size_t p, std::string q, std::string n)
      : Expr(kKind, p), qualifier(std::move(q)), name(std::move(n)) {}
  std::string qualifier;  ///< table alias or name; empty when not qualified
  std::string name;
};

struct Star : Expr {
  static constexpr ExprKind kKind = ExprKind::kStar;
  Star(std::size_t p, std::string q) : Expr(kKind, p), qualifier(std::move(q)) {}
  std::string qualifier;
};

/// @name or :name; only procedure calls take them.
struct Variable : Expr {
  static constexpr ExprKind kKind = ExprKind::kVariable;
  Variable(std::size_t p, std::string n) : Expr(kKind, p), name(std::move(n)) {}
  std::string name;  ///< with its leading @ or :
};

enum class UnaryOp { kMinus, kPlus, kNot };
struct Unary : Expr {
  static constexpr ExprKind kKind = ExprKind::kUnary;
  Unary(std::size_t p, UnaryOp o, ExprPtr e) : Expr(kKind, p), op(o), operand(std::move(e)) {}
  UnaryOp op;
  ExprPtr operand;
};

enum class BinaryOp { kAdd, kSub, kMul, kDiv, kMod, kEq, kNe, kLt, kLe, kGt, kGe, kAnd, kOr };
/// How the binder resolved a '+': numbers add, texts concatenate, or the values decide at run time.
enum class PlusMeaning { kAdd, kConcat, kDecideAtRunTime };
struct Binary : Expr {
  static constexpr ExprKind kKind = ExprKind::kBinary;
  Binary(std::size_t p, BinaryOp o, ExprPtr l, ExprPtr r)
      : Expr(kKind, p), op(o), left(std::move(l)), right(std::move(r)) {}
  BinaryOp op;
  ExprPtr left, right;
  PlusMeaning plus = PlusMeaning::kAdd;
};

struct FunctionCall : Expr {
  static constexpr ExprKind kKind = ExprKind::kFunction;
  FunctionCall(std::size_t p, std::string n) : Expr(kKind, p), name(std::move(n)) {}
  std::string name;  ///< lower case: "isnull", "len", "str", "count"...
  std::vector<ExprPtr> args;
  bool distinct = false;
  bool star = false;  ///< count(*)
};

struct CaseExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::kCase;
  explicit CaseExpr(std::size_t p) : Expr(kKind, p) {}
  ExprPtr operand;  ///< simple CASE; null for the searched form
  std::vector<std::pair<ExprPtr, ExprPtr>> whens;
  ExprPtr otherwise;
};

/// convert(type, x[, style]) and cast(x as type).
struct Convert : Expr {
  static constexpr ExprKind kKind = ExprKind::kConvert;
  Convert(std::size_t p, SqlType t, ExprPtr e)
      : Expr(kKind, p), target(std::move(t)), operand(std::move(e)) {}
  SqlType target;
  ExprPtr operand;
  ExprPtr style;
  bool implicit = false;  ///< put in by the binder where T-SQL converts without being asked
};

/// A scalar subquery: at most one row, one column.
struct Subquery : Expr {
  static constexpr ExprKind kKind = ExprKind::kSubquery;
  Subquery(std::size_t p, std::unique_ptr<SelectStmt> s);
  ~Subquery() override;
  std::unique_ptr<SelectStmt> select;
};

struct Exists : Expr {
  static constexpr ExprKind kKind = ExprKind::kExists;
  Exists(std::size_t p, std::unique_ptr<SelectStmt> s);
  ~Exists() override;
  std::unique_ptr<SelectStmt> select;
  bool negated = false;
};

struct InExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::kIn;
  InExpr(std::size_t p, ExprPtr e) : Expr(kKind, p), operand(std::move(e)) {}
  ~InExpr() override;
  ExprPtr operand;
  std::vector<ExprPtr> items;
  std::unique_ptr<SelectStmt> select;
  bool negated = false;
};

struct Between : Expr {
  static constexpr ExprKind kKind = ExprKind::kBetween;
  Between(std::size_t p, ExprPtr e, ExprPtr lo, ExprPtr hi)
      : Expr(kKind, p), operand(std::move(e)), low(std::move(lo)), high(std::move(hi)) {}
  ExprPtr operand, low, high;
  bool negated = false;
};

struct Like : Expr {
  static constexpr ExprKind kKind = ExprKind::kLike;
  Like(std::size_t p, ExprPtr e, ExprPtr pat)
      : Expr(kKind, p), operand(std::move(e)), pattern(std::move(pat)) {}
  ExprPtr operand, pattern, escape;
  bool negated = false;
};

struct IsNull : Expr {
  static constexpr ExprKind kKind = ExprKind::kIsNull;
  IsNull(std::size_t p, ExprPtr e) : Expr(kKind, p), operand(std::move(e)) {}
  ExprPtr operand;
  bool negated = false;
};

// ---- statements ----

enum class StmtKind { kSelect, kInsert, kUpdate, kDelete, kCreateTable, kDropTable, kCreateIndex, kCall };

struct Stmt {
  explicit Stmt(StmtKind k, std::size_t p) : kind(k), pos(p) {}
  virtual ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  template <class T>
  T& As() {
    if (kind != T::kKind) WrongKind();
    return static_cast<T&>(*this);
  }
  const StmtKind kind;
  const std::size_t pos;

 private:
  [[noreturn]] static void WrongKind();
};
using StmtPtr = std::unique_ptr<Stmt>;

/// A table named in FROM, INSERT, UPDATE, DELETE; "#name" is a temporary table of the connection.
struct TableRef {
  std::string name;
  std::string alias;
  std::size_t pos = 0;
  bool Temporary() const { return !name.empty() && name[0] == '#'; }
};

enum class JoinKind { kComma, kInner, kLeft };
struct FromItem {
  TableRef table;
  JoinKind join = JoinKind::kComma;
  ExprPtr on;
};

struct SelectItem {
  ExprPtr expr;
  std::string alias;  ///< empty when none was written
};

struct OrderItem {
  ExprPtr expr;
  bool descending = false;
};

/// A result column as the binder names and types it.
struct ResultColumn {
  std::string name;
  SqlType type;
};

struct SelectStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::kSelect;
  explicit SelectStmt(std::size_t p) : Stmt(kKind, p) {}
  bool distinct = false;
  ExprPtr top;
  std::vector<SelectItem> items;
  std::vector<FromItem> from;
  ExprPtr where;
  std::vector<ExprPtr> groupBy;
  ExprPtr having;
  std::vector<OrderItem> orderBy;
  std::vector<ResultColumn> columns;  ///< set by the binder, '*' expanded
  bool aggregate = false;             ///< set by the binder: an aggregate in the select list
};

struct InsertStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::kInsert;
  explicit InsertStmt(std::size_t p) : Stmt(kKind, p) {}
  TableRef table;
  std::vector<std::string> columns;  ///< as written; empty means every column in table order
  std::vector<std::vector<ExprPtr>> rows;
  std::unique_ptr<SelectStmt> select;
  std::vector<SqlType> targetTypes;  ///< set by the binder: the column type each value is stored as
};

struct Assignment {
  std::string column;
  std::size_t pos = 0;
  ExprPtr value;
  SqlType targetType;  ///< set by the binder
};

struct UpdateStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::kUpdate;
  explicit UpdateStmt(std::size_t p) : Stmt(kKind, p) {}
  TableRef table;
  std::vector<Assignment> sets;
  std::vector<FromItem>
      from;  ///< further tables the values and the condition read ("update t set ... from u ...")
  ExprPtr where;
};

struct DeleteStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::kDelete;
  explicit DeleteStmt(std::size_t p) : Stmt(kKind, p) {}
  TableRef table;
  ExprPtr where;
};

struct ColumnSpec {
  std::string name;
  SqlType type;
  bool notNull = false;
  bool primaryKey = false;
  ExprPtr defaultValue;
};

struct ForeignKey {
  std::vector<std::string> columns;
  std::string table;
  std::vector<std::string> referenced;
};

struct CreateTableStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::kCreateTable;
  explicit CreateTableStmt(std::size_t p) : Stmt(kKind, p) {}
  TableRef table;
  std::vector<ColumnSpec> columns;
  std::vector<std::string> primaryKey;
  std::vector<ForeignKey> foreignKeys;
};

struct DropTableStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::kDropTable;
  explicit DropTableStmt(std::size_t p) : Stmt(kKind, p) {}
  TableRef table;
};

/// "create [unique] index name on table (columns)".
struct CreateIndexStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::kCreateIndex;
  explicit CreateIndexStmt(std::size_t p) : Stmt(kKind, p) {}
  std::string name;
  TableRef table;
  std::vector<std::string> columns;
  bool unique = false;
};

/// One argument of a procedure call: positional (name empty) or named (@name = value [OUTPUT]).
struct CallArgument {
  std::string name;  ///< without the @, empty when positional
  ExprPtr value;
  bool output = false;
  std::size_t pos = 0;
};

/// "name 'a','b'", "exec name @p=v, @out=:out OutPut".
struct CallStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::kCall;
  explicit CallStmt(std::size_t p) : Stmt(kKind, p) {}
  std::string procedure;
  std::vector<CallArgument> args;
};

}  // namespace db::tsql

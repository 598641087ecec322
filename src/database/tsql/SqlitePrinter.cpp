#include "database/tsql/SqlitePrinter.h"

#include <sqlite3.h>

#include "database/DatabaseError.h"
#include "database/tsql/Binder.h"

namespace db::tsql {

namespace {
bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return sqlite3_keyword_check(name.data(), static_cast<int>(name.size())) == 0;
}

/// Whether the value is a whole number literal above zero; the text printed depends on that value.
bool IsPositiveIntegerLiteral(const Expr& e) {
  if (e.kind != ExprKind::kLiteral) return false;
  const auto& l = e.As<Literal>();
  l.valueUsed = true;
  return l.literal == Literal::Kind::kInteger && l.text.find_first_not_of('0') != std::string::npos;
}

/// Whether the value is a number literal other than zero (a divisor that cannot fail).
bool IsNonZeroNumberLiteral(const Expr& e) {
  if (IsPositiveIntegerLiteral(e)) return true;
  if (e.kind != ExprKind::kLiteral) return false;
  const auto& l = e.As<Literal>();
  const std::string_view mantissa = std::string_view(l.text).substr(0, l.text.find_first_of("eE"));
  return l.literal == Literal::Kind::kDecimal &&
         mantissa.find_first_of("123456789") != std::string_view::npos;
}

bool IsNonNegativeIntegerLiteral(const Expr& e) {
  return e.kind == ExprKind::kLiteral && e.As<Literal>().literal == Literal::Kind::kInteger;
}

/// A text column, which compares by the collation of its declaration.
bool IsTextColumn(const Expr& e) { return e.kind == ExprKind::kColumn && e.type.cls == TypeClass::kText; }

std::string Flag(bool value) { return value ? "1" : "0"; }

}  // namespace

int SourceKindCode(const SqlType& type) {
  switch (type.cls) {
    case TypeClass::kInteger:
      return 1;
    case TypeClass::kNumeric:
      return 2;
    case TypeClass::kFloat:
      return 3;
    case TypeClass::kDateTime:
      return type.dateOnly ? 6 : 4;
    case TypeClass::kText:
      return 5;
    default:
      return 0;
  }
}

bool SqlitePrinter::Bindable(const Literal& literal) const {
  switch (literal.literal) {
    // A whole number beyond 64 bits is a float in the text; a NUL ends the text of a statement.
    case Literal::Kind::kInteger:
      return literal.text.size() <= 18;
    case Literal::Kind::kString:
      return literal.text.find('\0') == std::string::npos;
    case Literal::Kind::kDecimal:
      return true;
    case Literal::Kind::kNull:
      return false;
  }
  return false;
}

void SqlitePrinter::PrintName(std::string_view name) {
  if (IsPlainName(name)) {
    Emit(name);
    return;
  }
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  quoted += '"';
  Emit(quoted);
}

void SqlitePrinter::PrintTable(const TableRef& table) { PrintName(table.name); }

void SqlitePrinter::PlainAdd(const Binary& b) {
  PrintExpr(*b.left, kAdditive);
  Emit(" + ");
  PrintExpr(*b.right, kAdditive, true);
}

void SqlitePrinter::PlainArithmetic(const Binary& b) {
  const int level = LevelOf(b);
  // T-SQL refuses a division by zero where SQLite gives NULL; SQLite's % works on whole numbers only.
  const bool wholeModulo =
      b.left->type.cls == TypeClass::kInteger && b.right->type.cls == TypeClass::kInteger;
  if ((b.op == BinaryOp::kDiv || b.op == BinaryOp::kMod) &&
      (!IsNonZeroNumberLiteral(*b.right) || (b.op == BinaryOp::kMod && !wholeModulo))) {
    Emit(b.op == BinaryOp::kDiv ? "tsql_div(" : "tsql_mod(");
    PrintExpr(*b.left);
    Emit(", ");
    PrintExpr(*b.right);
    Emit(")");
    return;
  }
  PrintExpr(*b.left, level);
  Emit(b.op == BinaryOp::kSub ? " - "
                              : (b.op == BinaryOp::kMul ? " * " : (b.op == BinaryOp::kDiv ? " / " : " % ")));
  PrintExpr(*b.right, level, true);
}

void SqlitePrinter::Rounded(const Binary& b, void (SqlitePrinter::*inner)(const Binary&)) {
  // Whole numbers stay within their type: SQLite computes in 64 bits (then in floating point).
  if (b.type.cls == TypeClass::kInteger && b.op != BinaryOp::kDiv && b.op != BinaryOp::kMod &&
      b.type.integer != IntegerKind::kBigInt) {
    Emit("tsql_checked(");
    (this->*inner)(b);
    Emit(", " + std::to_string(static_cast<int>(b.type.integer)) + ")");
    return;
  }
  // SQLite computes numeric(p,s) in binary floating point; rounding to the result's scale gives the
  // exact decimal the original engine computes.
  if (NeedsRounding(b) && !b.parenthesized) {
    Emit("round(");
    (this->*inner)(b);
    Emit(", " + std::to_string(b.type.scale) + ")");
    return;
  }
  (this->*inner)(b);
}

void SqlitePrinter::PrintPlus(const Binary& b) {
  switch (b.plus) {
    case PlusMeaning::kConcat:
      PrintExpr(*b.left, kConcat);
      Emit(" || ");
      PrintExpr(*b.right, kConcat, true);
      return;
    case PlusMeaning::kDecideAtRunTime:
      Emit("tsql_add(");
      PrintExpr(*b.left);
      Emit(", ");
      PrintExpr(*b.right);
      Emit(")");
      return;
    case PlusMeaning::kAdd:
      Rounded(b, &SqlitePrinter::PlainAdd);
      return;
  }
}

void SqlitePrinter::PrintArithmetic(const Binary& b) { Rounded(b, &SqlitePrinter::PlainArithmetic); }

void SqlitePrinter::PrintFunction(const FunctionCall& f) {
  const std::string& n = f.name;
  if (n == "isnull") {
    // "isnull" is an operator keyword in SQLite ("x ISNULL"); ifnull is the same function.
    Emit("ifnull");
    PrintArgs(f);
  } else if (n == "len") {
    Emit("length(rtrim(");
    PrintExpr(*f.args[0]);
    Emit("))");
  } else if (n == "substring") {
    const bool native = IsPositiveIntegerLiteral(*f.args[1]) && IsNonNegativeIntegerLiteral(*f.args[2]);
    Emit(native ? "substr" : "tsql_substring");
    PrintArgs(f);
  } else if (n == "str") {
    Emit("tsql_str(");
    PrintExpr(*f.args[0]);
    Emit(", ");
    if (f.args.size() > 1) {
      PrintExpr(*f.args[1]);
    } else {
      Emit("10");
    }
    Emit(", ");
    if (f.args.size() > 2) {
      PrintExpr(*f.args[2]);
    } else {
      Emit("0");
    }
    Emit(")");
  } else if (n == "round" || n == "replace") {
    Emit(n == "round" ? "tsql_round" : "tsql_replace");
    PrintArgs(f);
  } else if (n == "getdate") {
    Emit("tsql_getdate()");
  } else if (n == "sum" && f.type.cls == TypeClass::kNumeric) {
    Emit("round(sum");
    PrintArgs(f);
    Emit(", " + std::to_string(f.type.scale) + ")");
  } else if (n == "avg" && f.type.cls == TypeClass::kNumeric) {
    Emit("round(avg");
    PrintArgs(f);
    Emit(", " + std::to_string(f.type.scale) + ")");
  } else if (n == "avg" && f.type.cls == TypeClass::kInteger) {
    Emit("CAST(avg");  // T-SQL averages whole numbers as a whole number
    PrintArgs(f);
    Emit(" AS INTEGER)");
  } else {
    Emit(n);
    PrintArgs(f);
  }
}

void SqlitePrinter::PrintConvert(const Convert& c) {
  const SqlType& t = c.target;
  if (t.cls != TypeClass::kText) {
    if (!PrintNonTextConversion(*c.operand, t))
      throw SqlError("unsupported conversion", 1 + c.pos, "convert");
    return;
  }
  if (c.operand->type.cls == TypeClass::kText && !t.fixed && t.length == 0) {
    PrintExpr(*c.operand);
    return;
  }
  Emit("tsql_text(");
  PrintExpr(*c.operand);
  Emit(TextConversionArguments(c, "1", "0") + ")");
}

bool SqlitePrinter::PrintNonTextConversion(const Expr& value, const SqlType& target) {
  std::string arguments;
  switch (target.cls) {
    case TypeClass::kInteger:
      Emit("tsql_int(");
      arguments = ", " + std::to_string(static_cast<int>(target.integer));
      break;
    case TypeClass::kFloat:
      Emit("tsql_float(");
      break;
    case TypeClass::kDateTime:
      Emit("tsql_datetime(");
      arguments = ", " + Flag(target.dateOnly);
      break;
    case TypeClass::kNumeric:
      Emit("tsql_numeric(");
      arguments = ", " + std::to_string(target.precision) + ", " + std::to_string(target.scale);
      break;
    default:
      return false;
  }
  PrintExpr(value);
  Emit(arguments + ")");
  return true;
}

void SqlitePrinter::PrintSubquery(const Subquery& q) {
  // T-SQL refuses a scalar subquery that yields two rows; SQLite would take the first.
  const SelectStmt& s = *q.select;
  if (s.aggregate && s.groupBy.empty()) {  // one row at most
    Emit("(");
    PrintSelect(s);
    Emit(")");
    return;
  }
  const bool direct = !s.distinct && !s.top && s.groupBy.empty() && s.orderBy.empty();
  Emit("(SELECT tsql_single(");
  if (direct) {
    // The aggregate sees every row the subquery yields.
    PrintExpr(*s.items.front().expr);
    Emit(")");
    PrintSelectTail(s);
    Emit(")");
    return;
  }
  Emit("v) FROM (SELECT ");
  if (s.distinct) Emit("DISTINCT ");
  PrintExpr(*s.items.front().expr);
  Emit(" AS v");
  PrintSelectTail(s);
  Emit("))");
}

void SqlitePrinter::PrintStored(const Expr& value, const SqlType& target) {
  if (!NeedsCoercion(value.type, target)) {
    PrintExpr(value);
    return;
  }
  if (target.cls == TypeClass::kText) {
    Emit("tsql_store_text(");
    PrintExpr(value);
    Emit(", " + std::to_string(target.length) + ", " + Flag(target.fixed) + ", " + Flag(target.national) +
         ")");
    return;
  }
  if (!PrintNonTextConversion(value, target)) PrintExpr(value);
}

void SqlitePrinter::PrintCreateTable(const CreateTableStmt& s) {
  Emit(s.table.Temporary() ? "CREATE TEMP TABLE " : "CREATE TABLE ");
  PrintTable(s.table);
  Emit(" (");
  for (std::size_t i = 0; i < s.columns.size(); ++i) {
    const auto& c = s.columns[i];
    if (i) Emit(", ");
    PrintName(c.name);
    Emit(" ");
    Emit(c.type.spelling);
    if (c.type.cls == TypeClass::kText) {
      Emit(" COLLATE ");
      Emit(kSqliteCollation);
    }
    if (c.notNull) Emit(" NOT NULL");
    if (c.primaryKey) Emit(" PRIMARY KEY");
    if (c.defaultValue) {
      Emit(" DEFAULT (");
      PrintExpr(*c.defaultValue);
      Emit(")");
    }
  }
  PrintTableKeys(s);
}

void SqlitePrinter::PrintDropTable(const DropTableStmt& s) {
  Emit(s.table.Temporary() ? "DROP TABLE temp." : "DROP TABLE ");
  PrintTable(s.table);
}

void SqlitePrinter::PrintTextComparison(const Binary& b) {
  // A text column compares by its declared collation (so that its index serves); other texts ask.
  PrintExpr(*b.left, kCompare + 1);
  Emit(ComparisonOperator(b.op));
  if (IsTextColumn(*b.left) || IsTextColumn(*b.right)) {
    PrintExpr(*b.right, kCompare + 1, true);
    return;
  }
  PrintExpr(*b.right, kPrimary, true);
  Emit(" COLLATE ");
  Emit(kSqliteCollation);
}

void SqlitePrinter::PrintComparedText(const Expr& operand) {
  if (operand.type.cls != TypeClass::kText || IsTextColumn(operand)) {
    PrintExpr(operand, kCompare + 1);
    return;
  }
  PrintExpr(operand, kPrimary);
  Emit(" COLLATE ");
  Emit(kSqliteCollation);
}

void SqlitePrinter::PrintLike(const Like& l) {
  if (l.negated) Emit("NOT ");
  Emit("tsql_like(");
  PrintExpr(*l.operand);
  Emit(", ");
  PrintExpr(*l.pattern);
  if (l.escape) {
    Emit(", ");
    PrintExpr(*l.escape);
  }
  Emit(")");
}

void SqlitePrinter::PrintLimit(const Expr& top) {
  Emit(" LIMIT ");
  PrintExpr(top);
}

}  // namespace db::tsql

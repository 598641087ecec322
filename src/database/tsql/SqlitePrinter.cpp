#include "database/tsql/SqlitePrinter.h"

#include <sqlite3.h>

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

}  // namespace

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

void SqlitePrinter::PrintRuntimeName(std::string_view name) {
  Emit("tsql_");
  Emit(name);
}

void SqlitePrinter::PrintConversionName(std::string_view type) { PrintRuntimeName(type); }

const char* SqlitePrinter::Flag(bool value) const { return value ? "1" : "0"; }

void SqlitePrinter::PrintOperation(const Binary& b) {
  // T-SQL refuses a division by zero where SQLite gives NULL; SQLite's % works on whole numbers only.
  const bool wholeModulo =
      b.left->type.cls == TypeClass::kInteger && b.right->type.cls == TypeClass::kInteger;
  if ((b.op == BinaryOp::kDiv || b.op == BinaryOp::kMod) &&
      (!IsNonZeroNumberLiteral(*b.right) || (b.op == BinaryOp::kMod && !wholeModulo))) {
    PrintRuntimeName(b.op == BinaryOp::kDiv ? "div" : "mod");
    Emit("(");
    PrintExpr(*b.left);
    Emit(", ");
    PrintExpr(*b.right);
    Emit(")");
    return;
  }
  Printer::PrintOperation(b);
}

bool SqlitePrinter::PrintEngineFunction(const FunctionCall& f) {
  const std::string& n = f.name;
  if (n == "isnull") {
    // "isnull" is an operator keyword in SQLite ("x ISNULL"); ifnull is the same function.
    Emit("ifnull");
    PrintArgs(f);
  } else if (n == "substring") {
    const bool native = IsPositiveIntegerLiteral(*f.args[1]) && IsNonNegativeIntegerLiteral(*f.args[2]);
    Emit(native ? "substr" : "tsql_substring");
    PrintArgs(f);
  } else if (n == "round" || n == "replace") {
    PrintRuntimeName(n);
    PrintArgs(f);
  } else if (n == "getdate") {
    Emit("tsql_getdate()");
  } else if (n == "avg" && f.type.cls == TypeClass::kInteger) {
    Emit("CAST(avg");  // T-SQL averages whole numbers as a whole number
    PrintArgs(f);
    Emit(" AS INTEGER)");
  } else {
    return false;
  }
  return true;
}

void SqlitePrinter::PrintDateTimeConversion(const Expr& value, bool dateOnly) {
  PrintConversionName("datetime");
  Emit("(");
  PrintExpr(value);
  Emit(", ");
  Emit(Flag(dateOnly));
  Emit(")");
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

void SqlitePrinter::PrintColumnType(const SqlType& type) {
  Emit(type.spelling);
  if (type.cls == TypeClass::kText) {
    Emit(" COLLATE ");
    Emit(kSqliteCollation);
  }
}

void SqlitePrinter::PrintColumnDefault(const Expr& value, const SqlType&) {
  PrintExpr(value);
}

const char* SqlitePrinter::TemporarySchema() const { return "temp"; }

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

}  // namespace db::tsql

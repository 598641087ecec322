// What the engines compute through the translation's run-time functions (tsql_* in SQLite, schema
// tsql in PostgreSQL), printed in one shape for both: arithmetic held to T-SQL's types, conversions,
// stored values and the functions both engines spell alike. The hooks give each engine's names and
// how it passes a value.
#include <string>

#include "database/DatabaseError.h"
#include "database/tsql/Binder.h"
#include "database/tsql/Printer.h"

namespace db::tsql {

namespace {

/// Whether '+', '-', '*' or '/' computes a numeric from a numeric operand.
bool NeedsRounding(const Binary& b) {
  if (b.type.cls != TypeClass::kNumeric) return false;
  return b.left->type.cls == TypeClass::kNumeric || b.right->type.cls == TypeClass::kNumeric;
}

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

void Printer::PrintRuntimeArgument(const Expr& e) { PrintExpr(e); }

void Printer::PrintAsText(const Expr& e) { PrintExpr(e); }

void Printer::PrintAsFloat(const Expr& e) { PrintExpr(e); }

void Printer::PrintOperation(const Binary& b) {
  const int level = LevelOf(b);
  PrintExpr(*b.left, level);
  Emit(ArithmeticOperator(b.op));
  PrintExpr(*b.right, level, true);
}

void Printer::PrintCheckedOperation(const Binary& b) { PrintOperation(b); }

void Printer::PrintPlus(const Binary& b) {
  switch (b.plus) {
    case PlusMeaning::kConcat:
      PrintExpr(*b.left, kConcat);
      Emit(" || ");
      PrintExpr(*b.right, kConcat, true);
      return;
    case PlusMeaning::kDecideAtRunTime:
      PrintRuntimeName("add");
      Emit("(");
      PrintRuntimeArgument(*b.left);
      Emit(", ");
      PrintRuntimeArgument(*b.right);
      Emit(")");
      return;
    case PlusMeaning::kAdd:
      PrintArithmetic(b);
      return;
  }
}

void Printer::PrintArithmetic(const Binary& b) {
  // Whole numbers stay within their type: computed wider by the engine, then checked.
  if (b.type.cls == TypeClass::kInteger && b.op != BinaryOp::kDiv && b.op != BinaryOp::kMod &&
      b.type.integer != IntegerKind::kBigInt) {
    PrintRuntimeName("checked");
    Emit("(");
    PrintCheckedOperation(b);
    Emit(", " + std::to_string(static_cast<int>(b.type.integer)) + ")");
    return;
  }
  // SQLite computes numeric(p,s) in binary floating point, PostgreSQL exactly but with more decimals
  // than T-SQL keeps: rounding to the result's scale gives the decimal the original engine computes.
  if (NeedsRounding(b) && !b.parenthesized) {
    Emit("round(");
    PrintOperation(b);
    Emit(", " + std::to_string(b.type.scale) + ")");
    return;
  }
  PrintOperation(b);
}

void Printer::PrintFunction(const FunctionCall& f) {
  if (PrintEngineFunction(f)) return;
  const std::string& n = f.name;
  if (n == "len") {
    Emit("length(rtrim(");
    PrintAsText(*f.args[0]);
    Emit("))");
  } else if (n == "str") {
    PrintRuntimeName("str");
    Emit("(");
    PrintAsFloat(*f.args[0]);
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
  } else if ((n == "sum" || n == "avg") && f.type.cls == TypeClass::kNumeric) {
    Emit("round(" + n);
    PrintArgs(f);
    Emit(", " + std::to_string(f.type.scale) + ")");
  } else {
    Emit(n);
    PrintArgs(f);
  }
}

void Printer::PrintConvert(const Convert& c) {
  const SqlType& t = c.target;
  if (t.cls != TypeClass::kText) {
    if (!PrintConversion(*c.operand, t)) throw SqlError("unsupported conversion", 1 + c.pos, "convert");
    return;
  }
  if (c.operand->type.cls == TypeClass::kText && !t.fixed && t.length == 0) {
    PrintExpr(*c.operand);
    return;
  }
  PrintConversionName("text");
  Emit("(");
  PrintRuntimeArgument(*c.operand);
  Emit(TextConversionArguments(c) + ")");
}

std::string Printer::TextConversionArguments(const Convert& c) const {
  const SqlType& t = c.target;
  const SqlType& source = c.operand->type;
  // The binder has checked the style: a number of at most four digits.
  const std::string style = c.style ? c.style->As<Literal>().text : "0";
  return ", " + std::to_string(t.length) + ", " + Flag(t.fixed) + ", " + style + ", " +
         std::to_string(SourceKindCode(source)) + ", " + std::to_string(source.scale) + ", " + Flag(t.national);
}

bool Printer::PrintConversion(const Expr& value, const SqlType& target) {
  std::string arguments;
  switch (target.cls) {
    case TypeClass::kInteger:
      PrintConversionName("int");
      arguments = ", " + std::to_string(static_cast<int>(target.integer));
      break;
    case TypeClass::kFloat:
      PrintConversionName("float");
      break;
    case TypeClass::kNumeric:
      PrintConversionName("numeric");
      arguments = ", " + std::to_string(target.precision) + ", " + std::to_string(target.scale);
      break;
    case TypeClass::kDateTime:
      PrintDateTimeConversion(value, target.dateOnly);
      return true;
    default:
      return false;
  }
  Emit("(");
  PrintRuntimeArgument(value);
  Emit(arguments + ")");
  return true;
}

void Printer::PrintStored(const Expr& value, const SqlType& target) {
  if (!NeedsCoercion(value.type, target)) {
    PrintExpr(value);
    return;
  }
  if (target.cls == TypeClass::kText) {
    PrintRuntimeName("store_text");
    Emit("(");
    PrintRuntimeArgument(value);
    Emit(", " + std::to_string(target.length) + ", " + Flag(target.fixed) + ", " + Flag(target.national) + ")");
    return;
  }
  if (!PrintConversion(value, target)) PrintExpr(value);
}

}  // namespace db::tsql

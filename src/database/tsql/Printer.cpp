/*
 * Turns a syntax tree into SQL text, appending to one buffer as it walks from the statement down
 * through its clauses to the expressions. Print sets up the buffer and the optional parameter
 * list, then hands over to the method for the kind of statement; expressions all meet in
 * PrintExpr, which sets parentheses by comparing binding levels. What differs between databases is
 * left to methods a dialect overrides, such as those for names, column types, engine functions and
 * text comparison. Because text is only appended, the order of the calls is the order of the SQL.
 * Literals met on the way can be replaced by '?' and recorded, so their positions hold only for
 * that one output.
 */
#include "database/tsql/Printer.h"

#include <stdexcept>


namespace db::tsql {

Printer::~Printer() = default;

// Doubles each single quote inside the value: O'Brien becomes 'O''Brien'. Other characters,
// backslashes included, pass unchanged. The reserved size covers the two outer quotes, and inner
// ones may make the string grow.
std::string QuotedLiteral(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '\'';
  for (char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

// With a null parameters pointer every literal is written into the text. Otherwise the caller's
// record is emptied first and then filled while printing, so it describes this statement alone.
// The pointer is held just for the duration of the printing and must stay valid until then. A
// procedure call has no printed form and raises logic_error.
std::string Printer::Print(const Stmt& statement, Parameters* parameters) {
  out_.clear();
  out_.reserve(256);
  parameters_ = parameters;
  if (parameters_) *parameters_ = {};
  switch (statement.kind) {
    case StmtKind::kSelect:
      PrintSelect(static_cast<const SelectStmt&>(statement));
      break;
    case StmtKind::kInsert:
      PrintInsert(static_cast<const InsertStmt&>(statement));
      break;
    case StmtKind::kUpdate:
      PrintUpdate(static_cast<const UpdateStmt&>(statement));
      break;
    case StmtKind::kDelete:
      PrintDelete(static_cast<const DeleteStmt&>(statement));
      break;
    case StmtKind::kCreateTable:
      PrintCreateTable(static_cast<const CreateTableStmt&>(statement));
      break;
    case StmtKind::kDropTable:
      PrintDropTable(static_cast<const DropTableStmt&>(statement));
      break;
    case StmtKind::kCreateIndex:
      PrintCreateIndex(static_cast<const CreateIndexStmt&>(statement));
      break;
    case StmtKind::kCall:
      throw std::logic_error("a procedure call is not printed");
  }
  parameters_ = nullptr;
  // Gives the buffer away without a copy. The next call clears it first, so one printer can print
  // several statements in turn.
  return std::move(out_);
}

// The same doubling as QuotedLiteral, written straight into the output buffer without a temporary
// string.
void Printer::PrintStringLiteral(std::string_view value) {
  out_ += '\'';
  for (char c : value) {
    out_ += c;
    if (c == '\'') out_ += '\'';
  }
  out_ += '\'';
}

// stored is given for INSERT ... SELECT and holds the type of the target column for each item by
// position, so that a value is fitted to its column. Other selects, subqueries among them, pass
// null and print their items plainly.
void Printer::PrintSelect(const SelectStmt& s, const std::vector<SqlType>* stored) {
  Emit("SELECT ");
  if (s.distinct) Emit("DISTINCT ");
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    if (i) Emit(", ");
    const auto& item = s.items[i];
    // A star takes neither an alias nor a conversion, so it skips the rest of the loop. With a
    // qualifier it prints as t.*.
    if (item.expr->kind == ExprKind::kStar) {
      const auto& star = item.expr->As<Star>();
      if (!star.qualifier.empty()) {
        PrintName(star.qualifier);
        Emit(".");
      }
      Emit("*");
      continue;
    }
    // The size check lets the type list be shorter than the item list; the items beyond it print
    // without conversion.
    if (stored && i < stored->size()) {
      PrintStored(*item.expr, (*stored)[i]);
    } else {
      PrintExpr(*item.expr);
    }
    if (!item.alias.empty()) {
      Emit(" AS ");
      PrintName(item.alias);
    }
  }
  PrintSelectTail(s);
}

void Printer::PrintFrom(const std::vector<FromItem>& from) {
  if (from.empty()) return;
  Emit(" FROM ");
  for (std::size_t i = 0; i < from.size(); ++i) {
    const auto& item = from[i];
    // The first table has nothing before it to join, so its join kind is not looked at. From the
    // second on, the kind decides the separator: a comma, JOIN or LEFT JOIN.
    if (i) {
      switch (item.join) {
        case JoinKind::kComma:
          Emit(", ");
          break;
        case JoinKind::kInner:
          Emit(" JOIN ");
          break;
        case JoinKind::kLeft:
          Emit(" LEFT JOIN ");
          break;
      }
    }
    PrintTable(item.table);
    if (!item.table.alias.empty()) {
      Emit(" ");
      PrintName(item.table.alias);
    }
    if (item.on) {
      Emit(" ON ");
      PrintExpr(*item.on);
    }
  }
}

// Writes what follows the item list, in the fixed order SQL requires. Each clause prints only when
// present, so a SELECT without a table ends after its items.
void Printer::PrintSelectTail(const SelectStmt& s) {
  PrintFrom(s.from);
  if (s.where) {
    Emit(" WHERE ");
    PrintExpr(*s.where);
  }
  if (!s.groupBy.empty()) {
    Emit(" GROUP BY ");
    for (std::size_t i = 0; i < s.groupBy.size(); ++i) {
      if (i) Emit(", ");
      PrintExpr(*s.groupBy[i]);
    }
  }
  if (s.having) {
    Emit(" HAVING ");
    PrintExpr(*s.having);
  }
  if (!s.orderBy.empty()) {
    Emit(" ORDER BY ");
    for (std::size_t i = 0; i < s.orderBy.size(); ++i) {
      if (i) Emit(", ");
      PrintExpr(*s.orderBy[i].expr);
      if (s.orderBy[i].descending) Emit(" DESC");
    }
  }
  // TOP stands at the front in T-SQL but is a LIMIT at the very end here: SELECT TOP 10 name FROM
  // t ORDER BY name becomes SELECT name FROM t ORDER BY name LIMIT 10. Nothing may be printed
  // after it.
  if (s.top) PrintLimit(*s.top);
}

void Printer::PrintInsert(const InsertStmt& s) {
  Emit("INSERT INTO ");
  PrintTable(s.table);
  if (!s.columns.empty()) {
    Emit(" (");
    for (std::size_t i = 0; i < s.columns.size(); ++i) {
      if (i) Emit(", ");
      PrintName(s.columns[i]);
    }
    Emit(")");
  }
  // The type of the i-th target column. When the types were not filled in, or there are fewer of
  // them than values, the answer is Unknown and no index runs past the end.
  auto target = [&](std::size_t i) {
    return i < s.targetTypes.size() ? s.targetTypes[i] : SqlType::Unknown();
  };
  if (s.select) {
    Emit(" ");
    // With a '*' the items do not line up with the columns; '*' copies between tables of one schema.
    bool star = false;
    for (const auto& item : s.select->items) star = star || item.expr->kind == ExprKind::kStar;
    std::vector<SqlType> stored;
    // One type for each output column of the select, so item 0 is fitted to target 0 and so on.
    // The list is passed on only when no item is a star, since a star stands for several columns
    // at once and would shift all those after it.
    for (std::size_t i = 0; i < s.select->columns.size(); ++i) stored.push_back(target(i));
    PrintSelect(*s.select, star ? nullptr : &stored);
    return;
  }
  Emit(" VALUES ");
  for (std::size_t r = 0; r < s.rows.size(); ++r) {
    if (r) Emit(", ");
    Emit("(");
    for (std::size_t i = 0; i < s.rows[r].size(); ++i) {
      if (i) Emit(", ");
      // The index counts within the row, so each row of a VALUES list is fitted to the same target
      // columns.
      PrintStored(*s.rows[r][i], target(i));
    }
    Emit(")");
  }
}

void Printer::PrintUpdate(const UpdateStmt& s) {
  Emit("UPDATE ");
  PrintTable(s.table);
  if (!s.table.alias.empty()) {
    Emit(" AS ");
    PrintName(s.table.alias);
  }
  Emit(" SET ");
  for (std::size_t i = 0; i < s.sets.size(); ++i) {
    if (i) Emit(", ");
    // The column goes out without a table qualifier, as PostgreSQL accepts none on the left side
    // of SET.
    PrintName(s.sets[i].column);
    Emit(" = ");
    PrintStored(*s.sets[i].value, s.sets[i].targetType);
  }
  PrintFrom(s.from);
  if (s.where) {
    Emit(" WHERE ");
    PrintExpr(*s.where);
  }
}

void Printer::PrintDelete(const DeleteStmt& s) {
  Emit("DELETE FROM ");
  PrintTable(s.table);
  if (s.where) {
    Emit(" WHERE ");
    PrintExpr(*s.where);
  }
}

void Printer::PrintCreateTable(const CreateTableStmt& s) {
  Emit(s.table.Temporary() ? "CREATE TEMP TABLE " : "CREATE TABLE ");
  PrintTable(s.table);
  Emit(" (");
  for (std::size_t i = 0; i < s.columns.size(); ++i) {
    const auto& c = s.columns[i];
    if (i) Emit(", ");
    PrintName(c.name);
    Emit(" ");
    PrintColumnType(c.type);
    if (c.notNull) Emit(" NOT NULL");
    if (c.primaryKey) Emit(" PRIMARY KEY");
    if (c.defaultValue) {
      // The parentheses let a whole expression stand as the default, not just a constant.
      Emit(" DEFAULT (");
      PrintColumnDefault(*c.defaultValue, c.type);
      Emit(")");
    }
  }
  // Adds the table's keys and also writes the parenthesis that closes the column list, so it must
  // be called even for a table without keys.
  PrintTableKeys(s);
}

void Printer::PrintDropTable(const DropTableStmt& s) {
  Emit("DROP TABLE ");
  // The schema is named because a permanent table may bear the same name as the temporary one.
  if (s.table.Temporary()) {
    Emit(TemporarySchema());
    Emit(".");
  }
  PrintTable(s.table);
}

void Printer::PrintCreateIndex(const CreateIndexStmt& s) {
  Emit(s.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ");
  PrintName(s.name);
  Emit(" ON ");
  PrintTable(s.table);
  Emit(" (");
  for (std::size_t i = 0; i < s.columns.size(); ++i) {
    if (i) Emit(", ");
    PrintName(s.columns[i]);
  }
  Emit(")");
}

// Writes the argument list with its parentheses, keeping DISTINCT and the star, so count(*) and
// avg(DISTINCT x) come out right. The function name must have been printed before.
void Printer::PrintArgs(const FunctionCall& f) {
  Emit("(");
  if (f.distinct) Emit("DISTINCT ");
  if (f.star) Emit("*");
  for (std::size_t i = 0; i < f.args.size(); ++i) {
    if (i) Emit(", ");
    PrintExpr(*f.args[i]);
  }
  Emit(")");
}

void Printer::PrintTableKeys(const CreateTableStmt& s) {
  // Prints a list of names in parentheses; it serves the primary key and both column lists of a
  // foreign key.
  auto names = [&](const std::vector<std::string>& list) {
    Emit("(");
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) Emit(", ");
      PrintName(list[i]);
    }
    Emit(")");
  };
  if (!s.primaryKey.empty()) {
    Emit(", PRIMARY KEY ");
    names(s.primaryKey);
  }
  for (const auto& fk : s.foreignKeys) {
    Emit(", FOREIGN KEY ");
    names(fk.columns);
    Emit(" REFERENCES ");
    PrintName(fk.table);
    Emit(" ");
    names(fk.referenced);
  }
  // Closes the parenthesis opened by PrintCreateTable.
  Emit(")");
}

// How tightly the printed form of an expression binds; a higher level binds tighter. It must match
// what the print methods write, since PrintExpr relies on it to decide on parentheses.
int Printer::LevelOf(const Expr& e) const {
  switch (e.kind) {
    case ExprKind::kBinary: {
      const auto& b = static_cast<const Binary&>(e);
      switch (b.op) {
        case BinaryOp::kOr:
          return kOr;
        case BinaryOp::kAnd:
          return kAnd;
        case BinaryOp::kAdd:
          // The meaning of '+' sets its level: adding numbers and joining texts rank differently,
          // and one left to run time ranks with names and function calls.
          if (b.plus == PlusMeaning::kDecideAtRunTime) return kPrimary;
          return b.plus == PlusMeaning::kConcat ? kConcat : kAdditive;
        case BinaryOp::kSub:
          return kAdditive;
        case BinaryOp::kMul:
        case BinaryOp::kDiv:
        case BinaryOp::kMod:
          return kMultiplicative;
        default:
          return kCompare;
      }
    }
    case ExprKind::kUnary:
      return static_cast<const Unary&>(e).op == UnaryOp::kNot ? kNot : kUnaryLevel;
    case ExprKind::kIn:
    case ExprKind::kBetween:
    case ExprKind::kLike:
    case ExprKind::kIsNull:
      return kCompare;
    default:
      return kPrimary;
  }
}

void Printer::PrintExpr(const Expr& e, int parentLevel, bool rightOperand) {
  const int level = LevelOf(e);
  // Parentheses from the source are kept. Others are added where the tree would be read
  // differently: an OR below an AND binds more loosely, so a AND (b OR c) keeps its grouping. At
  // the same level only a right operand gets them, because a - b - c already reads as (a - b) - c,
  // while a - (b - c) would change its value.
  const bool parens = e.parenthesized || level < parentLevel || (rightOperand && level == parentLevel);
  if (parens) Emit("(");
  switch (e.kind) {
    case ExprKind::kLiteral: {
      const auto& l = e.As<Literal>();
      // A literal becomes a parameter only if the caller asked for a record, it is not NULL, its
      // value was not needed elsewhere, and the dialect can bind it. One that fails any of these
      // is written out.
      if (parameters_ && l.literal != Literal::Kind::kNull && !l.valueUsed && Bindable(l)) {
        parameters_->literals.push_back(l.pos);
        // Taken before the '?' is emitted, so it is the offset of the mark itself: SELECT 5
        // becomes SELECT ? with offset 7. The offsets tell real marks from a question mark inside
        // a written string, and each one pairs with the literal at the same index.
        parameters_->offsets.push_back(out_.size());
        Emit("?");
      } else if (l.literal == Literal::Kind::kString) {
        PrintStringLiteral(l.text);
      } else {
        Emit(l.text);
      }
      break;
    }
    case ExprKind::kColumn: {
      const auto& c = e.As<ColumnRef>();
      if (!c.qualifier.empty()) {
        PrintName(c.qualifier);
        Emit(".");
      }
      PrintName(c.name);
      break;
    }
    case ExprKind::kStar:
      Emit("*");
      break;
    case ExprKind::kVariable:
      throw std::logic_error("a variable outside a procedure call");
    case ExprKind::kUnary: {
      const auto& u = e.As<Unary>();
      Emit(u.op == UnaryOp::kNot ? "NOT " : (u.op == UnaryOp::kMinus ? "-" : "+"));
      PrintExpr(*u.operand, level);
      break;
    }
    case ExprKind::kBinary:
      PrintBinary(e.As<Binary>());
      break;
    case ExprKind::kFunction:
      PrintFunction(e.As<FunctionCall>());
      break;
    case ExprKind::kCase: {
      const auto& c = e.As<CaseExpr>();
      Emit("CASE");
      bool keyed = false;
      if (c.operand) {
        std::vector<const Expr*> values;
        for (const auto& when : c.whens) values.push_back(when.first.get());
        // Decided once for the operand and all WHEN values, as the operand is printed a single
        // time and must have the same form as each value. A CASE without an operand has conditions
        // after WHEN, and keyed stays false.
        keyed = ComparesByKey(*c.operand, values);
        Emit(" ");
        if (keyed) {
          PrintCompareKey(*c.operand);
        } else {
          PrintComparedText(*c.operand);
        }
      }
      for (const auto& [when, then] : c.whens) {
        Emit(" WHEN ");
        if (keyed) {
          PrintCompareKey(*when);
        } else {
          PrintExpr(*when);
        }
        Emit(" THEN ");
        PrintExpr(*then);
      }
      if (c.otherwise) {
        Emit(" ELSE ");
        PrintExpr(*c.otherwise);
      }
      Emit(" END");
      break;
    }
    case ExprKind::kConvert:
      PrintConvert(e.As<Convert>());
      break;
    case ExprKind::kSubquery:
      PrintSubquery(e.As<Subquery>());
      break;
    case ExprKind::kExists: {
      const auto& x = e.As<Exists>();
      Emit(x.negated ? "NOT EXISTS (" : "EXISTS (");
      PrintSelect(*x.select);
      Emit(")");
      break;
    }
    case ExprKind::kIn: {
      const auto& in = e.As<InExpr>();
      std::vector<const Expr*> values;
      for (const auto& item : in.items) values.push_back(item.get());
      // A subquery prints its own column, not a key, so the operand must stay plain too; keys are
      // used just for a written list of texts.
      const bool keyed = !in.select && ComparesByKey(*in.operand, values);
      if (keyed) {
        PrintCompareKey(*in.operand);
      } else {
        PrintComparedText(*in.operand);
      }
      Emit(in.negated ? " NOT IN (" : " IN (");
      if (in.select) {
        PrintSelect(*in.select);
      } else {
        for (std::size_t i = 0; i < in.items.size(); ++i) {
          if (i) Emit(", ");
          if (keyed) {
            PrintCompareKey(*in.items[i]);
          } else {
            PrintExpr(*in.items[i]);
          }
        }
      }
      Emit(")");
      break;
    }
    case ExprKind::kBetween: {
      const auto& b = e.As<Between>();
      if (ComparesByKey(*b.operand, {b.low.get(), b.high.get()})) {
        PrintCompareKey(*b.operand);
        Emit(b.negated ? " NOT BETWEEN " : " BETWEEN ");
        PrintCompareKey(*b.low);
        Emit(" AND ");
        PrintCompareKey(*b.high);
        break;
      }
      PrintComparedText(*b.operand);
      Emit(b.negated ? " NOT BETWEEN " : " BETWEEN ");
      // The AND between the bounds belongs to BETWEEN, so a bound that is itself a comparison, an
      // AND or an OR needs parentheses. Asking for a level above comparison brings them in.
      PrintExpr(*b.low, kCompare + 1);
      Emit(" AND ");
      PrintExpr(*b.high, kCompare + 1);
      break;
    }
    case ExprKind::kLike:
      PrintLike(e.As<Like>());
      break;
    case ExprKind::kIsNull: {
      const auto& n = e.As<IsNull>();
      // Keeps a comparison under IS NULL in parentheses: (a = b) IS NULL.
      PrintExpr(*n.operand, kCompare + 1);
      Emit(n.negated ? " IS NOT NULL" : " IS NULL");
      break;
    }
  }
  if (parens) Emit(")");
}

// Sorts binary operators by how they print: plus and the other arithmetic have methods of their
// own, as does a comparison of two texts. What is left are AND, OR and comparisons with at least
// one side that is not text.
void Printer::PrintBinary(const Binary& b) {
  if (b.op == BinaryOp::kAdd) {
    PrintPlus(b);
    return;
  }
  if (b.op == BinaryOp::kSub || b.op == BinaryOp::kMul || b.op == BinaryOp::kDiv || b.op == BinaryOp::kMod) {
    PrintArithmetic(b);
    return;
  }
  const int level = LevelOf(b);
  if (level == kCompare && b.left->type.cls == TypeClass::kText && b.right->type.cls == TypeClass::kText) {
    PrintTextComparison(b);
    return;
  }
  // Comparisons do not chain: both sides print above the comparison level.
  const int childLevel = level == kCompare ? kCompare + 1 : level;
  // For AND and OR the children print at the operator's own level, so a AND b AND c needs no
  // parentheses on the left, while the right side passes true and keeps a nested AND in them.
  PrintExpr(*b.left, childLevel);
  Emit(b.op == BinaryOp::kAnd ? " AND " : (b.op == BinaryOp::kOr ? " OR " : ComparisonOperator(b.op)));
  PrintExpr(*b.right, childLevel, true);
}

// Anything but the four named operators falls to the remainder sign, so it is to be called for
// arithmetic alone. The spaces are part of the result, and callers add none.
const char* Printer::ArithmeticOperator(BinaryOp op) {
  switch (op) {
    case BinaryOp::kAdd:
      return " + ";
    case BinaryOp::kSub:
      return " - ";
    case BinaryOp::kMul:
      return " * ";
    case BinaryOp::kDiv:
      return " / ";
    default:
      return " % ";
  }
}

const char* Printer::ComparisonOperator(BinaryOp op) {
  switch (op) {
    case BinaryOp::kEq:
      return " = ";
    case BinaryOp::kNe:
      return " <> ";
    case BinaryOp::kLt:
      return " < ";
    case BinaryOp::kLe:
      return " <= ";
    case BinaryOp::kGt:
      return " > ";
    case BinaryOp::kGe:
      return " >= ";
    default:
      return " ? ";
  }
}

void Printer::PrintLimit(const Expr& top) {
  Emit(" LIMIT ");
  PrintExpr(top);
}

// Leaves the rules of case and trailing blanks to the server's own comparison; a dialect whose
// server compares differently overrides it.
void Printer::PrintTextComparison(const Binary& b) {
  PrintExpr(*b.left, kCompare + 1);
  Emit(ComparisonOperator(b.op));
  PrintExpr(*b.right, kCompare + 1, true);
}

// Prints the operand of CASE, IN and BETWEEN when no keys are used, with a looser expression put
// in parentheses.
void Printer::PrintComparedText(const Expr& operand) { PrintExpr(operand, kCompare + 1); }

// The base compares texts as they are. A dialect that returns true here must also override
// PrintCompareKey, or the values are still printed without a key.
bool Printer::ComparesByKey(const Expr&, const std::vector<const Expr*>&) const { return false; }

void Printer::PrintCompareKey(const Expr& text) { PrintExpr(text, kCompare + 1); }

// The operand, pattern and escape print above the comparison level, so a comparison or an AND
// among them gets parentheses. ESCAPE is written only when the source had one.
void Printer::PrintLike(const Like& l) {
  PrintExpr(*l.operand, kCompare + 1);
  Emit(l.negated ? " NOT LIKE " : " LIKE ");
  PrintExpr(*l.pattern, kCompare + 1);
  if (l.escape) {
    Emit(" ESCAPE ");
    PrintExpr(*l.escape, kCompare + 1);
  }
}

}  // namespace db::tsql

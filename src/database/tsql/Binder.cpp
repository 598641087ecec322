#include "database/tsql/Binder.h"

#include <algorithm>

#include "database/DatabaseError.h"
#include "database/tsql/Lexer.h"

namespace db::tsql {

namespace {

struct Binding {
  std::string name;  // alias, or the table name when no alias was written
  const TableDef* table = nullptr;
};

struct Scope {
  std::vector<Binding> bindings;
  const Scope* parent = nullptr;
  const std::vector<SelectItem>* aliases = nullptr;  // ORDER BY may name a result alias
};

bool IsAggregateName(std::string_view name) {
  return name == "count" || name == "sum" || name == "avg" || name == "min" || name == "max";
}

int IntegerDigits(const SqlType& t) {
  if (t.cls == TypeClass::kInteger) return 10;
  return t.precision - t.scale;
}

class Binder {
 public:
  Binder(Catalog& catalog, std::string_view text) : catalog_(catalog), text_(text) {}

  void Statement(Stmt& stmt) {
    switch (stmt.kind) {
      case StmtKind::kSelect: Select(stmt.As<SelectStmt>(), nullptr); break;
      case StmtKind::kInsert: Insert(stmt.As<InsertStmt>()); break;
      case StmtKind::kUpdate: Update(stmt.As<UpdateStmt>()); break;
      case StmtKind::kDelete: Delete(stmt.As<DeleteStmt>()); break;
      case StmtKind::kCreateTable: CreateTable(stmt.As<CreateTableStmt>()); break;
      case StmtKind::kCreateIndex: CreateIndex(stmt.As<CreateIndexStmt>()); break;
      case StmtKind::kDropTable:
      case StmtKind::kCall: break;
    }
  }

 private:
  [[noreturn]] void Fail(std::size_t offset, const std::string& what, std::string token) const {
    throw SqlError(what, CharacterPosition(text_, offset), std::move(token));
  }

  void Select(SelectStmt& s, const Scope* parent) {
    Scope scope;
    scope.parent = parent;
    for (auto& item : s.from) {
      Binding b;
      b.name = item.table.alias.empty() ? item.table.name : item.table.alias;
      b.table = catalog_.FindTable(item.table.name);
      scope.bindings.push_back(std::move(b));
    }
    for (auto& item : s.from) {
      if (item.on) Expression(*item.on, scope);
    }
    s.columns.clear();
    for (auto& item : s.items) {
      if (item.expr->kind == ExprKind::kStar) {
        ExpandStar(item.expr->As<Star>(), scope, s.columns);
        continue;
      }
      Expression(*item.expr, scope);
      if (ContainsAggregate(*item.expr)) s.aggregate = true;
      std::string name = item.alias;
      if (name.empty() && item.expr->kind == ExprKind::kColumn) name = item.expr->As<ColumnRef>().name;
      if (name.empty()) name = "Column" + std::to_string(s.columns.size() + 1);
      s.columns.push_back({std::move(name), item.expr->type});
    }
    if (s.where) Expression(*s.where, scope);
    for (auto& g : s.groupBy) {
      KeepPosition(*g);
      Expression(*g, scope);
    }
    if (s.having) Expression(*s.having, scope);
    scope.aliases = &s.items;
    for (auto& o : s.orderBy) {
      KeepPosition(*o.expr);
      Expression(*o.expr, scope);
    }
  }

  /// A whole number as an ORDER BY or GROUP BY term (signed or not) is a column position to the
  /// engines, not a value.
  static void KeepPosition(const Expr& term) {
    const Expr* e = &term;
    while (e->kind == ExprKind::kUnary) e = e->As<Unary>().operand.get();
    if (e->kind == ExprKind::kLiteral) e->As<Literal>().valueUsed = true;
  }

  void ExpandStar(const Star& star, const Scope& scope, std::vector<ResultColumn>& out) {
    bool matched = false;
    for (const auto& b : scope.bindings) {
      if (!star.qualifier.empty() && !NamesEqual(b.name, star.qualifier)) continue;
      matched = true;
      if (!b.table) Fail(star.pos, "'*' over a table the database does not know", b.name);
      for (const auto& c : b.table->columns) out.push_back({c.name, c.type});
    }
    if (!matched) Fail(star.pos, "'*' without a matching table", star.qualifier.empty() ? "*" : star.qualifier);
  }

  static bool ContainsAggregate(const Expr& e) {
    switch (e.kind) {
      case ExprKind::kFunction: {
        const auto& f = e.As<FunctionCall>();
        if (IsAggregateName(f.name)) return true;
        return std::any_of(f.args.begin(), f.args.end(), [](const ExprPtr& a) { return ContainsAggregate(*a); });
      }
      case ExprKind::kUnary: return ContainsAggregate(*e.As<Unary>().operand);
      case ExprKind::kBinary: {
        const auto& b = e.As<Binary>();
        return ContainsAggregate(*b.left) || ContainsAggregate(*b.right);
      }
      case ExprKind::kCase: {
        const auto& c = e.As<CaseExpr>();
        if (c.operand && ContainsAggregate(*c.operand)) return true;
        if (c.otherwise && ContainsAggregate(*c.otherwise)) return true;
        for (const auto& [w, t] : c.whens) {
          if (ContainsAggregate(*w) || ContainsAggregate(*t)) return true;
        }
        return false;
      }
      case ExprKind::kConvert: return ContainsAggregate(*e.As<Convert>().operand);
      default: return false;
    }
  }

  const TableDef* TargetTable(const TableRef& ref) { return catalog_.FindTable(ref.name); }

  SqlType TargetColumn(const TableDef* table, const std::string& column, std::size_t pos) {
    if (!table) return SqlType::Unknown();
    const ColumnDef* c = table->Find(column);
    if (!c) Fail(pos, "no column " + column + " in table " + table->name, column);
    return c->type;
  }

  void Insert(InsertStmt& s) {
    const TableDef* table = TargetTable(s.table);
    s.targetTypes.clear();
    std::size_t width = s.columns.size();
    if (s.columns.empty()) {
      if (table) {
        for (const auto& c : table->columns) s.targetTypes.push_back(c.type);
        width = table->columns.size();
      } else {
        width = 0;  // unknown table: the engine reports it
      }
    } else {
      for (std::size_t i = 0; i < s.columns.size(); ++i) {
        for (std::size_t k = 0; k < i; ++k) {
          if (NamesEqual(s.columns[k], s.columns[i])) Fail(s.table.pos, "column named twice", s.columns[i]);
        }
        s.targetTypes.push_back(TargetColumn(table, s.columns[i], s.table.pos));
      }
    }
    Scope empty;
    for (auto& row : s.rows) {
      if (width != 0 && row.size() != width) {
        Fail(row.empty() ? s.pos : row.front()->pos, "the number of values does not match the columns",
             std::to_string(row.size()) + " values");
      }
      for (auto& value : row) Expression(*value, empty);
    }
    if (s.select) {
      Select(*s.select, nullptr);
      if (width != 0 && s.select->columns.size() != width) {
        Fail(s.select->pos, "the number of selected columns does not match the columns", "select");
      }
    }
    if (s.targetTypes.empty() && width == 0) {
      const std::size_t n = s.select ? s.select->columns.size() : (s.rows.empty() ? 0 : s.rows.front().size());
      s.targetTypes.assign(n, SqlType::Unknown());
    }
  }

  Scope TableScope(const TableRef& ref, const TableDef* table) {
    Scope scope;
    Binding b;
    b.name = ref.alias.empty() ? ref.name : ref.alias;
    b.table = table;
    scope.bindings.push_back(std::move(b));
    return scope;
  }

  void Update(UpdateStmt& s) {
    const TableDef* table = TargetTable(s.table);
    Scope scope = TableScope(s.table, table);
    for (auto& item : s.from) {
      // T-SQL takes the updated table named again in FROM as the same rows; the engines would join
      // it with itself. Only further tables are allowed.
      if (NamesEqual(item.table.name, s.table.name)) {
        Fail(item.table.pos, "the updated table cannot be listed again in FROM", item.table.name);
      }
      Binding b;
      b.name = item.table.alias.empty() ? item.table.name : item.table.alias;
      b.table = catalog_.FindTable(item.table.name);
      scope.bindings.push_back(std::move(b));
    }
    for (auto& item : s.from) {
      if (item.on) Expression(*item.on, scope);
    }
    for (auto& a : s.sets) {
      a.targetType = TargetColumn(table, a.column, a.pos);
      Expression(*a.value, scope);
    }
    if (s.where) Expression(*s.where, scope);
  }

  void Delete(DeleteStmt& s) {
    Scope scope = TableScope(s.table, TargetTable(s.table));
    if (s.where) Expression(*s.where, scope);
  }

  void CreateTable(CreateTableStmt& s) {
    if (s.columns.empty()) Fail(s.pos, "a table needs columns", s.table.name);
    for (std::size_t i = 0; i < s.columns.size(); ++i) {
      for (std::size_t k = 0; k < i; ++k) {
        if (NamesEqual(s.columns[k].name, s.columns[i].name)) {
          Fail(s.table.pos, "column defined twice", s.columns[i].name);
        }
      }
      if (s.columns[i].defaultValue) {
        Scope empty;
        Expression(*s.columns[i].defaultValue, empty);
      }
    }
    auto has = [&](const std::string& name) {
      return std::any_of(s.columns.begin(), s.columns.end(),
                         [&](const ColumnSpec& c) { return NamesEqual(c.name, name); });
    };
    for (const auto& k : s.primaryKey) {
      if (!has(k)) Fail(s.table.pos, "primary key names an unknown column", k);
    }
    for (const auto& fk : s.foreignKeys) {
      for (const auto& k : fk.columns) {
        if (!has(k)) Fail(s.table.pos, "foreign key names an unknown column", k);
      }
    }
  }

  void CreateIndex(CreateIndexStmt& s) {
    if (s.table.Temporary()) Fail(s.table.pos, "an index on a temporary table is not supported", s.table.name);
    const TableDef* table = TargetTable(s.table);
    for (const auto& c : s.columns) TargetColumn(table, c, s.table.pos);
  }

  SqlType ResolveColumn(const ColumnRef& ref, const Scope& scope) {
    for (const Scope* s = &scope; s; s = s->parent) {
      if (!ref.qualifier.empty()) {
        for (const auto& b : s->bindings) {
          if (!NamesEqual(b.name, ref.qualifier)) continue;
          if (!b.table) return SqlType::Unknown();
          const ColumnDef* c = b.table->Find(ref.name);
          return c ? c->type : SqlType::Unknown();
        }
        continue;
      }
      for (const auto& b : s->bindings) {
        if (!b.table) continue;
        if (const ColumnDef* c = b.table->Find(ref.name)) return c->type;
      }
      if (s->aliases) {
        for (const auto& item : *s->aliases) {
          if (!item.alias.empty() && NamesEqual(item.alias, ref.name)) return item.expr->type;
        }
      }
    }
    return SqlType::Unknown();
  }

  void Expression(Expr& e, const Scope& scope) {
    switch (e.kind) {
      case ExprKind::kLiteral: {
        const auto& l = e.As<Literal>();
        e.type = LiteralType(l.literal, l.text);
        break;
      }
      case ExprKind::kColumn: e.type = ResolveColumn(e.As<ColumnRef>(), scope); break;
      case ExprKind::kStar: Fail(e.pos, "'*' is not a value", "*");
      case ExprKind::kVariable: Fail(e.pos, "variables are only allowed as procedure arguments", e.As<Variable>().name);
      case ExprKind::kUnary: {
        auto& u = e.As<Unary>();
        Expression(*u.operand, scope);
        e.type = u.op == UnaryOp::kNot ? SqlType::Integer() : u.operand->type;
        break;
      }
      case ExprKind::kBinary: BinaryExpr(e.As<Binary>(), scope); break;
      case ExprKind::kFunction: Function(e.As<FunctionCall>(), scope); break;
      case ExprKind::kCase: {
        auto& c = e.As<CaseExpr>();
        if (c.operand) Expression(*c.operand, scope);
        SqlType result = SqlType::Null();
        for (auto& [when, then] : c.whens) {
          Expression(*when, scope);
          Expression(*then, scope);
          result = UniteTypes(result, then->type);
        }
        if (c.otherwise) {
          Expression(*c.otherwise, scope);
          result = UniteTypes(result, c.otherwise->type);
        }
        e.type = result;
        break;
      }
      case ExprKind::kConvert: {
        auto& c = e.As<Convert>();
        Expression(*c.operand, scope);
        if (c.style) Expression(*c.style, scope);
        e.type = c.target;
        break;
      }
      case ExprKind::kSubquery: {
        auto& q = e.As<Subquery>();
        Select(*q.select, &scope);
        if (q.select->columns.size() != 1) {
          Fail(e.pos, "a subquery used as a value must select one column", "(select");
        }
        e.type = q.select->columns.front().type;
        break;
      }
      case ExprKind::kExists:
        Select(*e.As<Exists>().select, &scope);
        e.type = SqlType::Integer();
        break;
      case ExprKind::kIn: {
        auto& in = e.As<InExpr>();
        Expression(*in.operand, scope);
        for (auto& item : in.items) Expression(*item, scope);
        if (in.select) {
          Select(*in.select, &scope);
          if (in.select->columns.size() != 1) Fail(in.select->pos, "IN (select ...) must select one column", "select");
        }
        e.type = SqlType::Integer();
        break;
      }
      case ExprKind::kBetween: {
        auto& b = e.As<Between>();
        Expression(*b.operand, scope);
        Expression(*b.low, scope);
        Expression(*b.high, scope);
        e.type = SqlType::Integer();
        break;
      }
      case ExprKind::kLike: {
        auto& l = e.As<Like>();
        Expression(*l.operand, scope);
        Expression(*l.pattern, scope);
        if (l.escape) Expression(*l.escape, scope);
        e.type = SqlType::Integer();
        break;
      }
      case ExprKind::kIsNull:
        Expression(*e.As<IsNull>().operand, scope);
        e.type = SqlType::Integer();
        break;
    }
  }

  static SqlType Arithmetic(BinaryOp op, const SqlType& a, const SqlType& b) {
    if (a.cls == TypeClass::kFloat || b.cls == TypeClass::kFloat) return SqlType::Float();
    if (a.cls == TypeClass::kInteger && b.cls == TypeClass::kInteger) return SqlType::Integer();
    if (a.cls == TypeClass::kNull) return b;
    if (b.cls == TypeClass::kNull) return a;
    if (!a.IsNumber() || !b.IsNumber()) return SqlType::Unknown();
    const int sa = a.cls == TypeClass::kNumeric ? a.scale : 0;
    const int sb = b.cls == TypeClass::kNumeric ? b.scale : 0;
    switch (op) {
      case BinaryOp::kAdd:
      case BinaryOp::kSub: {
        const int scale = std::max(sa, sb);
        return SqlType::Numeric(std::min(38, std::max(IntegerDigits(a), IntegerDigits(b)) + scale + 1), scale);
      }
      case BinaryOp::kMul: {
        const int scale = std::min(38, sa + sb);
        return SqlType::Numeric(std::min(38, IntegerDigits(a) + IntegerDigits(b) + scale), scale);
      }
      default: return SqlType::Float();
    }
  }

  void BinaryExpr(Binary& b, const Scope& scope) {
    Expression(*b.left, scope);
    Expression(*b.right, scope);
    const SqlType& l = b.left->type;
    const SqlType& r = b.right->type;
    switch (b.op) {
      case BinaryOp::kAdd: {
        const bool lText = l.cls == TypeClass::kText, rText = r.cls == TypeClass::kText;
        const bool lNull = l.cls == TypeClass::kNull, rNull = r.cls == TypeClass::kNull;
        if (l.cls == TypeClass::kDateTime || r.cls == TypeClass::kDateTime) {
          Fail(b.pos, "adding to a date-time value is not supported", "+");
        }
        if ((lText || lNull) && (rText || rNull) && !(lNull && rNull)) {
          b.plus = PlusMeaning::kConcat;
          b.type = (l.length > 0 && r.length > 0) ? SqlType::Text(l.length + r.length) : SqlType::Text(0);
        } else if ((l.IsNumber() || lNull) && (r.IsNumber() || rNull)) {
          b.plus = PlusMeaning::kAdd;
          b.type = Arithmetic(b.op, l, r);
        } else {
          b.plus = PlusMeaning::kDecideAtRunTime;
          b.type = l.IsNumber() ? l : (r.IsNumber() ? r : SqlType::Unknown());
        }
        break;
      }
      case BinaryOp::kSub:
      case BinaryOp::kMul:
      case BinaryOp::kDiv:
      case BinaryOp::kMod:
        b.type = (b.op == BinaryOp::kMod) ? UniteTypes(l, r) : Arithmetic(b.op, l, r);
        if (b.op == BinaryOp::kDiv && l.cls == TypeClass::kInteger && r.cls == TypeClass::kInteger) {
          b.type = SqlType::Integer();
        }
        break;
      default: b.type = SqlType::Integer(); break;
    }
  }

  void Function(FunctionCall& f, const Scope& scope) {
    for (auto& a : f.args) Expression(*a, scope);
    auto arg = [&](std::size_t i) -> const SqlType& { return f.args[i]->type; };
    const std::string& n = f.name;
    if (n == "isnull" || n == "nullif") {
      f.type = arg(0).cls == TypeClass::kNull ? arg(1) : arg(0);
    } else if (n == "coalesce") {
      SqlType t = SqlType::Null();
      for (std::size_t i = 0; i < f.args.size(); ++i) t = UniteTypes(t, arg(i));
      f.type = t;
    } else if (n == "len" || n == "length" || n == "count") {
      f.type = SqlType::Integer();
    } else if (n == "substring") {
      f.type = SqlType::Text(arg(0).cls == TypeClass::kText ? arg(0).length : 0);
    } else if (n == "str") {
      int length = 10;
      if (f.args.size() >= 2 && f.args[1]->kind == ExprKind::kLiteral) {
        const auto& l = f.args[1]->As<Literal>();
        l.valueUsed = true;
        length = std::stoi(l.text);
      }
      f.type = SqlType::Text(std::max(1, length));
    } else if (n == "upper" || n == "lower" || n == "ltrim" || n == "rtrim" || n == "replace") {
      f.type = SqlType::Text(n == "replace" ? 0 : (arg(0).cls == TypeClass::kText ? arg(0).length : 0));
    } else if (n == "abs" || n == "round" || n == "min" || n == "max") {
      f.type = arg(0);
    } else if (n == "getdate") {
      f.type = SqlType::DateTime();
    } else if (n == "sum") {
      f.type = arg(0).cls == TypeClass::kNumeric ? SqlType::Numeric(38, arg(0).scale) : arg(0);
    } else if (n == "avg") {
      f.type = arg(0).cls == TypeClass::kNumeric ? SqlType::Numeric(38, std::max(6, arg(0).scale)) : arg(0);
    } else {
      f.type = SqlType::Unknown();
    }
  }

  Catalog& catalog_;
  std::string_view text_;
};

}  // namespace

LiteralTypeCode LiteralTypeCodeOf(Literal::Kind kind, std::string_view text) {
  LiteralTypeCode code;
  switch (kind) {
    case Literal::Kind::kNull: code.cls = TypeClass::kNull; break;
    case Literal::Kind::kInteger:
      if (text.size() <= 9) {
        code.cls = TypeClass::kInteger;
      } else {
        code.cls = TypeClass::kNumeric;
        code.precision = std::min<int>(38, static_cast<int>(text.size()));
      }
      break;
    case Literal::Kind::kDecimal: {
      if (text.find_first_of("eE") != std::string_view::npos) {
        code.cls = TypeClass::kFloat;
        break;
      }
      // "12.50" is numeric(4,2): the digits as written, before and after the point.
      const std::size_t dot = text.find('.');
      int intDigits = 0;
      for (std::size_t i = 0; i < dot && i < text.size(); ++i) intDigits += text[i] >= '0' && text[i] <= '9' ? 1 : 0;
      const int scale = dot == std::string_view::npos ? 0 : static_cast<int>(text.size() - dot - 1);
      code.cls = TypeClass::kNumeric;
      code.precision = std::max(1, std::min(38, intDigits + scale));
      code.scale = std::min(38, scale);
      break;
    }
    case Literal::Kind::kString: {
      int chars = 0;
      for (unsigned char c : text) chars += (c & 0xC0) != 0x80 ? 1 : 0;
      code.cls = TypeClass::kText;
      code.length = std::max(1, chars);
      break;
    }
  }
  return code;
}

SqlType LiteralType(Literal::Kind kind, std::string_view text) {
  const LiteralTypeCode code = LiteralTypeCodeOf(kind, text);
  switch (code.cls) {
    case TypeClass::kNull: return SqlType::Null();
    case TypeClass::kInteger: return SqlType::Integer();
    case TypeClass::kNumeric: return SqlType::Numeric(code.precision, code.scale);
    case TypeClass::kFloat: return SqlType::Float();
    case TypeClass::kText: return SqlType::Text(code.length);
    default: return SqlType::Unknown();
  }
}

bool NeedsCoercion(const SqlType& value, const SqlType& target) {
  if (!target.Known() || value.cls == TypeClass::kNull) return false;
  switch (target.cls) {
    case TypeClass::kText:
      if (value.cls != TypeClass::kText || target.fixed) return true;
      if (target.length == 0) return false;
      return value.length == 0 || value.length > target.length;
    case TypeClass::kInteger: return value.cls != TypeClass::kInteger;
    case TypeClass::kNumeric:
      if (value.cls == TypeClass::kInteger) return target.precision - target.scale < 10;
      if (value.cls == TypeClass::kNumeric) {
        return value.scale > target.scale || value.precision - value.scale > target.precision - target.scale;
      }
      return true;
    case TypeClass::kFloat: return !value.IsNumber();
    case TypeClass::kDateTime: return value.cls != TypeClass::kDateTime;
    default: return true;
  }
}

void Bind(Stmt& statement, Catalog& catalog, std::string_view sourceText) {
  Binder(catalog, sourceText).Statement(statement);
}

}  // namespace db::tsql

/*
 * Types a parsed statement in place and refuses what the engines would treat differently from
 * T-SQL. Bind runs one Binder over the statement: each statement method builds a Scope of the
 * tables in reach, and Expression walks the operands first and then derives the node's type from
 * theirs. Where T-SQL converts silently, ConvertTo wraps the operand in an implicit Convert node,
 * so the tree itself changes. Tables and columns the catalog does not know mostly get the type
 * Unknown and are left for the engine to report. The first refusal leaves as an SqlError, with the
 * work done so far still in the tree.
 */
#include "database/tsql/Binder.h"

#include <algorithm>
#include <charconv>

#include "database/DatabaseError.h"
#include "database/tsql/Lexer.h"
#include "database/tsql/TextRules.h"

namespace db::tsql {

namespace {

struct Binding {
  std::string name;  // alias, or the table name when no alias was written
  // Null when the catalog does not know the table. The pointer is not owned, so the catalog must
  // keep earlier definitions in place while later tables are looked up.
  const TableDef* table = nullptr;
};

// The names one query level can see. A subquery's scope points to the enclosing one, which lives
// on the caller's stack, so a correlated column is found by walking outwards.
struct Scope {
  std::vector<Binding> bindings;
  const Scope* parent = nullptr;
  const std::vector<SelectItem>* aliases = nullptr;  // ORDER BY may name a result alias
};

bool IsAggregateName(std::string_view name) {
  return name == "count" || name == "sum" || name == "avg" || name == "min" || name == "max";
}

/// Digits of a whole-number type taken as a decimal.
int IntegerPrecision(IntegerKind kind) {
  switch (kind) {
    case IntegerKind::kBit:
      return 1;
    case IntegerKind::kTinyInt:
      return 3;
    case IntegerKind::kSmallInt:
      return 5;
    case IntegerKind::kInt:
      return 10;
    case IntegerKind::kBigInt:
      return 19;
  }
  return 10;
}

/// Precision and scale of an operand of decimal arithmetic: a whole-number literal counts its own
/// digits (1.0/3 has six decimals, as in T-SQL), other whole numbers their type's digits.
struct DecimalShape {
  int precision;
  int scale;
};
DecimalShape ShapeOf(const Expr& e) {
  // Signs are peeled off so that -3 counts one digit, as 3 does.
  const Expr* inner = &e;
  while (inner->kind == ExprKind::kUnary) inner = inner->As<Unary>().operand.get();
  if (e.type.cls == TypeClass::kInteger) {
    if (inner->kind == ExprKind::kLiteral && inner->As<Literal>().literal == Literal::Kind::kInteger) {
      const std::string& digits = inner->As<Literal>().text;
      // Leading zeros do not count: 007 has precision 1, and a literal made of zeros alone also
      // counts as one digit.
      const std::size_t first = digits.find_first_not_of('0');
      return {first == std::string::npos ? 1 : static_cast<int>(digits.size() - first), 0};
    }
    return {IntegerPrecision(e.type.integer), 0};
  }
  return {e.type.precision, e.type.scale};
}

/// numeric(p,s) within 38 digits, keeping the whole digits and at least `minScale` decimals.
SqlType Bounded(int precision, int scale, int minScale) {
  if (precision > 38) {
    const int whole = precision - scale;
    scale = whole < 32 ? std::min(scale, 38 - whole) : std::min(scale, minScale);
    precision = 38;
  }
  return SqlType::Numeric(std::max(1, precision), std::max(0, scale));
}

/// Whether the whole number written fits 64 bits.
bool FitsBigInt(const std::string& digits) {
  std::int64_t value = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Both tests are needed: the error code catches overflow, and the end pointer catches a text
  // that is not digits to its end.
  return r.ec == std::errc() && r.ptr == digits.data() + digits.size();
}

/// The significant digits of a decimal written without an exponent (0 for one with an exponent).
std::size_t SignificantDigits(std::string_view text) {
  if (text.find_first_of("eE") != std::string_view::npos) return 0;
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // Zeros at both ends are dropped because they cost a double no accuracy. For 0.00120 the digits
  // are 000120, first is 3 and last is 4, so the count is 2.
  const std::size_t first = digits.find_first_not_of('0');
  const std::size_t last = digits.find_last_not_of('0');
  return first == std::string::npos ? 0 : last - first + 1;
}

/// A whole-number literal's value, or -1 when it is not one or exceeds `most`.
long LiteralNumber(const Expr& e, long most) {
  // A signed number is a Unary node and not a literal, so it gives -1 as well.
  if (e.kind != ExprKind::kLiteral || e.As<Literal>().literal != Literal::Kind::kInteger) return -1;
  const std::string& text = e.As<Literal>().text;
  long value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc() || value > most) return -1;
  return value;
}

// The -1 that LiteralNumber returns for an unusable style is not in the list, so it is refused
// along with the unlisted numbers.
bool IsSupportedDateStyle(long style) {
  static constexpr long kStyles[] = {0,   1,   2,   3,   4,   5,   8,   10,  11,  12,  14,  20,  21,  23,
                                     100, 101, 102, 103, 104, 105, 108, 110, 111, 112, 114, 120, 121, 126};
  return std::find(std::begin(kStyles), std::end(kStyles), style) != std::end(kStyles);
}

class Binder {
 public:
  // Keeps a reference and a view only, so the catalog and the source text must outlive the binder.
  Binder(Catalog& catalog, std::string_view text) : catalog_(catalog), text_(text) {}

  void Statement(Stmt& stmt) {
    switch (stmt.kind) {
      case StmtKind::kSelect:
        Select(stmt.As<SelectStmt>(), nullptr);
        break;
      case StmtKind::kInsert:
        Insert(stmt.As<InsertStmt>());
        break;
      case StmtKind::kUpdate:
        Update(stmt.As<UpdateStmt>());
        break;
      case StmtKind::kDelete:
        Delete(stmt.As<DeleteStmt>());
        break;
      case StmtKind::kCreateTable:
        CreateTable(stmt.As<CreateTableStmt>());
        break;
      case StmtKind::kCreateIndex:
        CreateIndex(stmt.As<CreateIndexStmt>());
        break;
      case StmtKind::kDropTable:
      // Nothing is bound in these two. The arguments of a call therefore never reach Expression,
      // which refuses variables.
      case StmtKind::kCall:
        break;
    }
  }

 private:
  [[noreturn]] void Fail(std::size_t offset, const std::string& what, std::string token) const {
    // Nodes carry byte offsets, while the error reports a character position. The text must be the
    // one the statement was parsed from, or the position points elsewhere.
    throw SqlError(what, CharacterPosition(text_, offset), std::move(token));
  }

  // Binds one SELECT level; parent is the enclosing scope of a subquery and null for a SELECT that
  // stands alone or feeds an INSERT. The order matters: the tables must be in scope before the
  // first expression, and the select list must be typed before ORDER BY can refer to its aliases.
  void Select(SelectStmt& s, const Scope* parent) {
    Scope scope;
    scope.parent = parent;
    for (auto& item : s.from) {
      Binding b;
      b.name = item.table.alias.empty() ? item.table.name : item.table.alias;
      b.table = catalog_.FindTable(item.table.name);
      scope.bindings.push_back(std::move(b));
    }
    // A second loop, so that a join condition can refer to each table of the FROM list wherever it
    // stands.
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
      // The number counts the result columns so far, with '*' already expanded: an unnamed
      // expression after a '*' of two columns becomes Column3.
      if (name.empty()) name = "Column" + std::to_string(s.columns.size() + 1);
      s.columns.push_back({std::move(name), item.expr->type});
    }
    if (s.where) Expression(*s.where, scope);
    for (auto& g : s.groupBy) {
      KeepPosition(*g);
      Expression(*g, scope);
    }
    if (s.having) Expression(*s.having, scope);
    // Set only now, so that WHERE, GROUP BY and HAVING of this level cannot resolve a name to a
    // result alias.
    scope.aliases = &s.items;
    for (auto& o : s.orderBy) {
      KeepPosition(*o.expr);
      Expression(*o.expr, scope);
    }
  }

  /// A whole number as an ORDER BY or GROUP BY term (signed or not) is a column position to the
  /// engines, not a value.
  static void KeepPosition(const Expr& term) {
    // Only a bare literal under its signs is marked. In a term such as 1+1 the digits are ordinary
    // values.
    const Expr* e = &term;
    while (e->kind == ExprKind::kUnary) e = e->As<Unary>().operand.get();
    if (e->kind == ExprKind::kLiteral) e->As<Literal>().valueUsed = true;
  }

  // Appends the columns of the matching tables in FROM order. Without a qualifier each table
  // matches, and with one only those bound under that name.
  void ExpandStar(const Star& star, const Scope& scope, std::vector<ResultColumn>& out) {
    bool matched = false;
    for (const auto& b : scope.bindings) {
      if (!star.qualifier.empty() && !NamesEqual(b.name, star.qualifier)) continue;
      matched = true;
      // The result columns have to be listed here, so an unknown table cannot be left for the
      // engine to report.
      if (!b.table) Fail(star.pos, "'*' over a table the database does not know", b.name);
      for (const auto& c : b.table->columns) out.push_back({c.name, c.type});
    }
    if (!matched)
      Fail(star.pos, "'*' without a matching table", star.qualifier.empty() ? "*" : star.qualifier);
  }

  // Looks for an aggregate that belongs to this query level. Subqueries end in the default case,
  // because an aggregate inside them belongs to the inner SELECT.
  static bool ContainsAggregate(const Expr& e) {
    switch (e.kind) {
      case ExprKind::kFunction: {
        const auto& f = e.As<FunctionCall>();
        if (IsAggregateName(f.name)) return true;
        return std::any_of(f.args.begin(), f.args.end(),
                           [](const ExprPtr& a) { return ContainsAggregate(*a); });
      }
      case ExprKind::kUnary:
        return ContainsAggregate(*e.As<Unary>().operand);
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
      case ExprKind::kConvert:
        return ContainsAggregate(*e.As<Convert>().operand);
      default:
        return false;
    }
  }

  const TableDef* TargetTable(const TableRef& ref) { return catalog_.FindTable(ref.name); }

  // The declared type of a column that is written to or indexed. A column missing from a known
  // table is refused, whereas an unknown table yields Unknown.
  SqlType TargetColumn(const TableDef* table, const std::string& column, std::size_t pos) {
    if (!table) return SqlType::Unknown();
    const ColumnDef* c = table->Find(column);
    if (!c) Fail(pos, "no column " + column + " in table " + table->name, column);
    return c->type;
  }

  void Insert(InsertStmt& s) {
    const TableDef* table = TargetTable(s.table);
    s.targetTypes.clear();
    // The number of values each row must supply; 0 means that it is not known and switches the
    // count checks off.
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
    // VALUES has no tables in scope, so a column name used there resolves to Unknown.
    Scope empty;
    for (auto& row : s.rows) {
      if (width != 0 && row.size() != width) {
        Fail(row.empty() ? s.pos : row.front()->pos, "the number of values does not match the columns",
             std::to_string(row.size()) + " values");
      }
      for (auto& value : row) Expression(*value, empty);
    }
    if (s.select) {
      // The source query is bound first because its width is known only after '*' has been
      // expanded.
      Select(*s.select, nullptr);
      if (width != 0 && s.select->columns.size() != width) {
        Fail(s.select->pos, "the number of selected columns does not match the columns", "select");
      }
    }
    // With neither a column list nor a known table, the targets are still given one Unknown entry
    // for each value of the first row or each selected column, so the list matches the values in
    // length.
    if (s.targetTypes.empty() && width == 0) {
      const std::size_t n =
          s.select ? s.select->columns.size() : (s.rows.empty() ? 0 : s.rows.front().size());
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

  /// "update a set ... from t a, u ..." names the updated table by its alias in FROM: the table
  /// moves to the head of the statement with its alias, its join condition into WHERE.
  void UpdateThroughAlias(UpdateStmt& s) {
    if (!s.table.alias.empty()) return;
    for (std::size_t k = 0; k < s.from.size(); ++k) {
      if (s.from[k].table.alias.empty() || !NamesEqual(s.from[k].table.alias, s.table.name)) continue;
      // The table counts as outer-joined when it is the right side of a LEFT JOIN, or when it
      // comes first and the next item is left-joined to it. Moving the ON condition into WHERE
      // would then drop the unmatched rows.
      const bool leftJoin = s.from[k].join == JoinKind::kLeft ||
                            (k + 1 < s.from.size() && k == 0 && s.from[1].join == JoinKind::kLeft);
      if (leftJoin)
        Fail(s.from[k].table.pos, "UPDATE of a table in a LEFT JOIN is not supported", s.table.name);
      auto addCondition = [&](ExprPtr condition) {
        if (!condition) return;
        // Both sides are marked as parenthesized, since an OR inside either of them would
        // otherwise regroup once AND joins them.
        condition->parenthesized = true;
        if (s.where) {
          s.where->parenthesized = true;
          s.where = std::make_unique<Binary>(condition->pos, BinaryOp::kAnd, std::move(condition),
                                             std::move(s.where));
        } else {
          s.where = std::move(condition);
        }
      };
      addCondition(std::move(s.from[k].on));
      // When the first item leaves, the second becomes the head of FROM and has nothing before it
      // to join, so its condition moves to WHERE too and its join becomes a comma.
      if (k == 0 && s.from.size() > 1) {
        addCondition(std::move(s.from[1].on));
        s.from[1].join = JoinKind::kComma;
      }
      // The reference is copied before erase destroys the item it comes from. From here on
      // s.table.name is the real table name and no longer the alias.
      s.table = s.from[k].table;
      s.from.erase(s.from.begin() + static_cast<std::ptrdiff_t>(k));
      return;
    }
  }

  void Update(UpdateStmt& s) {
    // This must run first, because the lookup and the scope below use the table name it puts in
    // place.
    UpdateThroughAlias(s);
    const TableDef* table = TargetTable(s.table);
    Scope scope = TableScope(s.table, table);
    for (auto& item : s.from) {
      // T-SQL takes the updated table named again in FROM as the same rows; the engines would join
      // it with itself. Only further tables are allowed.
      if (NamesEqual(item.table.name, s.table.name)) {
        // The check comes after the alias rewrite, which has already taken the updated table's own
        // entry out of FROM.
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
      // The target column is looked up in the updated table alone, while the value on the right
      // may read each table in scope.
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
        // A default is bound without tables, so it cannot take its type from another column of the
        // row.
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
    // Only the referencing columns are checked here; the referenced table and its columns are not
    // looked up.
    for (const auto& fk : s.foreignKeys) {
      for (const auto& k : fk.columns) {
        if (!has(k)) Fail(s.table.pos, "foreign key names an unknown column", k);
      }
    }
  }

  void CreateIndex(CreateIndexStmt& s) {
    if (s.table.Temporary())
      Fail(s.table.pos, "an index on a temporary table is not supported", s.table.name);
    const TableDef* table = TargetTable(s.table);
    // Called for its check alone: the type is dropped, but a column missing from a known table is
    // refused.
    for (const auto& c : s.columns) TargetColumn(table, c, s.table.pos);
  }

  // Searches from the innermost scope outwards, so an inner table hides an outer one of the same
  // name. A name found nowhere gives Unknown instead of an error.
  SqlType ResolveColumn(const ColumnRef& ref, const Scope& scope) {
    for (const Scope* s = &scope; s; s = s->parent) {
      if (!ref.qualifier.empty()) {
        for (const auto& b : s->bindings) {
          if (!NamesEqual(b.name, ref.qualifier)) continue;
          // The qualifier has settled which table is meant, so the search ends here even when that
          // table or its column is unknown.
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
          // The select list is already bound when aliases are set, so the expression's type can be
          // taken as it stands.
          if (!item.alias.empty() && NamesEqual(item.alias, ref.name)) return item.expr->type;
        }
      }
    }
    return SqlType::Unknown();
  }

  // Sets e.type and binds the children before their types are read. Owning pointers inside a node
  // may be replaced by Convert nodes on the way, so a reference to a child must not be kept across
  // a call to Harmonize or ConvertTo as if it were still the direct child.
  void Expression(Expr& e, const Scope& scope) {
    switch (e.kind) {
      case ExprKind::kLiteral: {
        const auto& l = e.As<Literal>();
        if (l.literal == Literal::Kind::kInteger && !FitsBigInt(l.text)) {
          // The engines would hold it as a float and lose its last digits.
          Fail(e.pos, "a whole number beyond 19 digits (bigint) is not supported", l.text);
        }
        // A double reproduces 15 significant decimal digits reliably, so longer decimals are
        // refused. A literal with an exponent counts as 0 digits and passes, being a float anyway.
        if (l.literal == Literal::Kind::kDecimal && SignificantDigits(l.text) > 15) {
          Fail(
              e.pos,
              "a decimal of more than 15 significant digits is not supported (it would lose its last digits)",
              l.text);
        }
        e.type = LiteralType(l.literal, l.text);
        break;
      }
      case ExprKind::kColumn:
        e.type = ResolveColumn(e.As<ColumnRef>(), scope);
        break;
      case ExprKind::kStar:
        // Select takes the '*' items of a select list before calling Expression, so one that
        // arrives here stands where a value is needed.
        Fail(e.pos, "'*' is not a value", "*");
      case ExprKind::kVariable:
        Fail(e.pos, "variables are only allowed as procedure arguments", e.As<Variable>().name);
      case ExprKind::kUnary: {
        auto& u = e.As<Unary>();
        Expression(*u.operand, scope);
        // NOT gives a truth value, typed as an integer like the other conditions; a sign keeps its
        // operand's type.
        e.type = u.op == UnaryOp::kNot ? SqlType::Integer() : u.operand->type;
        break;
      }
      case ExprKind::kBinary:
        BinaryExpr(e.As<Binary>(), scope);
        break;
      case ExprKind::kFunction:
        Function(e.As<FunctionCall>(), scope);
        break;
      case ExprKind::kCase: {
        auto& c = e.As<CaseExpr>();
        if (c.operand) Expression(*c.operand, scope);
        SqlType result = SqlType::Null();
        for (auto& [when, then] : c.whens) {
          Expression(*when, scope);
          // Only the simple form compares WHEN with an operand; in the searched form WHEN is
          // itself a condition. The operand may be wrapped here, and later WHENs are then compared
          // with its new type.
          if (c.operand) Harmonize(c.operand, when, when->pos);
          Expression(*then, scope);
          result = UniteTypes(result, then->type);
        }
        if (c.otherwise) {
          Expression(*c.otherwise, scope);
          result = UniteTypes(result, c.otherwise->type);
        }
        // Every branch takes the result's type: a text among numbers is converted (or refused).
        if (result.IsNumber() || result.cls == TypeClass::kDateTime) {
          // A separate pass, because the common type is settled only after the last THEN and the
          // ELSE have been typed.
          for (auto& [when, then] : c.whens) {
            if (then->type.cls == TypeClass::kText) ConvertTo(then, result);
          }
          if (c.otherwise && c.otherwise->type.cls == TypeClass::kText) ConvertTo(c.otherwise, result);
        }
        e.type = result;
        break;
      }
      case ExprKind::kConvert: {
        auto& c = e.As<Convert>();
        Expression(*c.operand, scope);
        if (c.style) {
          Expression(*c.style, scope);
          // A number above 1000 comes back as -1 and fails the style check below.
          const long style = LiteralNumber(*c.style, 1000);
          const auto& written = c.style->As<Literal>().text;
          if (c.target.cls != TypeClass::kText) {
            Fail(c.style->pos, "a style is supported only for a conversion to a text", written);
          }
          // An operand of unknown type is let through, since it may still be a date-time, and so
          // is NULL.
          if (c.operand->type.Known() && c.operand->type.cls != TypeClass::kDateTime &&
              c.operand->type.cls != TypeClass::kNull) {
            Fail(c.style->pos, "a conversion style applies to date-time values only", written);
          }
          if (!IsSupportedDateStyle(style)) {
            Fail(c.style->pos,
                 written + " is not a valid style number when converting from datetime to a character string",
                 written);
          }
        }
        e.type = c.target;
        break;
      }
      case ExprKind::kSubquery: {
        auto& q = e.As<Subquery>();
        // Passing the current scope as parent lets the subquery refer to columns of the outer
        // query.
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
        for (auto& item : in.items) {
          Expression(*item, scope);
          Harmonize(in.operand, item, item->pos);
        }
        if (in.select) {
          Select(*in.select, &scope);
          if (in.select->columns.size() != 1)
            Fail(in.select->pos, "IN (select ...) must select one column", "select");
          const SqlType& column = in.select->columns.front().type;
          // A text operand can be wrapped where it stands. Texts coming out of the subquery have
          // no such place in the outer tree, so the opposite case is refused.
          if (in.operand->type.cls == TypeClass::kText &&
              (column.IsNumber() || column.cls == TypeClass::kDateTime)) {
            ConvertTo(in.operand, column);
          } else if (column.cls == TypeClass::kText &&
                     (in.operand->type.IsNumber() || in.operand->type.cls == TypeClass::kDateTime)) {
            Fail(in.select->pos, "IN (select ...) of texts for a number or date-time value is not supported",
                 "select");
          }
        }
        e.type = SqlType::Integer();
        break;
      }
      case ExprKind::kBetween: {
        auto& b = e.As<Between>();
        Expression(*b.operand, scope);
        Expression(*b.low, scope);
        Expression(*b.high, scope);
        // For '5' between 1 and '9', the first call converts '5' to int, and the second then sees
        // a number against a text and converts '9' as well. The text bound would stay a text if
        // the operand had not been converted first.
        Harmonize(b.operand, b.low, b.pos);
        Harmonize(b.operand, b.high, b.pos);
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

  /// The type of a + - * / % b as T-SQL derives it.
  static SqlType Arithmetic(BinaryOp op, const Expr& left, const Expr& right) {
    const SqlType& a = left.type;
    const SqlType& b = right.type;
    if (a.cls == TypeClass::kFloat || b.cls == TypeClass::kFloat) return SqlType::Float();
    if (a.cls == TypeClass::kInteger && b.cls == TypeClass::kInteger) {
      SqlType t = SqlType::Integer();
      // Takes the wider kind and never less than tinyint, so bit + bit is a tinyint. This relies
      // on the enumerators being declared from narrow to wide.
      t.integer = std::max({a.integer, b.integer, IntegerKind::kTinyInt});
      t.spelling = IntegerKindName(t.integer);
      return t;
    }
    // NULL takes the other side's type; with NULL on both sides the result stays NULL.
    if (a.cls == TypeClass::kNull) return b;
    if (b.cls == TypeClass::kNull) return a;
    if (!a.IsNumber() || !b.IsNumber()) return SqlType::Unknown();
    const bool aMoney = a.money || a.cls == TypeClass::kInteger,
               bMoney = b.money || b.cls == TypeClass::kInteger;
    // Two whole numbers have returned above, so at least one side is money here. Money with
    // another decimal goes on to the general rules.
    if (aMoney && bMoney) return a.money ? a : b;  // money with money or whole numbers stays money
    const auto [p1, s1] = ShapeOf(left);
    const auto [p2, s2] = ShapeOf(right);
    switch (op) {
      case BinaryOp::kAdd:
      case BinaryOp::kSub: {
        const int scale = std::max(s1, s2);
        // One extra whole digit leaves room for the carry: numeric(5,2) + numeric(4,3) has scale 3
        // and three whole digits, giving numeric(7,3).
        return Bounded(std::max(p1 - s1, p2 - s2) + scale + 1, scale, scale);
      }
      case BinaryOp::kMul:
        return Bounded(p1 + p2 + 1, s1 + s2, 6);
      case BinaryOp::kDiv: {
        // For 1.0/3 the shapes are (2,1) and (1,0): the scale is max(6, 1+1+1) = 6 and the
        // precision 2-1+0+6 = 7, so the result is numeric(7,6). With an int column as divisor, p2
        // is 10 and the result is numeric(13,12).
        const int scale = std::max(6, s1 + p2 + 1);
        return Bounded(p1 - s1 + s2 + scale, scale, 6);
      }
      default: {  // %
        const int scale = std::max(s1, s2);
        // A remainder is smaller than the divisor and no larger than the dividend, so the smaller
        // count of whole digits is enough.
        return Bounded(std::min(p1 - s1, p2 - s2) + scale, scale, scale);
      }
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
        // A text with NULL is still a concatenation, but two bare NULLs fall through to addition,
        // whose type is then NULL.
        if ((lText || lNull) && (rText || rNull) && !(lNull && rNull)) {
          b.plus = PlusMeaning::kConcat;
          // 'ab' + 'cde' is a text of length 5. If either length is 0, meaning no known limit, the
          // sum would be too short, so the result has no limit either.
          b.type = (l.length > 0 && r.length > 0) ? SqlType::Text(l.length + r.length) : SqlType::Text(0);
        } else if ((l.IsNumber() || lNull) && (r.IsNumber() || rNull)) {
          b.plus = PlusMeaning::kAdd;
          b.type = Arithmetic(b.op, *b.left, *b.right);
        } else {
          // Reached by a text beside a number or by an operand of unknown type. The number's type
          // is taken when there is one, so '5' + 1 is typed as int.
          b.plus = PlusMeaning::kDecideAtRunTime;
          b.type = l.IsNumber() ? l : (r.IsNumber() ? r : SqlType::Unknown());
        }
        break;
      }
      case BinaryOp::kSub:
      case BinaryOp::kMul:
      case BinaryOp::kDiv:
      case BinaryOp::kMod:
        if ((l.cls == TypeClass::kDateTime || r.cls == TypeClass::kDateTime) && b.op == BinaryOp::kSub) {
          Fail(b.pos, "subtracting date-time values is not supported", "-");
        }
        b.type = Arithmetic(b.op, *b.left, *b.right);
        break;
      case BinaryOp::kAnd:
      case BinaryOp::kOr:
        b.type = SqlType::Integer();
        break;
      default:
        // What remains are the comparisons, whose two sides must be of comparable types before
        // they are printed.
        Harmonize(b.left, b.right, b.pos);
        b.type = SqlType::Integer();
        break;
    }
  }

  // Types a call from its name and arguments, which are bound first. The argument count is not
  // checked here, so the caller must supply at least the arguments the branch for that name reads.
  void Function(FunctionCall& f, const Scope& scope) {
    for (auto& a : f.args) Expression(*a, scope);
    auto arg = [&](std::size_t i) -> const SqlType& { return f.args[i]->type; };
    const std::string& n = f.name;
    if (n == "isnull") {
      // The replacement takes the type of the first argument: isnull(convert(varchar(2),null),'abc') is 'ab'.
      f.type = arg(0).cls == TypeClass::kNull ? arg(1) : arg(0);
      // The conversion is put in only where the replacement might not fit: isnull(n, 0) over an
      // int column stays as written, because both sides are int.
      if (arg(0).Known() && arg(0).cls != TypeClass::kNull && NeedsCoercion(arg(1), arg(0))) {
        ConvertTo(f.args[1], arg(0));
      }
    } else if (n == "nullif") {
      f.type = arg(0).cls == TypeClass::kNull ? arg(1) : arg(0);
      Harmonize(f.args[0], f.args[1], f.pos);
    } else if (n == "coalesce") {
      SqlType t = SqlType::Null();
      for (std::size_t i = 0; i < f.args.size(); ++i) t = UniteTypes(t, arg(i));
      f.type = t;
    } else if (n == "len" || n == "length") {
      // The length of a number is the length of its text: len(1.50) is 4.
      if (arg(0).IsNumber() || arg(0).cls == TypeClass::kDateTime) ConvertTo(f.args[0], SqlType::Text(0));
      f.type = SqlType::Integer();
    } else if (n == "count") {
      f.type = SqlType::Integer();
    } else if (n == "substring") {
      // A part cannot be longer than its source, so the source's length serves as the limit; 0
      // leaves it open.
      f.type = SqlType::Text(arg(0).cls == TypeClass::kText ? arg(0).length : 0);
    } else if (n == "str") {
      int length = 10;
      if (f.args.size() >= 2 && f.args[1]->kind == ExprKind::kLiteral) {
        const auto& l = f.args[1]->As<Literal>();
        // The length goes into the result type, so the digits must stay in the engine text and not
        // be replaced by a changeable value.
        l.valueUsed = true;
        const long written = LiteralNumber(*f.args[1], 8000);
        // LiteralNumber gives -1 for a literal that is not a whole number or exceeds 8000, so this
        // one test covers those cases and 0.
        if (written < 1) Fail(l.pos, "STR length must be a whole number between 1 and 8000", l.text);
        length = static_cast<int>(written);
      }
      f.type = SqlType::Text(std::max(1, length));
    } else if (n == "upper" || n == "lower" || n == "ltrim" || n == "rtrim" || n == "replace") {
      // REPLACE can lengthen its text, so no limit is given; the others return at most as many
      // characters as they receive.
      f.type = SqlType::Text(n == "replace" ? 0 : (arg(0).cls == TypeClass::kText ? arg(0).length : 0));
    } else if (n == "abs" || n == "round" || n == "min" || n == "max") {
      f.type = arg(0).cls == TypeClass::kText && n == "round" ? SqlType::Float() : arg(0);
    } else if (n == "getdate") {
      f.type = SqlType::DateTime();
    } else if (n == "sum") {
      // A total can outgrow the column's precision, so it takes all 38 digits and keeps the scale:
      // a sum over numeric(10,2) is numeric(38,2).
      f.type = arg(0).cls == TypeClass::kNumeric ? SqlType::Numeric(38, arg(0).scale) : arg(0);
    } else if (n == "avg") {
      // An average needs decimals the column may not have, hence at least six: over numeric(10,2)
      // it is numeric(38,6).
      f.type = arg(0).cls == TypeClass::kNumeric ? SqlType::Numeric(38, std::max(6, arg(0).scale)) : arg(0);
    } else {
      f.type = SqlType::Unknown();
    }
  }

  /// Wraps the value in the conversion T-SQL applies without being asked.
  static void ConvertTo(ExprPtr& slot, const SqlType& target) {
    // The position is read before the slot is moved from, so errors about the conversion point at
    // the original value.
    const std::size_t pos = slot->pos;
    auto c = std::make_unique<Convert>(pos, target, std::move(slot));
    c->implicit = true;
    // Set here because the new node is added after its operand was bound, and Expression will not
    // visit it.
    c->type = target;
    slot = std::move(c);
  }

  /// T-SQL compares a text with a number or a date-time by converting the text to the other type.
  void Harmonize(ExprPtr& a, ExprPtr& b, std::size_t pos) {
    // These references stay valid after ConvertTo, because the original node lives on inside the
    // Convert and keeps its own type. They therefore describe the operands as they were before the
    // conversion.
    const SqlType& x = a->type;
    const SqlType& y = b->type;
    const bool xDate = x.cls == TypeClass::kDateTime, yDate = y.cls == TypeClass::kDateTime;
    if ((xDate && y.IsNumber()) || (yDate && x.IsNumber())) {
      Fail(pos, "comparing a date-time value with a number is not supported", "");
    }
    if (x.cls == TypeClass::kText && (y.IsNumber() || yDate)) ConvertTo(a, y);
    if (y.cls == TypeClass::kText && (x.IsNumber() || xDate)) ConvertTo(b, x);
  }

  Catalog& catalog_;
  std::string_view text_;
};

}  // namespace

// Works out a literal's type from its kind and its text alone, so two literals that give the same
// code also get the same SqlType from LiteralType.
LiteralTypeCode LiteralTypeCodeOf(Literal::Kind kind, std::string_view text) {
  LiteralTypeCode code;
  switch (kind) {
    case Literal::Kind::kNull:
      code.cls = TypeClass::kNull;
      break;
    case Literal::Kind::kInteger:
      // A whole number within int is int; beyond it numeric(n,0), as T-SQL types it.
      if (text.size() <= 9 || (text.size() == 10 && text <= std::string_view("2147483647"))) {
        code.cls = TypeClass::kInteger;
      } else {
        code.cls = TypeClass::kNumeric;
        // The precision is the number of digits written: 2147483648 has ten and becomes
        // numeric(10,0).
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
      // Testing the size as well as the point covers a decimal without a point, where dot is npos.
      // For .5 the loop counts nothing and the scale is 1, giving numeric(1,1).
      for (std::size_t i = 0; i < dot && i < text.size(); ++i)
        intDigits += text[i] >= '0' && text[i] <= '9' ? 1 : 0;
      const int scale = dot == std::string_view::npos ? 0 : static_cast<int>(text.size() - dot - 1);
      code.cls = TypeClass::kNumeric;
      code.precision = std::max(1, std::min(38, intDigits + scale));
      code.scale = std::min(38, scale);
      break;
    }
    case Literal::Kind::kString: {
      // varchar counts GBK bytes, as the office's database stores it.
      code.cls = TypeClass::kText;
      // The length is at least 1, because 0 would read as a text without a limit.
      code.length = std::max(1, static_cast<int>(runtime::TextWidth(text, false)));
      break;
    }
  }
  return code;
}

SqlType LiteralType(Literal::Kind kind, std::string_view text) {
  const LiteralTypeCode code = LiteralTypeCodeOf(kind, text);
  switch (code.cls) {
    case TypeClass::kNull:
      return SqlType::Null();
    case TypeClass::kInteger:
      return SqlType::Integer();
    case TypeClass::kNumeric:
      return SqlType::Numeric(code.precision, code.scale);
    case TypeClass::kFloat:
      return SqlType::Float();
    case TypeClass::kText:
      return SqlType::Text(code.length);
    default:
      return SqlType::Unknown();
  }
}

// Tells whether storing value as target could change it or fail, judged by the types alone. NULL
// fits each type and an unknown target gives nothing to convert to, so both answer false; a value
// of unknown type counts as needing the conversion when the target is known.
bool NeedsCoercion(const SqlType& value, const SqlType& target) {
  if (!target.Known() || value.cls == TypeClass::kNull) return false;
  switch (target.cls) {
    case TypeClass::kText:
      // A fixed-length target asks for the conversion even from a shorter text, which has to be
      // padded.
      if (value.cls != TypeClass::kText || target.fixed) return true;
      if (target.length == 0) return false;
      // nvarchar counts characters, varchar GBK bytes: up to two for each character.
      if (value.national && !target.national) return value.length == 0 || 2 * value.length > target.length;
      return value.length == 0 || value.length > target.length;
    case TypeClass::kInteger:
      return value.cls != TypeClass::kInteger || value.integer > target.integer;
    case TypeClass::kNumeric:
      if (value.cls == TypeClass::kInteger) return target.precision - target.scale < 10;
      if (value.cls == TypeClass::kNumeric) {
        // Decimals and whole digits are compared separately: numeric(10,2) has eight whole digits
        // and does not fit numeric(9,2), which has seven, although the scales agree.
        return value.scale > target.scale || value.precision - value.scale > target.precision - target.scale;
      }
      return true;
    case TypeClass::kFloat:
      return !value.IsNumber();
    case TypeClass::kDateTime:
      // A value with a time of day has to lose it before it goes into a date-only column.
      return value.cls != TypeClass::kDateTime || (target.dateOnly && !value.dateOnly);
    default:
      return true;
  }
}

// sourceText must be the text the statement was parsed from, since the nodes' offsets are turned
// into error positions with it.
void Bind(Stmt& statement, Catalog& catalog, std::string_view sourceText) {
  Binder(catalog, sourceText).Statement(statement);
}

}  // namespace db::tsql

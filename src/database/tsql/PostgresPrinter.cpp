/*
 * Writes the parts of a T-SQL statement that PostgreSQL spells in its own way. The base Printer
 * walks the tree and calls the overrides here for names, literals, function calls, column types
 * and text comparisons, and they append to the base's output buffer through Emit. A call goes
 * either to a PostgreSQL function with its arguments cast to fit, or to a function of schema tsql,
 * whose overload is chosen by casting the argument. Names and column types come from two free
 * functions, PostgresName and PostgresColumnType, which need no printer. Texts compare through a
 * key built alike on both sides, so ComparesByKey has to agree before PrintCompareKey is used.
 */
#include "database/tsql/PostgresPrinter.h"

#include <algorithm>
#include <iterator>

namespace db::tsql {

namespace {

// PostgreSQL's reserved key words and those that cannot name a function or type; a name among them
// is quoted. Sorted, for the binary search.
constexpr std::string_view kKeywords[] = {"all",
                                          "analyse",
                                          "analyze",
                                          "and",
                                          "any",
                                          "array",
                                          "as",
                                          "asc",
                                          "asymmetric",
                                          "authorization",
                                          "between",
                                          "bigint",
                                          "binary",
                                          "bit",
                                          "boolean",
                                          "both",
                                          "case",
                                          "cast",
                                          "char",
                                          "character",
                                          "check",
                                          "coalesce",
                                          "collate",
                                          "collation",
                                          "column",
                                          "concurrently",
                                          "constraint",
                                          "create",
                                          "cross",
                                          "current_catalog",
                                          "current_date",
                                          "current_role",
                                          "current_schema",
                                          "current_time",
                                          "current_timestamp",
                                          "current_user",
                                          "dec",
                                          "decimal",
                                          "default",
                                          "deferrable",
                                          "desc",
                                          "distinct",
                                          "do",
                                          "else",
                                          "end",
                                          "except",
                                          "exists",
                                          "extract",
                                          "false",
                                          "fetch",
                                          "float",
                                          "for",
                                          "foreign",
                                          "freeze",
                                          "from",
                                          "full",
                                          "grant",
                                          "greatest",
                                          "group",
                                          "grouping",
                                          "having",
                                          "ilike",
                                          "in",
                                          "initially",
                                          "inner",
                                          "inout",
                                          "int",
                                          "integer",
                                          "intersect",
                                          "interval",
                                          "into",
                                          "is",
                                          "isnull",
                                          "join",
                                          "lateral",
                                          "leading",
                                          "least",
                                          "left",
                                          "like",
                                          "limit",
                                          "localtime",
                                          "localtimestamp",
                                          "national",
                                          "natural",
                                          "nchar",
                                          "none",
                                          "normalize",
                                          "not",
                                          "notnull",
                                          "null",
                                          "nullif",
                                          "numeric",
                                          "offset",
                                          "on",
                                          "only",
                                          "or",
                                          "order",
                                          "out",
                                          "outer",
                                          "overlaps",
                                          "overlay",
                                          "placing",
                                          "position",
                                          "precision",
                                          "primary",
                                          "real",
                                          "references",
                                          "returning",
                                          "right",
                                          "row",
                                          "select",
                                          "session_user",
                                          "setof",
                                          "similar",
                                          "smallint",
                                          "some",
                                          "substring",
                                          "symmetric",
                                          "system_user",
                                          "table",
                                          "tablesample",
                                          "then",
                                          "time",
                                          "timestamp",
                                          "to",
                                          "trailing",
                                          "treat",
                                          "trim",
                                          "true",
                                          "union",
                                          "unique",
                                          "user",
                                          "using",
                                          "values",
                                          "varchar",
                                          "variadic",
                                          "verbose",
                                          "when",
                                          "where",
                                          "window",
                                          "with"};

// The name must be in lower case already, as the table holds lower case and the comparison is by
// bytes. A word added to the table out of order can make the search miss it or its neighbours, and
// such a name would then be printed without quotes.
bool IsKeyword(std::string_view lower) {
  return std::binary_search(std::begin(kKeywords), std::end(kKeywords), lower);
}

// True when the name can stand without quotes: ASCII lower-case letters, underscores, and digits
// after the first character. "#tmp" fails on '#', "2nd" on its leading digit, a name with a byte
// beyond ASCII on that byte, and "order" passes the loop but fails as a keyword.
bool IsPlainLowerName(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return !IsKeyword(name);
}

/// The PostgreSQL type a tsql function overload takes for a value of this T-SQL type; empty when the
/// type is not known.
std::string_view OverloadType(const SqlType& type) {
  // The names are those of the parameter types in the tsql overloads, so both bit and bigint
  // values, being kInteger, give "bigint". An empty result tells PrintRuntimeArgument to write no
  // cast.
  switch (type.cls) {
    case TypeClass::kInteger:
      return "bigint";
    case TypeClass::kNumeric:
      return "numeric";
    case TypeClass::kFloat:
      return "float8";
    case TypeClass::kDateTime:
      return "timestamp";
    case TypeClass::kText:
      return "text";
    default:
      return {};
  }
}

}  // namespace

// Folding comes before the choice of quoting, so a quoted name is in lower case too and each
// spelling of a name gives the same result. Order becomes "order" with its quotes because it is a
// keyword, Name becomes plain name, and a quote inside a name is doubled: a"b is written "a""b".
std::string PostgresName(std::string_view name) {
  std::string lower(name);
  // Folds A to Z by hand, independent of the locale; the bytes of a multi-byte character pass
  // through unchanged. Two names that differ in the case of a non-ASCII letter therefore stay
  // different.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (IsPlainLowerName(lower)) return lower;
  std::string quoted = "\"";
  for (char c : lower) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  quoted += '"';
  return quoted;
}

// Used for column definitions and for the cast in isnull, so the result must be valid in both
// places. A type outside the known classes goes through under its own spelling.
std::string PostgresColumnType(const SqlType& type) {
  switch (type.cls) {
    case TypeClass::kText:
      // Length 0 stands for a text without a limit and must be tested first, or it would print as
      // varchar(0), which PostgreSQL refuses. A fixed text of length 10 gives char(10), any other
      // of that length varchar(10).
      if (type.length == 0) return "text";
      return (type.fixed ? "char(" : "varchar(") + std::to_string(type.length) + ")";
    case TypeClass::kInteger:
      switch (type.integer) {
        case IntegerKind::kBigInt:
          return "bigint";
        case IntegerKind::kInt:
          return "integer";
        default:
          return "smallint";  // bit and tinyint are held in range by tsql.to_int
      }
    case TypeClass::kNumeric:
      // Precision comes first, then scale: precision 10 and scale 2 give numeric(10,2).
      return "numeric(" + std::to_string(type.precision) + "," + std::to_string(type.scale) + ")";
    case TypeClass::kFloat:
      return "double precision";
    case TypeClass::kDateTime:
      return "timestamp(3)";
    default:
      return type.spelling;
  }
}

// Asked by PrintExpr for each literal that could become a parameter. False keeps the literal
// written in the statement, which is the way out for a value that would not survive as a parameter
// text.
bool PostgresPrinter::Bindable(const Literal& literal) const {
  switch (literal.literal) {
    // Beyond 18 digits a whole number stays written; libpq texts end at a NUL.
    case Literal::Kind::kInteger:
      // Counts characters, not the value: 18 nines, 999999999999999999, lie below the 64-bit
      // maximum of 9223372036854775807, while a text of 19 digits may lie above it. Leading zeros
      // count as digits here too.
      return literal.text.size() <= 18;
    case Literal::Kind::kString:
      return literal.text.find('\0') == std::string::npos;
    case Literal::Kind::kDecimal:
      // A number with an exponent, such as 1.5e3, stays written; 1500.0 may be bound.
      return literal.text.find_first_of("eE") == std::string::npos;
    case Literal::Kind::kNull:
      return false;
  }
  return false;
}

void PostgresPrinter::PrintName(std::string_view name) { Emit(PostgresName(name)); }

// The name goes out as given, without the folding and quoting of PostgresName, so callers must
// pass a valid lower-case name: "replace" gives tsql.replace.
void PostgresPrinter::PrintRuntimeName(std::string_view name) {
  Emit("tsql.");
  Emit(name);
}

// Builds the name of a conversion function from the target type: "datetime" gives
// tsql.to_datetime. The caller writes the argument list.
void PostgresPrinter::PrintConversionName(std::string_view type) {
  Emit("tsql.to_");
  Emit(type);
}

const char* PostgresPrinter::Flag(bool value) const { return value ? "true" : "false"; }

void PostgresPrinter::PrintRuntimeArgument(const Expr& e) {
  // The T-SQL type of the node decides the cast: a whole number 5 is written CAST(5 AS bigint).
  // Without it PostgreSQL would see an integer and might find several overloads equally near, or
  // none. The exemption below is for literal nodes; a text column is still cast to text.
  const std::string_view type = OverloadType(e.type);
  // A quoted text stays a literal of unknown type, which PostgreSQL matches to the text overload.
  if (type.empty() || (e.kind == ExprKind::kLiteral && e.type.cls == TypeClass::kText)) {
    PrintExpr(e);
    return;
  }
  Emit("CAST(");
  PrintExpr(e);
  Emit(" AS ");
  Emit(type);
  Emit(")");
}

// For functions that take text. Every operand that is not known to be text is cast, including one
// of unknown type, because PostgreSQL does not turn a number into text by itself when it looks for
// a function.
void PostgresPrinter::PrintAsText(const Expr& e) {
  if (e.type.cls == TypeClass::kText) {
    PrintExpr(e);
    return;
  }
  Emit("CAST(");
  PrintExpr(e);
  Emit(" AS text)");
}

// Casts even a value that is already a float, so the result has the same type whatever the operand
// was.
void PostgresPrinter::PrintAsFloat(const Expr& e) {
  Emit("CAST(");
  PrintExpr(e);
  Emit(" AS float8)");
}

// The other operations print plain: PostgreSQL refuses a division by zero itself (the connection
// words the error as T-SQL does).
void PostgresPrinter::PrintCheckedOperation(const Binary& b) {
  // Computed in numeric, which does not overflow before the check.
  Emit("CAST(");
  // The left operand stands inside the parentheses of CAST and needs no level of its own. One
  // numeric operand is enough to make PostgreSQL carry out the whole operation in numeric.
  PrintExpr(*b.left);
  Emit(" AS numeric)");
  Emit(ArithmeticOperator(b.op));
  // Passed as a right operand at the multiplicative level, so a product there keeps its
  // parentheses: a * (b * c) becomes CAST(a AS numeric) * (b * c).
  PrintExpr(*b.right, kMultiplicative, true);
}

// Returns true when the call has been written in full, and false before anything is emitted, so
// the caller can still print it another way. A new branch must keep to that, or a half-written
// call would stay in the output. Names are matched exactly in lower case, and the arguments are
// taken by index without counting them: isnull needs two, substring and replace three.
bool PostgresPrinter::PrintEngineFunction(const FunctionCall& f) {
  const std::string& n = f.name;
  if (n == "isnull") {
    // isnull takes the type of its first argument; coalesce wants both of one type.
    const SqlType& first = f.args[0]->type;
    const SqlType& second = f.args[1]->type;
    Emit("coalesce(");
    PrintExpr(*f.args[0]);
    Emit(", ");
    // A NULL first argument has no type to convert to.
    const bool convert = first.Known() && second.Known() && first.cls != TypeClass::kNull &&
                         second.cls != TypeClass::kNull && first.cls != second.cls &&
                         !(first.IsNumber() && second.IsNumber());
    // With a varchar(20) column, isnull(name, 0) becomes coalesce(name, CAST(0 AS varchar(20))).
    // Two number types go without a cast, as PostgreSQL finds a common type for them itself. When
    // either type is unknown or NULL, the second argument is also printed as it is.
    if (convert) {
      Emit("CAST(");
      PrintExpr(*f.args[1]);
      Emit(" AS " + PostgresColumnType(first) + ")");
    } else {
      PrintExpr(*f.args[1]);
    }
    Emit(")");
  } else if (n == "length") {
    Emit("length(");
    // The cast makes a number countable by its characters: length(1234) becomes length(CAST(1234
    // AS text)), which is 4.
    PrintAsText(*f.args[0]);
    Emit(")");
  } else if (n == "substring") {
    // PostgreSQL's substr takes integer positions. Start and length are often computed and may
    // come out as bigint or numeric, for which it has no matching function, hence the two casts.
    Emit("substr(");
    PrintAsText(*f.args[0]);
    Emit(", CAST(");
    PrintExpr(*f.args[1]);
    Emit(" AS integer), CAST(");
    PrintExpr(*f.args[2]);
    Emit(" AS integer))");
  } else if (n == "replace") {
    // Goes to the tsql function with all three arguments as text, where the plain replace of
    // PostgreSQL would tell upper from lower case.
    PrintRuntimeName("replace");
    Emit("(");
    PrintAsText(*f.args[0]);
    Emit(", ");
    PrintAsText(*f.args[1]);
    Emit(", ");
    PrintAsText(*f.args[2]);
    Emit(")");
  } else if (n == "getdate") {
    // One instant for the whole statement, as in T-SQL.
    Emit("CAST(statement_timestamp() AS timestamp(3))");
  } else if (n == "avg" && f.type.cls == TypeClass::kInteger) {
    // PostgreSQL's avg of whole numbers is a numeric: for 1 and 2 it gives 1.5, which trunc cuts
    // toward zero to 1, and -1.5 becomes -1. A cast alone would round instead. PrintArgs writes
    // its own parentheses and keeps DISTINCT; the one closed after it belongs to trunc. Averages
    // of other types fall through to the last branch.
    Emit("CAST(trunc(avg");  // T-SQL averages whole numbers as a whole number
    PrintArgs(f);
    Emit(") AS bigint)");
  } else {
    return false;
  }
  return true;
}

// The conversion yields a full timestamp, and for a date alone date_trunc sets its time to
// midnight: 2024-05-06 10:30 becomes 2024-05-06 00:00. The last Emit closes one parenthesis for
// the conversion and, with dateOnly, a second for date_trunc, so it must match the opening at the
// top.
void PostgresPrinter::PrintDateTimeConversion(const Expr& value, bool dateOnly) {
  if (dateOnly) Emit("date_trunc('day', ");
  PrintConversionName("datetime");
  Emit("(");
  PrintRuntimeArgument(value);
  Emit(dateOnly ? "))" : ")");
}

void PostgresPrinter::PrintSubquery(const Subquery& q) {
  // PostgreSQL refuses a scalar subquery of two rows itself (worded as T-SQL by the connection).
  Emit("(");
  PrintSelect(*q.select);
  Emit(")");
}

void PostgresPrinter::PrintColumnType(const SqlType& type) {
  Emit(PostgresColumnType(type));
  // PostgreSQL has no separate national text types, so an nvarchar(50) prints as varchar(50) and
  // the collation alone keeps the difference. COLLATE has to follow the type directly, ahead of
  // NOT NULL and DEFAULT, which PrintCreateTable adds afterwards.
  if (type.cls == TypeClass::kText && type.national) {
    Emit(" COLLATE ");
    Emit(kPostgresNationalCollation);
  }
}

void PostgresPrinter::PrintColumnDefault(const Expr& value, const SqlType& type) {
  // A default takes the same route as a value written by INSERT or UPDATE, so both are fitted to
  // the column in the same way.
  PrintStored(value, type);
}

// PostgreSQL's alias for the temporary schema of the current session. PrintDropTable puts it
// before the name, so that dropping a temporary table cannot hit a permanent one of the same name.
const char* PostgresPrinter::TemporarySchema() const { return "pg_temp"; }

// PostgreSQL's collations count case and trailing blanks (but for char(n)). Texts compare by their
// keys, tsql.ci (letters in lower case, trailing blanks dropped) in code-point order, as T-SQL
// compares them; columns too: every index with text columns has a companion over these keys
// (postgres/CaseBlindIndexes.*), so a comparison with an indexed column still finds its rows through
// an index.
bool PostgresPrinter::ComparesByKey(const Expr& operand, const std::vector<const Expr*>& values) const {
  // All or nothing: one value that is not text turns the keys off for the whole expression. The
  // operand is printed once for all values, so with name IN ('a', 5) it could not be a key for the
  // first and a plain value for the second.
  if (operand.type.cls != TypeClass::kText) return false;
  for (const Expr* v : values) {
    if (v->type.cls != TypeClass::kText) return false;
  }
  return true;
}

// Both sides of a comparison must go through here. The explicit collation overrides the one a
// column brings with it, such as the national one, and being the same on each side it leaves
// PostgreSQL no conflict between collations to refuse.
void PostgresPrinter::PrintCompareKey(const Expr& text) {
  Emit("(tsql.ci(");  // in parentheses: a bound of BETWEEN takes no COLLATE
  PrintExpr(text);
  Emit(") COLLATE \"C\")");
}

void PostgresPrinter::PrintTextComparison(const Binary& b) {
  // Name = 'Bob' is written (tsql.ci(name) COLLATE "C") = (tsql.ci('Bob') COLLATE "C"). If either
  // side is not text, the base prints a plain comparison.
  if (!ComparesByKey(*b.left, {b.right.get()})) {
    Printer::PrintTextComparison(b);
    return;
  }
  PrintCompareKey(*b.left);
  Emit(ComparisonOperator(b.op));
  PrintCompareKey(*b.right);
}

void PostgresPrinter::PrintLike(const Like& l) {
  // T-SQL's patterns have character sets and match letters without regard to case.
  if (l.negated) Emit("NOT ");
  // The function is always called with three arguments; a pattern without ESCAPE passes NULL as
  // the third. The negation stands as NOT in front of the call. LevelOf still ranks the whole as a
  // comparison, so it gets parentheses when it is an operand of another comparison.
  Emit("tsql.like(");
  PrintAsText(*l.operand);
  Emit(", ");
  PrintAsText(*l.pattern);
  Emit(", ");
  if (l.escape) {
    PrintAsText(*l.escape);
  } else {
    Emit("NULL");
  }
  Emit(")");
}

}  // namespace db::tsql

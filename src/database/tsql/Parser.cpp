/*
 * Turns a T-SQL batch into statement trees by recursive descent over a token list built
 * beforehand. ParseBatch tokenizes the text and Parser::Batch reads statement after statement;
 * Statement picks a method by the leading keyword, and the statement methods use Expression for
 * conditions and values. The expression methods call each other from the loosest binding, Or, down
 * to Primary, which goes back to Expression or Select inside parentheses. They share one cursor,
 * index_, which only moves forward, so a decision between two forms has to be made by looking
 * ahead. A construct that is not accepted ends the parse with a SqlError.
 */
#include "database/tsql/Parser.h"

#include <array>
#include <initializer_list>

#include "database/DatabaseError.h"
#include "database/tsql/Lexer.h"

namespace db::tsql {

namespace {

// One callable function with its argument limits, both inclusive. The parser also uses the
// aggregate flag to decide whether * and DISTINCT may open the argument list.
struct FunctionArity {
  std::string_view name;
  int minArgs;
  int maxArgs;  // -1: any
  bool aggregate;
};
// The array size is written out, so a new entry needs a larger count; a count above the number of
// entries would add entries with an empty name. A function that is not listed here is rejected by
// Function().
constexpr std::array<FunctionArity, 20> kFunctions = {{
    {"isnull", 2, 2, false}, {"coalesce", 1, -1, false}, {"nullif", 2, 2, false},  {"len", 1, 1, false},
    {"length", 1, 1, false}, {"substring", 3, 3, false}, {"str", 1, 3, false},     {"upper", 1, 1, false},
    {"lower", 1, 1, false},  {"ltrim", 1, 1, false},     {"rtrim", 1, 1, false},   {"replace", 3, 3, false},
    {"abs", 1, 1, false},    {"round", 2, 2, false},     {"getdate", 0, 0, false}, {"count", 1, 1, true},
    {"sum", 1, 1, true},     {"avg", 1, 1, true},        {"min", 1, 1, true},      {"max", 1, 1, true},
}};

// Linear search without regard to ASCII case. The pointer refers to the constant table, so it
// stays valid for the whole run; null means the name is unknown.
const FunctionArity* FindFunction(std::string_view name) {
  for (const auto& f : kFunctions) {
    if (NamesEqual(f.name, name)) return &f;
  }
  return nullptr;
}

// Holds the grammar and the read position for one text. Methods that build a node usually take the
// start offset before consuming a token, so that later errors can point at the source.
class Parser {
 public:
  // Text and tokens are borrowed, not copied: both have to outlive the parser. The list must hold
  // at least the closing kEnd token, because Peek falls back on the last element.
  Parser(std::string_view text, const std::vector<Token>& tokens) : text_(text), tokens_(tokens) {}

  // Semicolons between statements are optional and may repeat: "select 1 select 2" and "select 1;;
  // select 2" both give two statements. An empty text, or one of semicolons alone, gives an empty
  // list.
  std::vector<StmtPtr> Batch() {
    std::vector<StmtPtr> statements;
    while (true) {
      while (Peek().IsSymbol(";")) Next();
      if (Peek().kind == TokenKind::kEnd) break;
      // The argument is true for the first statement alone, where a procedure may be called
      // without EXEC.
      statements.push_back(Statement(statements.empty()));
      // Without a semicolon, the next token has to be a word that can open a statement. Otherwise
      // leftovers, such as the second "=" in "where a = b = c", would be taken for a new statement
      // and reported less clearly.
      if (!Peek().IsSymbol(";") && Peek().kind != TokenKind::kEnd && !StartsStatement(Peek())) {
        Fail("unexpected text after the statement");
      }
    }
    return statements;
  }

 private:
  // ---- token helpers ----
  const Token& Peek(std::size_t ahead = 0) const {
    // Looking beyond the end yields the closing kEnd token, so callers can test Peek(1) or Peek(2)
    // without checking how many tokens remain.
    const std::size_t k = index_ + ahead;
    return k < tokens_.size() ? tokens_[k] : tokens_.back();
  }
  // Returns the current token and then steps on, but stays on the last one, so kEnd can be read
  // repeatedly. The reference points into the token list and remains valid after further steps.
  const Token& Next() {
    const Token& t = tokens_[index_];
    if (index_ + 1 < tokens_.size()) ++index_;
    return t;
  }
  // Converts the token's byte offset to a 1-based character position, so non-ASCII text before the
  // error does not shift it.
  [[noreturn]] void FailAt(const Token& token, const std::string& what) const {
    throw SqlError(what, CharacterPosition(text_, token.offset), std::string(token.text));
  }
  [[noreturn]] void Fail(const std::string& what) const { FailAt(Peek(), what); }
  bool AcceptKeyword(std::string_view word) {
    if (Peek().IsKeyword(word)) {
      Next();
      return true;
    }
    return false;
  }
  void ExpectKeyword(std::string_view word) {
    if (!AcceptKeyword(word)) Fail("expected " + UpperCase(word));
  }
  bool AcceptSymbol(std::string_view symbol) {
    if (Peek().IsSymbol(symbol)) {
      Next();
      return true;
    }
    return false;
  }
  void ExpectSymbol(std::string_view symbol) {
    if (!AcceptSymbol(symbol)) Fail("expected \"" + std::string(symbol) + "\"");
  }
  static std::string UpperCase(std::string_view word) {
    std::string out(word);
    for (char& c : out) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return out;
  }
  // Has to agree with the keywords that Statement dispatches on: a statement whose keyword is
  // missing here could follow another one only after a semicolon.
  static bool StartsStatement(const Token& t) {
    for (std::string_view w : {"select", "insert", "update", "delete", "create", "drop", "exec", "execute"}) {
      if (t.IsKeyword(w)) return true;
    }
    return false;
  }
  // A bare reserved word is not a name, which stops "from t where" from taking "where" as an
  // alias. Quoting lifts this, so [where] is accepted.
  bool PeekIsName() const {
    const Token& t = Peek();
    return (t.kind == TokenKind::kIdentifier && !t.reserved) || t.kind == TokenKind::kQuotedIdentifier;
  }
  // Quoted names come from value, without their brackets or quotes; bare names keep the case in
  // which they were written.
  std::string NameOf(const Token& t) const {
    return t.kind == TokenKind::kQuotedIdentifier ? t.value : std::string(t.text);
  }
  std::string Name(const char* what) {
    if (!PeekIsName()) Fail(std::string("expected ") + what);
    return NameOf(Next());
  }
  /// A table name, possibly written with its owner ("dbo.t"): the last part counts.
  TableRef TableName() {
    TableRef ref;
    ref.pos = Peek().offset;
    ref.name = Name("a table name");
    // Each further part replaces the one before, so "db.dbo.t" ends as "t". The position stays at
    // the first part.
    while (Peek().IsSymbol(".") &&
           (Peek(1).kind == TokenKind::kIdentifier || Peek(1).kind == TokenKind::kQuotedIdentifier)) {
      Next();
      ref.name = Name("a table name");
    }
    return ref;
  }
  // Without AS, a following name is still an alias; any other token is left for the caller and the
  // alias stays as it was.
  void OptionalAlias(TableRef& ref) {
    if (AcceptKeyword("as")) {
      ref.alias = Name("an alias");
    } else if (PeekIsName()) {
      ref.alias = NameOf(Next());
    }
  }

  // ---- statements ----
  StmtPtr Statement(bool firstInBatch) {
    const Token& t = Peek();
    if (t.IsKeyword("select")) return Select();
    if (t.IsKeyword("insert")) return Insert();
    if (t.IsKeyword("update")) return Update();
    if (t.IsKeyword("delete")) return Delete();
    // Two tokens are needed to tell the CREATE forms apart. What is neither INDEX nor UNIQUE goes
    // to CreateTable, which then reports that TABLE is expected.
    if (t.IsKeyword("create") && (Peek(1).IsKeyword("index") || Peek(1).IsKeyword("unique")))
      return CreateIndex();
    if (t.IsKeyword("create")) return CreateTable();
    if (t.IsKeyword("drop")) return DropTable();
    if (t.IsKeyword("exec") || t.IsKeyword("execute")) {
      Next();
      return Call();
    }
    for (std::string_view word : {"begin", "commit", "rollback", "save"}) {
      if (t.IsKeyword(word)) {
        Fail(
            "transactions are not supported in a statement text: the caller opens and ends them "
            "(BeginTran, CommitTran, RollbackTran)");
      }
    }
    for (std::string_view word :
         {"declare", "set", "if", "while", "print", "truncate", "alter", "merge", "with"}) {
      if (t.IsKeyword(word)) Fail(UpperCase(word) + " is not supported");
    }
    // Later in a batch a bare name is refused, so a procedure call there needs EXEC.
    if (firstInBatch && PeekIsName()) return Call();
    Fail("expected a statement");
  }

  // Also used for subqueries, IN lists, EXISTS and INSERT ... SELECT, hence the concrete return
  // type instead of StmtPtr. Clauses are tried once each in their fixed order; one that is out of
  // place stays unread and makes the caller fail.
  std::unique_ptr<SelectStmt> Select() {
    auto stmt = std::make_unique<SelectStmt>(Peek().offset);
    ExpectKeyword("select");
    if (AcceptKeyword("distinct")) {
      stmt->distinct = true;
    } else {
      AcceptKeyword("all");
    }
    if (AcceptKeyword("top")) {
      // Just an integer literal is taken here, not an expression, so the "*" in "top 5 *" is read
      // as the select list and not as a multiplication.
      if (Peek().kind != TokenKind::kInteger) Fail("expected a row count after TOP");
      const Token& n = Next();
      stmt->top = std::make_unique<Literal>(n.offset, Literal::Kind::kInteger, std::string(n.text));
    }
    do {
      stmt->items.push_back(SelectItemOf());
    } while (AcceptSymbol(","));
    if (Peek().IsKeyword("into")) {
      Fail("SELECT ... INTO is not supported: create the table, then INSERT INTO ... SELECT");
    }
    if (AcceptKeyword("from")) stmt->from = FromList();
    if (AcceptKeyword("where")) stmt->where = Expression();
    if (AcceptKeyword("group")) {
      ExpectKeyword("by");
      do {
        stmt->groupBy.push_back(Expression());
      } while (AcceptSymbol(","));
    }
    if (AcceptKeyword("having")) stmt->having = Expression();
    if (AcceptKeyword("order")) {
      ExpectKeyword("by");
      do {
        OrderItem item;
        item.expr = Expression();
        if (AcceptKeyword("desc")) {
          item.descending = true;
        } else {
          AcceptKeyword("asc");
        }
        stmt->orderBy.push_back(std::move(item));
      } while (AcceptSymbol(","));
    }
    // Checked after the last clause to give a specific message in place of the caller's general
    // one. The test also runs at the end of each nested SELECT.
    for (std::string_view word : {"union", "except", "intersect", "for", "option", "compute"}) {
      if (Peek().IsKeyword(word)) Fail(UpperCase(word) + " is not supported");
    }
    return stmt;
  }

  /// The tables after FROM: a list joined by commas, JOIN ... ON and LEFT [OUTER] JOIN ... ON.
  std::vector<FromItem> FromList() {
    std::vector<FromItem> from;
    FromItem first;
    if (Peek().IsSymbol("(")) Fail("a subquery in FROM is not supported");
    first.table = TableName();
    OptionalAlias(first.table);
    from.push_back(std::move(first));
    while (true) {
      FromItem item;
      if (AcceptSymbol(",")) {
        item.join = JoinKind::kComma;
      } else if (Peek().IsKeyword("join") || Peek().IsKeyword("inner")) {
        AcceptKeyword("inner");
        ExpectKeyword("join");
        item.join = JoinKind::kInner;
      } else if (Peek().IsKeyword("left")) {
        Next();
        AcceptKeyword("outer");
        ExpectKeyword("join");
        item.join = JoinKind::kLeft;
      } else if (Peek().IsKeyword("right") || Peek().IsKeyword("full") || Peek().IsKeyword("cross") ||
                 Peek().IsKeyword("outer")) {
        Fail(UpperCase(Peek().text) + " JOIN is not supported");
      } else {
        break;
      }
      if (Peek().IsSymbol("(")) Fail("a subquery in FROM is not supported");
      item.table = TableName();
      OptionalAlias(item.table);
      // Comma items have no ON; their condition, if there is one, belongs in WHERE. For the JOIN
      // kinds ON is mandatory.
      if (item.join != JoinKind::kComma) {
        ExpectKeyword("on");
        item.on = Expression();
      }
      from.push_back(std::move(item));
    }
    return from;
  }

  SelectItem SelectItemOf() {
    SelectItem item;
    if (Peek().IsSymbol("*")) {
      item.expr = std::make_unique<Star>(Next().offset, "");
      return item;
    }
    // Three tokens are checked before the general expression, because Primary would take "t." as
    // the start of a column and fail on the star.
    if (PeekIsName() && Peek(1).IsSymbol(".") && Peek(2).IsSymbol("*")) {
      const Token& q = Next();
      Next();
      Next();
      item.expr = std::make_unique<Star>(q.offset, NameOf(q));
      return item;
    }
    item.expr = Expression();
    // Four alias forms are accepted: AS name, AS 'text', a bare name and a bare string. In "select
    // a b", b is therefore the alias of a.
    if (AcceptKeyword("as")) {
      if (Peek().kind == TokenKind::kString) {
        item.alias = Next().value;
      } else {
        item.alias = Name("an alias");
      }
    } else if (PeekIsName()) {
      item.alias = NameOf(Next());
    } else if (Peek().kind == TokenKind::kString) {
      item.alias = Next().value;
    }
    return item;
  }

  StmtPtr Insert() {
    auto stmt = std::make_unique<InsertStmt>(Peek().offset);
    ExpectKeyword("insert");
    AcceptKeyword("into");
    stmt->table = TableName();
    // An opening parenthesis here is taken as the column list. Without one, columns stays empty.
    if (AcceptSymbol("(")) {
      do {
        stmt->columns.push_back(Name("a column name"));
      } while (AcceptSymbol(","));
      ExpectSymbol(")");
    }
    // VALUES may hold several rows: "values (1, 2), (3, 4)" gives two rows of two expressions. An
    // empty row fails, since Expression needs at least one token it can read.
    if (AcceptKeyword("values")) {
      do {
        ExpectSymbol("(");
        std::vector<ExprPtr> row;
        do {
          row.push_back(Expression());
        } while (AcceptSymbol(","));
        ExpectSymbol(")");
        stmt->rows.push_back(std::move(row));
      } while (AcceptSymbol(","));
    } else if (Peek().IsKeyword("select")) {
      stmt->select = Select();
    } else {
      Fail("expected VALUES or SELECT");
    }
    return stmt;
  }

  StmtPtr Update() {
    auto stmt = std::make_unique<UpdateStmt>(Peek().offset);
    ExpectKeyword("update");
    stmt->table = TableName();
    ExpectKeyword("set");
    do {
      Assignment a;
      a.pos = Peek().offset;
      a.column = Name("a column name");
      // The qualifier is read and then overwritten, so "set t.col = 1" leaves just "col" in the
      // assignment.
      if (Peek().IsSymbol(".")) {  // "set t.col = ..."
        Next();
        a.column = Name("a column name");
      }
      ExpectSymbol("=");
      a.value = Expression();
      stmt->sets.push_back(std::move(a));
    } while (AcceptSymbol(","));
    if (AcceptKeyword("from")) stmt->from = FromList();
    if (AcceptKeyword("where")) stmt->where = Expression();
    return stmt;
  }

  StmtPtr Delete() {
    auto stmt = std::make_unique<DeleteStmt>(Peek().offset);
    ExpectKeyword("delete");
    AcceptKeyword("from");
    stmt->table = TableName();
    // The first FROM has already been consumed as an optional word, so a FROM at this point is a
    // second one. Joins are refused here to give advice on the supported form.
    if (Peek().IsKeyword("from") || Peek().IsKeyword("join") || Peek().IsKeyword("inner") ||
        Peek().IsKeyword("left") || Peek().IsSymbol(",")) {
      Fail(
          "DELETE with a second FROM or a join is not supported: write delete from table where ... "
          "(exists (select ...))");
    }
    if (AcceptKeyword("where")) stmt->where = Expression();
    return stmt;
  }

  // Reads a type name with up to two lengths. "int" passes -1 and -1, "decimal(10, 2)" passes 10
  // and 2, and "varchar(max)" passes -2 and -1, where -1 stands for absent and -2 for MAX.
  SqlType TypeName() {
    const Token& nameToken = Peek();
    if (nameToken.kind != TokenKind::kIdentifier) Fail("expected a type name");
    Next();
    int args[2] = {-1, -1};
    if (AcceptSymbol("(")) {
      for (int i = 0; i < 2; ++i) {
        if (Peek().kind == TokenKind::kInteger) {
          const Token& number = Next();
          // Limits the text to five digits before stoi, which would throw its own out-of-range
          // exception for a very long number instead of a SqlError.
          if (number.text.size() > 5) FailAt(number, "a type length of at most 8000");
          args[i] = std::stoi(std::string(number.text));
        } else if (Peek().IsKeyword("max")) {
          Next();
          args[i] = -2;
        } else {
          Fail("expected a length");
        }
        // The first length continues to a second one only after a comma; after the second the loop
        // ends by itself, so a third is caught by the missing ")".
        if (i == 0 && !AcceptSymbol(",")) break;
      }
      ExpectSymbol(")");
    }
    auto type = TypeFromName(nameToken.text, args[0], args[1]);
    if (!type) FailAt(nameToken, "unsupported data type");
    return *type;
  }

  std::vector<std::string> NameList() {
    std::vector<std::string> names;
    ExpectSymbol("(");
    do {
      names.push_back(Name("a column name"));
    } while (AcceptSymbol(","));
    ExpectSymbol(")");
    return names;
  }

  // Consumes CREATE again from the start, since Statement only peeked. "create unique table" also
  // arrives here and fails with "expected INDEX".
  StmtPtr CreateIndex() {
    auto stmt = std::make_unique<CreateIndexStmt>(Peek().offset);
    ExpectKeyword("create");
    stmt->unique = AcceptKeyword("unique");
    ExpectKeyword("index");
    stmt->name = Name("an index name");
    ExpectKeyword("on");
    stmt->table = TableName();
    stmt->columns = NameList();
    return stmt;
  }

  StmtPtr CreateTable() {
    auto stmt = std::make_unique<CreateTableStmt>(Peek().offset);
    ExpectKeyword("create");
    ExpectKeyword("table");
    stmt->table = TableName();
    ExpectSymbol("(");
    do {
      // The constraint name is checked and dropped; nothing in the tree keeps it.
      if (AcceptKeyword("constraint")) Name("a constraint name");
      if (AcceptKeyword("primary")) {
        ExpectKeyword("key");
        if (!stmt->primaryKey.empty()) Fail("a second primary key");
        stmt->primaryKey = NameList();
        // In a do-while loop, continue jumps to the condition, so the comma after the constraint
        // is still consumed before the next entry.
        continue;
      }
      if (AcceptKeyword("foreign")) {
        ExpectKeyword("key");
        ForeignKey fk;
        fk.columns = NameList();
        ExpectKeyword("references");
        fk.table = TableName().name;
        fk.referenced = NameList();
        // Columns pair up by position, so both lists need the same length.
        if (fk.referenced.size() != fk.columns.size()) Fail("foreign key column counts differ");
        stmt->foreignKeys.push_back(std::move(fk));
        continue;
      }
      ColumnSpec column;
      column.name = Name("a column name");
      column.type = TypeName();
      // Column attributes may come in any order; the loop ends at the first token that is none of
      // them, normally a comma or the closing parenthesis.
      while (true) {
        if (AcceptKeyword("not")) {
          ExpectKeyword("null");
          column.notNull = true;
        } else if (AcceptKeyword("null")) {
          column.notNull = false;
        } else if (AcceptKeyword("primary")) {
          ExpectKeyword("key");
          column.primaryKey = true;
          column.notNull = true;
        } else if (AcceptKeyword("default")) {
          // Takes one optionally signed primary, so "default -1" works, while a sum needs
          // parentheses: "default (1 + 2)".
          column.defaultValue = Unary_();
        } else if (Peek().IsKeyword("identity")) {
          Fail("IDENTITY columns are not supported: the caller writes each key");
        } else if (Peek().IsKeyword("unique") || Peek().IsKeyword("check") ||
                   Peek().IsKeyword("references") || Peek().IsKeyword("collate")) {
          Fail(UpperCase(Peek().text) + " on a column is not supported");
        } else {
          break;
        }
      }
      stmt->columns.push_back(std::move(column));
    } while (AcceptSymbol(","));
    ExpectSymbol(")");
    return stmt;
  }

  StmtPtr DropTable() {
    auto stmt = std::make_unique<DropTableStmt>(Peek().offset);
    ExpectKeyword("drop");
    ExpectKeyword("table");
    stmt->table = TableName();
    return stmt;
  }

  // Expects the cursor on the procedure name, with EXEC already consumed if it was there. A call
  // without arguments ends at a semicolon or the end of the text; any other token is read as its
  // first argument.
  StmtPtr Call() {
    auto stmt = std::make_unique<CallStmt>(Peek().offset);
    stmt->procedure = TableName().name;
    if (Peek().kind == TokenKind::kEnd || Peek().IsSymbol(";")) return stmt;
    bool named = false;
    do {
      CallArgument arg;
      arg.pos = Peek().offset;
      // For "@dFee=:dFee OutPut" the name becomes "dFee", the value is the host parameter ":dFee"
      // and output is set. After one named argument the rest must be named too, so "@a=1, 2"
      // fails.
      if (Peek().kind == TokenKind::kVariable && Peek(1).IsSymbol("=")) {
        arg.name = std::string(Next().text.substr(1));
        Next();
        named = true;
      } else if (named) {
        Fail("a positional argument after a named one");
      }
      arg.value = CallValue();
      if (AcceptKeyword("output") || AcceptKeyword("out")) arg.output = true;
      stmt->args.push_back(std::move(arg));
    } while (AcceptSymbol(","));
    return stmt;
  }

  // Arguments are limited to constants and variables. A variable keeps its prefix character in the
  // node, unlike an argument name.
  ExprPtr CallValue() {
    const Token& t = Peek();
    if (t.kind == TokenKind::kVariable || t.kind == TokenKind::kHostParameter) {
      Next();
      return std::make_unique<Variable>(t.offset, std::string(t.text));
    }
    if (t.kind == TokenKind::kString || t.kind == TokenKind::kInteger || t.kind == TokenKind::kDecimal ||
        t.IsKeyword("null") || t.IsSymbol("-") || t.IsSymbol("+")) {
      ExprPtr value = Unary_();
      // One sign before a literal is allowed, as in "-5". A sign before a column, a function or
      // another sign leaves a non-literal operand and is refused at the first token.
      if (value->kind == ExprKind::kUnary && value->As<Unary>().operand->kind != ExprKind::kLiteral) {
        FailAt(t, "a procedure argument must be a constant or a variable");
      }
      return value;
    }
    Fail("a procedure argument must be a constant or a variable");
  }

  // ---- expressions ----
  ExprPtr Expression() { return Or(); }

  // Builds a left-leaning tree, with And() as operand so that AND binds tighter: "a = 1 or b = 2
  // and c = 3" groups as a = 1 or (b = 2 and c = 3).
  ExprPtr Or() {
    ExprPtr left = And();
    while (Peek().IsKeyword("or")) {
      const std::size_t pos = Next().offset;
      left = std::make_unique<Binary>(pos, BinaryOp::kOr, std::move(left), And());
    }
    return left;
  }

  ExprPtr And() {
    ExprPtr left = Not();
    while (Peek().IsKeyword("and")) {
      const std::size_t pos = Next().offset;
      left = std::make_unique<Binary>(pos, BinaryOp::kAnd, std::move(left), Not());
    }
    return left;
  }

  ExprPtr Not() {
    // NOT EXISTS is left for Primary, which stores the negation in the Exists node itself. Any
    // other NOT covers the whole predicate after it: "not a = 1" negates the comparison.
    if (Peek().IsKeyword("not") && !Peek(1).IsKeyword("exists")) {
      const std::size_t pos = Next().offset;
      return std::make_unique<Unary>(pos, UnaryOp::kNot, Not());
    }
    return Predicate();
  }

  // Takes at most one test after its left side, so comparisons do not chain. Operands are
  // Additive; an AND, OR or comparison inside one needs parentheses.
  ExprPtr Predicate() {
    ExprPtr left = Additive();
    const Token& t = Peek();
    // IsSymbol compares the whole token, so "<" cannot match "<=" and the order of entries does
    // not matter. "!<" means not less and maps to kGe, "!>" to kLe.
    static constexpr std::pair<std::string_view, BinaryOp> kComparisons[] = {
        {"=", BinaryOp::kEq},  {"<>", BinaryOp::kNe}, {"!=", BinaryOp::kNe},
        {"<", BinaryOp::kLt},  {"<=", BinaryOp::kLe}, {">", BinaryOp::kGt},
        {">=", BinaryOp::kGe}, {"!<", BinaryOp::kGe}, {"!>", BinaryOp::kLe}};
    for (const auto& [symbol, op] : kComparisons) {
      if (t.IsSymbol(symbol)) {
        Next();
        return std::make_unique<Binary>(t.offset, op, std::move(left), Additive());
      }
    }
    if (t.IsKeyword("is")) {
      Next();
      auto node = std::make_unique<IsNull>(t.offset, std::move(left));
      node->negated = AcceptKeyword("not");
      ExpectKeyword("null");
      return node;
    }
    bool negated = false;
    // NOT is consumed only when IN, LIKE or BETWEEN follows; otherwise it stays for the caller,
    // which lets a column default be followed by NOT NULL.
    if (t.IsKeyword("not") &&
        (Peek(1).IsKeyword("in") || Peek(1).IsKeyword("like") || Peek(1).IsKeyword("between"))) {
      Next();
      negated = true;
    }
    const Token& op = Peek();
    if (op.IsKeyword("in")) {
      Next();
      auto node = std::make_unique<InExpr>(op.offset, std::move(left));
      node->negated = negated;
      ExpectSymbol("(");
      if (Peek().IsKeyword("select")) {
        node->select = Select();
      } else {
        do {
          node->items.push_back(Expression());
        } while (AcceptSymbol(","));
      }
      ExpectSymbol(")");
      return node;
    }
    if (op.IsKeyword("like")) {
      Next();
      auto node = std::make_unique<Like>(op.offset, std::move(left), Additive());
      node->negated = negated;
      if (AcceptKeyword("escape")) node->escape = Additive();
      return node;
    }
    if (op.IsKeyword("between")) {
      Next();
      // The bounds are read as Additive, so the AND between them is not taken as a logical one: "x
      // between 1 and 5 and y = 2" ends the range at 5. The lower bound is read first on its own
      // because AND has to be consumed before the upper one.
      ExprPtr low = Additive();
      ExpectKeyword("and");
      auto node = std::make_unique<Between>(op.offset, std::move(left), std::move(low), Additive());
      node->negated = negated;
      return node;
    }
    return left;
  }

  // The loop groups from the left, which matters for subtraction: "10 - 4 - 3" is (10 - 4) - 3 =
  // 3, not 9.
  ExprPtr Additive() {
    ExprPtr left = Multiplicative();
    while (Peek().IsSymbol("+") || Peek().IsSymbol("-")) {
      const Token& t = Next();
      const BinaryOp op = t.text == "+" ? BinaryOp::kAdd : BinaryOp::kSub;
      left = std::make_unique<Binary>(t.offset, op, std::move(left), Multiplicative());
    }
    return left;
  }

  ExprPtr Multiplicative() {
    ExprPtr left = Unary_();
    while (Peek().IsSymbol("*") || Peek().IsSymbol("/") || Peek().IsSymbol("%")) {
      const Token& t = Next();
      const BinaryOp op = t.text == "*" ? BinaryOp::kMul : (t.text == "/" ? BinaryOp::kDiv : BinaryOp::kMod);
      left = std::make_unique<Binary>(t.offset, op, std::move(left), Unary_());
    }
    return left;
  }

  // A sign binds tighter than multiplication: "-2 * 3" is (-2) * 3. Signs can be repeated through
  // the recursion, and the literal itself stays unsigned.
  ExprPtr Unary_() {
    if (Peek().IsSymbol("-") || Peek().IsSymbol("+")) {
      const Token& t = Next();
      return std::make_unique<Unary>(t.offset, t.text == "-" ? UnaryOp::kMinus : UnaryOp::kPlus, Unary_());
    }
    return Primary();
  }

  // Reads the smallest operands. Keyword forms are tried before functions and columns, since the
  // later tests would accept a keyword that is not reserved as an ordinary name.
  ExprPtr Primary() {
    const Token& t = Peek();
    switch (t.kind) {
      case TokenKind::kInteger:
        Next();
        return std::make_unique<Literal>(t.offset, Literal::Kind::kInteger, std::string(t.text));
      case TokenKind::kDecimal:
        Next();
        return std::make_unique<Literal>(t.offset, Literal::Kind::kDecimal, std::string(t.text));
      case TokenKind::kString:
        Next();
        return std::make_unique<Literal>(t.offset, Literal::Kind::kString, t.value);
      case TokenKind::kVariable:
      case TokenKind::kHostParameter:
        FailAt(t, "variables are only allowed as procedure arguments");
      case TokenKind::kEnd:
        Fail("expected an expression");
      default:
        break;
    }
    if (t.IsSymbol("(")) {
      Next();
      if (Peek().IsKeyword("select")) {
        auto select = Select();
        ExpectSymbol(")");
        return std::make_unique<Subquery>(t.offset, std::move(select));
      }
      ExprPtr inner = Expression();
      ExpectSymbol(")");
      // Parentheses add no node of their own; the flag on the inner expression is the only trace
      // that they were written.
      inner->parenthesized = true;
      return inner;
    }
    if (t.IsKeyword("null")) {
      Next();
      return std::make_unique<Literal>(t.offset, Literal::Kind::kNull, "NULL");
    }
    if (t.IsKeyword("case")) return Case();
    if (t.IsKeyword("exists") || (t.IsKeyword("not") && Peek(1).IsKeyword("exists"))) {
      const bool negated = t.IsKeyword("not");
      if (negated) Next();
      Next();
      ExpectSymbol("(");
      auto node = std::make_unique<Exists>(t.offset, Select());
      node->negated = negated;
      ExpectSymbol(")");
      return node;
    }
    // The parenthesis is part of the test, so the word alone is not treated as a conversion. CAST
    // below builds the same Convert node but leaves the style unset.
    if (t.IsKeyword("convert") && Peek(1).IsSymbol("(")) {
      Next();
      Next();
      SqlType target = TypeName();
      ExpectSymbol(",");
      auto node = std::make_unique<Convert>(t.offset, std::move(target), Expression());
      if (AcceptSymbol(",")) {
        if (Peek().kind != TokenKind::kInteger) Fail("expected a style number");
        const Token& s = Next();
        node->style = std::make_unique<Literal>(s.offset, Literal::Kind::kInteger, std::string(s.text));
      }
      ExpectSymbol(")");
      return node;
    }
    if (t.IsKeyword("cast") && Peek(1).IsSymbol("(")) {
      Next();
      Next();
      ExprPtr operand = Expression();
      ExpectKeyword("as");
      SqlType target = TypeName();
      ExpectSymbol(")");
      return std::make_unique<Convert>(t.offset, std::move(target), std::move(operand));
    }
    if ((t.kind == TokenKind::kIdentifier || t.kind == TokenKind::kQuotedIdentifier) &&
        Peek(1).IsSymbol("(") && t.kind == TokenKind::kIdentifier) {
      return Function();
    }
    if (PeekIsName()) {
      Next();
      std::string first = NameOf(t);
      if (Peek().IsSymbol(".")) {
        Next();
        // After a point, a bare reserved word is accepted as well, because no clause can start
        // there.
        if (!PeekIsName() && Peek().kind != TokenKind::kIdentifier) Fail("expected a column name");
        std::string second = NameOf(Next());
        if (Peek().IsSymbol(".")) {  // owner.table.column: the table qualifies
          Next();
          if (!PeekIsName()) Fail("expected a column name");
          // For "dbo.t.c" the owner is dropped and the result is column c of t, the same as for
          // "t.c".
          return std::make_unique<ColumnRef>(t.offset, std::move(second), NameOf(Next()));
        }
        return std::make_unique<ColumnRef>(t.offset, std::move(first), std::move(second));
      }
      return std::make_unique<ColumnRef>(t.offset, "", std::move(first));
    }
    Fail("expected an expression");
  }

  // Checks name and argument count while parsing, so a FunctionCall in the tree names a known
  // function, in lower case whatever the source used.
  ExprPtr Function() {
    const Token& nameToken = Next();
    const FunctionArity* known = FindFunction(nameToken.text);
    if (!known) FailAt(nameToken, "unknown function");
    auto node = std::make_unique<FunctionCall>(nameToken.offset, LowerName(nameToken.text));
    ExpectSymbol("(");
    if (known->aggregate && Peek().IsSymbol("*")) {
      if (node->name != "count") Fail("only count takes *");
      Next();
      node->star = true;
    } else if (!Peek().IsSymbol(")")) {
      if (known->aggregate && AcceptKeyword("distinct")) node->distinct = true;
      do {
        node->args.push_back(Expression());
      } while (AcceptSymbol(","));
    }
    // The star counts as one argument, so count(*) meets the limit of exactly 1, while count() has
    // 0 and fails. "substring(a, 1)" has 2 where 3 are needed and is reported at the function
    // name.
    const int count = node->star ? 1 : static_cast<int>(node->args.size());
    if (count < known->minArgs || (known->maxArgs >= 0 && count > known->maxArgs)) {
      FailAt(nameToken, "wrong number of arguments for " + node->name);
    }
    ExpectSymbol(")");
    return node;
  }

  ExprPtr Case() {
    auto node = std::make_unique<CaseExpr>(Next().offset);
    // Handles both forms: "case x when 1 then ..." has an operand, "case when x = 1 then ..."
    // leaves it null. At least one WHEN is required, and without ELSE otherwise stays null.
    if (!Peek().IsKeyword("when")) node->operand = Expression();
    if (!Peek().IsKeyword("when")) Fail("expected WHEN");
    while (AcceptKeyword("when")) {
      ExprPtr when = Expression();
      ExpectKeyword("then");
      node->whens.emplace_back(std::move(when), Expression());
    }
    if (AcceptKeyword("else")) node->otherwise = Expression();
    ExpectKeyword("end");
    return node;
  }

  std::string_view text_;
  const std::vector<Token>& tokens_;
  std::size_t index_ = 0;
};

}  // namespace

// The token list is local and lives until Batch returns, as the parser's reference needs. Errors
// from Tokenize pass through, so a bad character late in the text fails the batch before a
// statement is parsed.
std::vector<StmtPtr> ParseBatch(std::string_view text) {
  const std::vector<Token> tokens = Tokenize(text);
  return Parser(text, tokens).Batch();
}

// Demands exactly one statement; semicolons around it do no harm. For "select 1; select 2" the
// error points at character 11, where the second statement begins, and an empty text reports
// position 1.
StmtPtr ParseStatement(std::string_view text) {
  auto statements = ParseBatch(text);
  if (statements.empty()) throw SqlError("no statement", 1, "");
  if (statements.size() > 1) {
    throw SqlError("one statement expected", CharacterPosition(text, statements[1]->pos), "");
  }
  return std::move(statements.front());
}

}  // namespace db::tsql

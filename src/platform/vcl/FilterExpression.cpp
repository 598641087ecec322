/*
 * Turns a filter text into a tree of nodes and tests rows against that tree. Parse() runs a
 * recursive-descent parser with one token of lookahead in tok_: each parsing method starts on the
 * first token of its construct and leaves tok_ on the token after it. Field names become column
 * positions during parsing, so a tree fits only the field layout it was parsed for. Matches()
 * walks the tree for a row through Evaluate, ValueOf and Compare without going back to the text.
 */
#include "platform/vcl/FilterExpression.h"

#include <cmath>

#include "platform/vcl/DBClient.h"
#include "platform/vcl/SysUtils.h"

namespace vcl {

// The kind decides which members count: kField uses field, kLiteral uses literal, kCompare uses op
// and both children, kAnd and kOr use both children, kNot and kIsNull use left alone.
struct TFilterExpression::Node {
  enum class Kind { kAnd, kOr, kNot, kCompare, kIsNull, kField, kLiteral };
  enum class Op { kEq, kNe, kLt, kGt, kLe, kGe };
  Kind kind;
  Op op = Op::kEq;
  bool negate = false;  // IS NOT NULL
  int field = -1;
  Variant literal;
  std::unique_ptr<Node> left, right;
};

namespace {

using Node = TFilterExpression::Node;

enum class Tok { kEnd, kIdent, kString, kNumber, kOp, kLParen, kRParen, kAnd, kOr, kNot, kIs, kNull };

struct Token {
  Tok type = Tok::kEnd;
  std::string text;
  std::size_t pos = 0;  // 1-based
};

class Parser {
 public:
  Parser(std::string_view text, const TFilterExpression::FieldResolver& resolve) : text_(text), resolve_(resolve) {
    Advance();
  }

  std::unique_ptr<Node> ParseAll() {
    auto node = ParseOr();
    // A complete expression may still be followed by text: "a = 1 b" stops here at b instead of
    // silently dropping the rest.
    if (tok_.type != Tok::kEnd) Fail("unexpected '" + tok_.text + "'");
    return node;
  }

 private:
  // Reports the start of the current token, so a check has to fail before Advance() moves on, or
  // the message points at the wrong place.
  [[noreturn]] void Fail(const std::string& what) const {
    throw EDatabaseError("Filter error at position " + std::to_string(tok_.pos) + ": " + what + " in \"" +
                         std::string(text_) + "\"");
  }

  // Reads the next token into tok_; at the end of the text it stays kEnd with an empty text.
  // Characters are compared as unsigned so that bytes from 0x80 up, as in UTF-8 names, are not
  // taken for blanks where char is signed.
  void Advance() {
    while (i_ < text_.size() && static_cast<unsigned char>(text_[i_]) <= 32) ++i_;
    tok_ = Token{};
    tok_.pos = i_ + 1;
    if (i_ >= text_.size()) return;
    const char c = text_[i_];
    auto isIdentStart = [](char ch) {
      return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_' || static_cast<unsigned char>(ch) >= 0x80;
    };
    auto isIdentPart = [&](char ch) { return isIdentStart(ch) || (ch >= '0' && ch <= '9'); };
    if (isIdentStart(c)) {
      const std::size_t start = i_;
      while (i_ < text_.size() && isIdentPart(text_[i_])) ++i_;
      tok_.text = std::string(text_.substr(start, i_ - start));
      const std::string lower = LowerAscii(tok_.text);
      tok_.type = lower == "and"    ? Tok::kAnd
                  : lower == "or"   ? Tok::kOr
                  : lower == "not"  ? Tok::kNot
                  : lower == "is"   ? Tok::kIs
                  : lower == "null" ? Tok::kNull
                                    : Tok::kIdent;
      return;
    }
    // A bracketed name skips the keyword test, so [and] is a field name, and it may contain blanks
    // or operators. It ends at the first closing bracket; there is no escape for one.
    if (c == '[') {
      const std::size_t close = text_.find(']', i_ + 1);
      if (close == std::string_view::npos) Fail("']' missing");
      tok_.type = Tok::kIdent;
      tok_.text = std::string(text_.substr(i_ + 1, close - i_ - 1));
      i_ = close + 1;
      return;
    }
    // A doubled quote stands for one quote and a single one ends the string: 'it''s' gives it's.
    if (c == '\'') {
      std::string value;
      std::size_t j = i_ + 1;
      while (true) {
        if (j >= text_.size()) Fail("unterminated string");
        if (text_[j] == '\'') {
          if (j + 1 < text_.size() && text_[j + 1] == '\'') {
            value += '\'';
            j += 2;
            continue;
          }
          break;
        }
        value += text_[j++];
      }
      tok_.type = Tok::kString;
      tok_.text = value;
      i_ = j + 1;
      return;
    }
    // A sign belongs to the number only when a digit or a point follows directly, as in -5 or -.5.
    // There is no arithmetic, so a sign elsewhere is an unexpected character.
    if ((c >= '0' && c <= '9') || c == '.' || ((c == '-' || c == '+') && i_ + 1 < text_.size() &&
                                                ((text_[i_ + 1] >= '0' && text_[i_ + 1] <= '9') || text_[i_ + 1] == '.'))) {
      const std::size_t start = i_;
      if (c == '-' || c == '+') ++i_;
      bool digits = false;
      while (i_ < text_.size() && text_[i_] >= '0' && text_[i_] <= '9') ++i_, digits = true;
      if (i_ < text_.size() && text_[i_] == '.') {
        ++i_;
        while (i_ < text_.size() && text_[i_] >= '0' && text_[i_] <= '9') ++i_, digits = true;
      }
      tok_.text = std::string(text_.substr(start, i_ - start));
      // A lone point gets this far without a single digit.
      if (!digits) Fail("malformed number '" + tok_.text + "'");
      tok_.type = Tok::kNumber;
      return;
    }
    if (c == '(' || c == ')') {
      tok_.type = c == '(' ? Tok::kLParen : Tok::kRParen;
      tok_.text = std::string(1, c);
      ++i_;
      return;
    }
    // The two-character operators must be tried first, otherwise "<=" would be read as "<" and
    // leave "=" behind.
    for (const char* op : {"<>", "!=", "<=", ">=", "=", "<", ">"}) {
      const std::string_view o(op);
      if (text_.substr(i_, o.size()) == o) {
        tok_.type = Tok::kOp;
        tok_.text = std::string(o);
        i_ += o.size();
        return;
      }
    }
    tok_.text = std::string(1, c);
    Fail("unexpected character '" + tok_.text + "'");
  }

  std::unique_ptr<Node> MakeBinary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->left = std::move(l);
    node->right = std::move(r);
    return node;
  }

  // Each level of precedence has its own method: OR calls AND, which calls NOT. So a = 1 OR b = 2
  // AND c = 3 groups as a = 1 OR (b = 2 AND c = 3), and equal operators group from the left.
  std::unique_ptr<Node> ParseOr() {
    auto node = ParseAnd();
    while (tok_.type == Tok::kOr) {
      Advance();
      node = MakeBinary(Node::Kind::kOr, std::move(node), ParseAnd());
    }
    return node;
  }

  std::unique_ptr<Node> ParseAnd() {
    auto node = ParseUnary();
    while (tok_.type == Tok::kAnd) {
      Advance();
      node = MakeBinary(Node::Kind::kAnd, std::move(node), ParseUnary());
    }
    return node;
  }

  // NOT covers the whole comparison after it but no following AND: NOT a = 1 AND b = 2 means (NOT
  // a = 1) AND b = 2. The recursion allows repeated NOT.
  std::unique_ptr<Node> ParseUnary() {
    if (tok_.type == Tok::kNot) {
      Advance();
      return MakeBinary(Node::Kind::kNot, ParseUnary(), nullptr);
    }
    return ParsePrimary();
  }

  // Parentheses enclose conditions, not operands: (a) = 1 fails at the closing parenthesis, where
  // a comparison operator is expected.
  std::unique_ptr<Node> ParsePrimary() {
    if (tok_.type == Tok::kLParen) {
      Advance();
      auto node = ParseOr();
      if (tok_.type != Tok::kRParen) Fail("')' expected");
      Advance();
      return node;
    }
    auto left = ParseOperand();
    if (tok_.type == Tok::kIs) {
      Advance();
      auto node = std::make_unique<Node>();
      node->kind = Node::Kind::kIsNull;
      if (tok_.type == Tok::kNot) {
        node->negate = true;
        Advance();
      }
      if (tok_.type != Tok::kNull) Fail("NULL expected");
      Advance();
      node->left = std::move(left);
      return node;
    }
    if (tok_.type != Tok::kOp) Fail("comparison operator expected");
    const std::string op = tok_.text;
    Advance();
    auto node = MakeBinary(Node::Kind::kCompare, std::move(left), ParseOperand());
    node->op = op == "=" ? Node::Op::kEq
               : (op == "<>" || op == "!=") ? Node::Op::kNe
               : op == "<"  ? Node::Op::kLt
               : op == ">"  ? Node::Op::kGt
               : op == "<=" ? Node::Op::kLe
                            : Node::Op::kGe;
    return node;
  }

  std::unique_ptr<Node> ParseOperand() {
    auto node = std::make_unique<Node>();
    switch (tok_.type) {
      case Tok::kIdent: {
        node->kind = Node::Kind::kField;
        node->field = resolve_(tok_.text);
        if (node->field < 0) Fail("Field '" + tok_.text + "' not found");
        break;
      }
      case Tok::kString:
        node->kind = Node::Kind::kLiteral;
        node->literal = Variant(tok_.text);
        break;
      case Tok::kNumber: {
        node->kind = Node::Kind::kLiteral;
        const double value = StrToFloat(tok_.text);
        // Below 9e15 a double holds whole numbers exactly, so the cast loses nothing. Thus 12
        // becomes an integer, while 12.0 and larger values stay floating point.
        if (tok_.text.find('.') == std::string::npos && std::fabs(value) < 9e15) {
          node->literal = Variant(static_cast<std::int64_t>(value));
        } else {
          node->literal = Variant(value);
        }
        break;
      }
      case Tok::kEnd: Fail("operand expected at the end");
      default: Fail("operand expected, found '" + tok_.text + "'");
    }
    Advance();
    return node;
  }

  std::string_view text_;
  const TFilterExpression::FieldResolver& resolve_;
  std::size_t i_ = 0;
  Token tok_;
};

// Expects a field or literal node. A row with too few values reads as null there, and the static
// null keeps the returned reference valid.
const Variant& ValueOf(const Node& node, const std::vector<Variant>& row) {
  static const Variant kNull;
  if (node.kind == Node::Kind::kLiteral) return node.literal;
  const auto index = static_cast<std::size_t>(node.field);
  return index < row.size() ? row[index] : kNull;
}

bool IsNumber(const Variant& v) { return v.IfInteger() != nullptr || v.IfFloat() != nullptr; }

// -1, 0, 1; the operands are not null.
int Compare(const Variant& a, const Variant& b) {
  auto sign = [](double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; };
  // The order of the tests sets the rule: numbers first, then a number with a numeric text, then
  // dates, and the plain texts last. The number 9 against the text "10" gives -1, although "9"
  // sorts after "10" as text.
  if (IsNumber(a) && IsNumber(b)) return sign(a.AsFloat() - b.AsFloat());
  if (IsNumber(a) || IsNumber(b)) {
    const Variant& text = IsNumber(a) ? b : a;
    if (text.IfString() != nullptr) {
      try {
        const double t = StrToFloat(*text.IfString());
        // The sign must describe a relative to b whichever side holds the text, hence the two
        // forms.
        return IsNumber(a) ? sign(a.AsFloat() - t) : sign(t - b.AsFloat());
      } catch (const EConvertError&) {
        // Not a number: fall back to comparing the texts.
      }
    }
  }
  const TDateTime* da = a.IfDateTime();
  const TDateTime* db = b.IfDateTime();
  // One date is enough to try the other side as a date. If that side does not parse, both are
  // compared as texts.
  if (da != nullptr || db != nullptr) {
    std::optional<TDateTime> x = da ? std::optional<TDateTime>(*da) : TDateTime::Parse(a.Text());
    std::optional<TDateTime> y = db ? std::optional<TDateTime>(*db) : TDateTime::Parse(b.Text());
    if (x && y) return *x < *y ? -1 : *y < *x ? 1 : 0;
  }
  const int c = a.Text().compare(b.Text());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool Evaluate(const Node& node, const std::vector<Variant>& row) {
  switch (node.kind) {
    case Node::Kind::kAnd: return Evaluate(*node.left, row) && Evaluate(*node.right, row);
    case Node::Kind::kOr: return Evaluate(*node.left, row) || Evaluate(*node.right, row);
    case Node::Kind::kNot: return !Evaluate(*node.left, row);
    // For IS NOT NULL negate is true, so a null value gives true != true, which is false.
    case Node::Kind::kIsNull: return ValueOf(*node.left, row).IsNull() != node.negate;
    case Node::Kind::kCompare: {
      const Variant& a = ValueOf(*node.left, row);
      const Variant& b = ValueOf(*node.right, row);
      // A null operand fails every operator, <> included. The result is plain false rather than a
      // third state, so NOT around such a comparison gives true.
      if (a.IsNull() || b.IsNull()) return false;
      const int c = Compare(a, b);
      switch (node.op) {
        case Node::Op::kEq: return c == 0;
        case Node::Op::kNe: return c != 0;
        case Node::Op::kLt: return c < 0;
        case Node::Op::kGt: return c > 0;
        case Node::Op::kLe: return c <= 0;
        case Node::Op::kGe: return c >= 0;
      }
      return false;
    }
    // The parser places fields and literals only below a comparison or IS NULL, which read them
    // through ValueOf.
    case Node::Kind::kField:
    case Node::Kind::kLiteral: break;
  }
  return false;
}

}  // namespace

TFilterExpression::TFilterExpression(std::unique_ptr<Node> root) : root_(std::move(root)) {}
// Defined here because destroying root_ needs the complete Node, which the header only declares.
TFilterExpression::~TFilterExpression() = default;

std::shared_ptr<TFilterExpression> TFilterExpression::Parse(std::string_view text, const FieldResolver& resolve) {
  // A blank text gives a null root, which Matches() takes as a pass for each row. The constructor
  // is private, so std::make_shared could not call it.
  if (Trim(text).empty()) return std::shared_ptr<TFilterExpression>(new TFilterExpression(nullptr));
  Parser parser(text, resolve);
  return std::shared_ptr<TFilterExpression>(new TFilterExpression(parser.ParseAll()));
}

bool TFilterExpression::Matches(const std::vector<Variant>& row) const { return !root_ || Evaluate(*root_, row); }

}  // namespace vcl

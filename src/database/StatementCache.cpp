/*
 * Lets statements that differ only in their literals share one translation and one prepared
 * statement. Lex cuts a text into a key and a list of literals; Find looks the key up, and Store
 * fills an entry after a miss. Values and Shown then combine an entry with the literals of the
 * current text, for binding and for display. They index that list by position, so the text must
 * have the shape the entry was stored under.
 */
#include "database/StatementCache.h"

#include <algorithm>
#include <cstring>

#include "database/tsql/Binder.h"
#include "database/tsql/Printer.h"

namespace db {

namespace {

using tsql::TokenKind;

// NULL is not among these kinds, so it stays in the shape as text, and a statement with NULL in
// place of a value has its own entry.
bool IsLiteral(TokenKind kind) {
  return kind == TokenKind::kString || kind == TokenKind::kInteger || kind == TokenKind::kDecimal;
}

tsql::Literal::Kind LiteralKindOf(TokenKind kind) {
  switch (kind) {
    case TokenKind::kInteger:
      return tsql::Literal::Kind::kInteger;
    case TokenKind::kDecimal:
      return tsql::Literal::Kind::kDecimal;
    default:
      return tsql::Literal::Kind::kString;
  }
}

void AppendNumber(std::string& out, std::int32_t n) {
  char bytes[sizeof n];
  std::memcpy(bytes, &n, sizeof n);
  out.append(bytes, sizeof n);
}

}  // namespace

LexedText Lex(std::string_view text) {
  LexedText lexed;
  lexed.text = text;
  lexed.shape.reserve(text.size() + 128);
  lexed.literals.reserve(16);
  // The shape: the text between literals as written (so the same tokens), each piece after its
  // length, and for each literal its kind and type in fixed-width fields: no two shapes spell the
  // same key.
  std::size_t piece = 0;
  auto appendPiece = [&](std::size_t end) {
    AppendNumber(lexed.shape, static_cast<std::int32_t>(end - piece));
    lexed.shape.append(text.substr(piece, end - piece));
  };
  std::size_t i = 0;
  while (true) {
    const tsql::RawToken t = tsql::NextToken(text, i);
    if (t.kind == TokenKind::kEnd) break;
    if (!IsLiteral(t.kind)) continue;
    LexedLiteral literal{t.kind, t.offset, t.text, t.text};
    if (t.kind == TokenKind::kString) {
      // A doubled quote has to be undone in a new string. The list's nodes never move, so the view
      // stays valid as more are added and when the LexedText is moved.
      literal.value = t.doubledQuote
                          ? std::string_view(lexed.undoubled.emplace_front(tsql::StringValue(t.text)))
                          : tsql::StringBody(t.text);
    }
    const tsql::LiteralTypeCode type = tsql::LiteralTypeCodeOf(LiteralKindOf(t.kind), literal.value);
    // For SELECT 5 this appends the length 7 and the seven characters up to the digit; the lines
    // below add the literal's kind and type, but not the 5. The closing piece is then empty, with
    // length 0.
    appendPiece(t.offset);
    lexed.shape += static_cast<char>('A' + static_cast<int>(t.kind));
    lexed.shape += static_cast<char>('a' + static_cast<int>(type.cls));
    AppendNumber(lexed.shape, type.precision);
    AppendNumber(lexed.shape, type.scale);
    AppendNumber(lexed.shape, type.length);
    lexed.literals.push_back(literal);
    piece = t.offset + t.text.size();
  }
  appendPiece(text.size());
  return lexed;
}

std::vector<LiteralValue> CachedStatement::Values(const LexedText& lexed) const {
  std::vector<LiteralValue> values;
  values.reserve(parameters.size());
  for (std::size_t p : parameters) {
    const LexedLiteral& literal = lexed.literals[p];
    LiteralValue v;
    v.kind = literal.kind == TokenKind::kString    ? LiteralValue::Kind::kText
             : literal.kind == TokenKind::kInteger ? LiteralValue::Kind::kInteger
                                                   : LiteralValue::Kind::kDecimal;
    v.text = literal.value;
    values.push_back(v);
  }
  return values;
}

std::string CachedStatement::Shown(const LexedText& lexed) const {
  std::string out;
  std::size_t from = 0;
  for (std::size_t p = 0; p < parameters.size(); ++p) {
    // For "a = ? AND b = ?" the offsets are 4 and 14: the text before each mark is copied, the
    // literal takes its place, and copying resumes one past it. Searching for "?" instead could
    // hit one inside a literal that stayed in the text.
    out.append(sql, from, offsets[p] - from);
    const LexedLiteral& literal = lexed.literals[parameters[p]];
    out += literal.kind == TokenKind::kString ? tsql::QuotedLiteral(literal.value)
                                              : std::string(literal.written);
    from = offsets[p] + 1;
  }
  out.append(sql, from, std::string::npos);
  return out;
}

const CachedStatement* StatementCache::Find(const LexedText& lexed) const {
  const auto it = entries_.find(lexed.shape);
  if (it == entries_.end()) return nullptr;
  const CachedStatement& s = it->second;
  // Equal shapes have equally many literals, so the indexes fit. If ORDER BY 1 was stored with its
  // position written in, ORDER BY 2 misses here, and the Store that follows replaces the entry.
  for (std::size_t i = 0; i < lexed.literals.size(); ++i) {
    if (!s.isParameter[i] && lexed.literals[i].written != s.written[i]) return nullptr;
  }
  return &s;
}

const CachedStatement& StatementCache::Store(const LexedText& lexed, tsql::Translation& translation,
                                             Connection& connection) {
  CachedStatement s;
  s.kind = translation.kind;
  s.columns = std::move(translation.columns);
  s.sql = std::move(translation.sql);
  s.offsets = std::move(translation.parameters.offsets);
  s.isParameter.assign(lexed.literals.size(), false);
  s.written.resize(lexed.literals.size());
  for (std::size_t source : translation.parameters.literals) {
    // Literal nodes sit at their token's offset; the literals are in source order.
    const auto at =
        std::lower_bound(lexed.literals.begin(), lexed.literals.end(), source,
                         [](const LexedLiteral& l, std::size_t offset) { return l.offset < offset; });
    if (at == lexed.literals.end() || at->offset != source) {
      throw std::logic_error("a parameter without its literal token");
    }
    const auto literal = static_cast<std::size_t>(at - lexed.literals.begin());
    s.parameters.push_back(literal);
    s.isParameter[literal] = true;
  }
  for (std::size_t i = 0; i < lexed.literals.size(); ++i) {
    if (!s.isParameter[i]) s.written[i] = std::string(lexed.literals[i].written);
  }
  // Shown needs the offsets and parameters, so they are filled in before this. A failing Prepare
  // leaves the cache unchanged.
  s.prepared = connection.Prepare(s.sql, [&] { return s.Shown(lexed); });
  // This destroys all earlier entries, so references from previous calls of Find or Store end
  // here.
  if (entries_.size() >= kCapacity) entries_.clear();
  auto [it, inserted] = entries_.insert_or_assign(lexed.shape, std::move(s));
  return it->second;
}

}  // namespace db

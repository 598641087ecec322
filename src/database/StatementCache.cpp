#include "database/StatementCache.h"

#include <algorithm>
#include <cstring>

#include "database/tsql/Binder.h"
#include "database/tsql/Printer.h"

namespace db {

namespace {

using tsql::TokenKind;

bool IsLiteral(TokenKind kind) {
  return kind == TokenKind::kString || kind == TokenKind::kInteger || kind == TokenKind::kDecimal;
}

tsql::Literal::Kind LiteralKindOf(TokenKind kind) {
  switch (kind) {
    case TokenKind::kInteger: return tsql::Literal::Kind::kInteger;
    case TokenKind::kDecimal: return tsql::Literal::Kind::kDecimal;
    default: return tsql::Literal::Kind::kString;
  }
}

/// The literal's value as the parser keeps it: the text of a string, the digits of a number.
std::string_view LiteralText(const tsql::Token& token) {
  return token.kind == TokenKind::kString ? std::string_view(token.value) : token.text;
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
  lexed.tokens = tsql::Tokenize(text);
  lexed.shape.reserve(text.size() + lexed.tokens.size() * 5);
  for (std::size_t i = 0; i + 1 < lexed.tokens.size(); ++i) {
    const tsql::Token& t = lexed.tokens[i];
    lexed.shape += static_cast<char>('A' + static_cast<int>(t.kind));
    if (IsLiteral(t.kind)) {
      // Fixed-width fields: no two shapes spell the same key.
      const tsql::LiteralTypeCode type = tsql::LiteralTypeCodeOf(LiteralKindOf(t.kind), LiteralText(t));
      lexed.shape += static_cast<char>('a' + static_cast<int>(type.cls));
      AppendNumber(lexed.shape, type.precision);
      AppendNumber(lexed.shape, type.scale);
      AppendNumber(lexed.shape, type.length);
      lexed.literals.push_back(i);
    } else {
      AppendNumber(lexed.shape, static_cast<std::int32_t>(t.text.size()));
      lexed.shape += t.text;
    }
  }
  return lexed;
}

std::vector<LiteralValue> CachedStatement::Values(const LexedText& lexed) const {
  std::vector<LiteralValue> values;
  values.reserve(parameters.size());
  for (std::size_t literal : parameters) {
    const tsql::Token& t = lexed.tokens[lexed.literals[literal]];
    LiteralValue v;
    v.kind = t.kind == TokenKind::kString    ? LiteralValue::Kind::kText
             : t.kind == TokenKind::kInteger ? LiteralValue::Kind::kInteger
                                             : LiteralValue::Kind::kDecimal;
    v.text = LiteralText(t);
    values.push_back(v);
  }
  return values;
}

std::string CachedStatement::Shown(const LexedText& lexed) const {
  std::string out;
  std::size_t from = 0;
  for (std::size_t p = 0; p < parameters.size(); ++p) {
    out.append(sql, from, offsets[p] - from);
    const tsql::Token& t = lexed.tokens[lexed.literals[parameters[p]]];
    out += t.kind == TokenKind::kString ? tsql::QuotedLiteral(t.value) : std::string(t.text);
    from = offsets[p] + 1;
  }
  out.append(sql, from, std::string::npos);
  return out;
}

const CachedStatement* StatementCache::Find(const LexedText& lexed) const {
  const auto it = entries_.find(lexed.shape);
  if (it == entries_.end()) return nullptr;
  const CachedStatement& s = it->second;
  for (std::size_t i = 0; i < lexed.literals.size(); ++i) {
    if (!s.isParameter[i] && lexed.tokens[lexed.literals[i]].text != s.written[i]) return nullptr;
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
    // Literal nodes sit at their token's offset; the literal tokens are in source order.
    const auto at = std::lower_bound(lexed.literals.begin(), lexed.literals.end(), source,
                                     [&](std::size_t token, std::size_t offset) {
                                       return lexed.tokens[token].offset < offset;
                                     });
    if (at == lexed.literals.end() || lexed.tokens[*at].offset != source) {
      throw std::logic_error("a parameter without its literal token");
    }
    const auto literal = static_cast<std::size_t>(at - lexed.literals.begin());
    s.parameters.push_back(literal);
    s.isParameter[literal] = true;
  }
  for (std::size_t i = 0; i < lexed.literals.size(); ++i) {
    if (!s.isParameter[i]) s.written[i] = std::string(lexed.tokens[lexed.literals[i]].text);
  }
  s.prepared = connection.Prepare(s.sql, [&] { return s.Shown(lexed); });
  if (entries_.size() >= kCapacity) entries_.clear();
  auto [it, inserted] = entries_.insert_or_assign(lexed.shape, std::move(s));
  return it->second;
}

}  // namespace db

#include "database/tsql/Lexer.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "database/DatabaseError.h"

namespace db::tsql {

namespace {

bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '#' || c >= 0x80;
}
bool IsNamePart(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '@' || c == '$'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

[[noreturn]] void Fail(std::string_view text, std::size_t offset, const std::string& what, std::string_view token) {
  throw SqlError(what, CharacterPosition(text, offset), std::string(token));
}

// Words that end an expression or a name, so they are never taken as an alias; sorted, for the
// binary search.
constexpr std::array<std::string_view, 56> kReserved = {
    "all",     "and",      "as",      "asc",     "between", "by",      "case",   "constraint", "create", "cross",
    "default", "delete",   "desc",    "distinct", "drop",   "else",    "end",    "escape",     "exec",   "execute",
    "exists",  "foreign",  "from",    "full",    "group",   "having",  "in",     "inner",      "insert", "into",
    "is",      "join",     "key",     "left",    "like",    "not",     "null",   "on",         "or",     "order",
    "outer",   "output",   "primary", "references", "right", "select", "set",    "table",      "then",   "top",
    "union",   "update",   "values",  "when",    "where",   "with"};
static_assert(std::is_sorted(kReserved.begin(), kReserved.end()));

/// For each letter a..z, the first word of kReserved that starts with it or a later letter.
constexpr std::array<std::size_t, 27> kFirstOfLetter = [] {
  std::array<std::size_t, 27> first{};
  std::size_t w = 0;
  for (int letter = 0; letter < 27; ++letter) {
    while (w < kReserved.size() && kReserved[w][0] - 'a' < letter) ++w;
    first[static_cast<std::size_t>(letter)] = w;
  }
  return first;
}();

}  // namespace

bool IsReservedWord(std::string_view word) {
  constexpr std::size_t kLongest = 10;
  if (word.size() < 2 || word.size() > kLongest) return false;
  char folded[kLongest];
  for (std::size_t i = 0; i < word.size(); ++i) folded[i] = Fold(word[i]);
  if (folded[0] < 'a' || folded[0] > 'z') return false;
  const std::string_view key(folded, word.size());
  const auto letter = static_cast<std::size_t>(folded[0] - 'a');
  for (std::size_t w = kFirstOfLetter[letter]; w < kFirstOfLetter[letter + 1]; ++w) {
    if (kReserved[w] == key) return true;
  }
  return false;
}

bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

std::string LowerName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = Fold(c);
  return out;
}

bool Token::IsKeyword(std::string_view keyword) const {
  return kind == TokenKind::kIdentifier && NamesEqual(text, keyword);
}

std::size_t CharacterPosition(std::string_view text, std::size_t byteOffset) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < byteOffset && i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  }
  return count + 1;
}

std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  tokens.reserve(text.size() / 4 + 4);
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto at = [&](std::size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(text[k]) : 0; };
  while (i < n) {
    const unsigned char c = at(i);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    if (c == '-' && at(i + 1) == '-') {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && at(i + 1) == '*') {
      const std::size_t close = text.find("*/", i + 2);
      if (close == std::string_view::npos) Fail(text, i, "unterminated comment", "/*");
      i = close + 2;
      continue;
    }
    Token token;
    token.offset = i;
    const std::size_t start = i;
    if (c == '\'' || ((c == 'N' || c == 'n') && at(i + 1) == '\'')) {
      if (c != '\'') ++i;
      ++i;
      std::string value;
      bool closed = false;
      while (i < n) {
        const std::size_t quote = text.find('\'', i);
        if (quote == std::string_view::npos) {
          i = n;
          break;
        }
        value.append(text.substr(i, quote - i));
        if (at(quote + 1) == '\'') {  // a doubled quote stands for one
          value += '\'';
          i = quote + 2;
          continue;
        }
        i = quote + 1;
        closed = true;
        break;
      }
      if (!closed) Fail(text, start, "unterminated string", text.substr(start, 20));
      token.kind = TokenKind::kString;
      token.value = std::move(value);
    } else if (c == '[' || c == '"') {
      const char close = c == '[' ? ']' : '"';
      const std::size_t end = text.find(close, i + 1);
      if (end == std::string_view::npos) Fail(text, start, "unterminated quoted name", text.substr(start, 20));
      token.kind = TokenKind::kQuotedIdentifier;
      token.value = std::string(text.substr(i + 1, end - i - 1));
      if (token.value.empty()) Fail(text, start, "empty quoted name", text.substr(start, 2));
      i = end + 1;
    } else if (IsDigit(c) || (c == '.' && IsDigit(at(i + 1)))) {
      bool decimal = false;
      while (IsDigit(at(i))) ++i;
      if (at(i) == '.') {
        decimal = true;
        ++i;
        while (IsDigit(at(i))) ++i;
      }
      if ((at(i) == 'e' || at(i) == 'E') &&
          (IsDigit(at(i + 1)) || ((at(i + 1) == '+' || at(i + 1) == '-') && IsDigit(at(i + 2))))) {
        decimal = true;
        i += 2;
        while (IsDigit(at(i))) ++i;
      }
      if (IsNameStart(at(i))) Fail(text, start, "malformed number", text.substr(start, i - start + 1));
      token.kind = decimal ? TokenKind::kDecimal : TokenKind::kInteger;
    } else if (c == '@' || c == ':') {
      ++i;
      if (c == '@' && at(i) == '@') ++i;
      if (!IsNameStart(at(i)) || at(i) == '#') Fail(text, start, "a name must follow", text.substr(start, 1));
      while (IsNamePart(at(i))) ++i;
      token.kind = c == '@' ? TokenKind::kVariable : TokenKind::kHostParameter;
    } else if (IsNameStart(c)) {
      while (IsNamePart(at(i))) ++i;
      token.kind = TokenKind::kIdentifier;
      token.reserved = IsReservedWord(text.substr(start, i - start));
    } else {
      // Two-character operators: <= >= <> != !< !>
      token.kind = TokenKind::kSymbol;
      const unsigned char next = at(i + 1);
      const bool matched = ((c == '<' || c == '>') && next == '=') || (c == '<' && next == '>') ||
                           (c == '!' && (next == '=' || next == '<' || next == '>'));
      if (matched) {
        i += 2;
      } else {
        static constexpr std::string_view kOne = "=<>+-*/%(),.;";
        if (kOne.find(static_cast<char>(c)) == std::string_view::npos) {
          Fail(text, start, "unexpected character", text.substr(start, 1));
        }
        ++i;
      }
    }
    token.text = text.substr(start, i - start);
    tokens.push_back(std::move(token));
  }
  Token end;
  end.offset = n;
  tokens.push_back(end);
  return tokens;
}

}  // namespace db::tsql

/*
 * Splits SQL text into tokens, one call to NextToken at a time. Each call skips blanks and
 * comments, picks a branch from the first byte, and moves the caller's position past the token.
 * Tokenize drives it until the end token, then adds unquoted values and marks reserved words.
 * Character tests share one table built at compile time, and name comparisons share one ASCII case
 * fold. Malformed input raises SqlError with a character position rather than a byte offset.
 */
#include "database/tsql/Lexer.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "database/DatabaseError.h"

namespace db::tsql {

namespace {

enum CharClass : unsigned char { kNameStart = 1, kNamePart = 2, kDigitClass = 4, kSymbolClass = 8 };
constexpr std::array<unsigned char, 256> kClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    // Bytes from 0x80 up count as letters, so a multi-byte UTF-8 name stays in one token. '#' is
    // here for temporary table names.
    const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '#' || c >= 0x80;
    const bool digit = c >= '0' && c <= '9';
    const bool part = start || digit || c == '@' || c == '$';
    const bool symbol = std::string_view("=<>+-*/%(),.;").find(static_cast<char>(c)) != std::string_view::npos;
    classes[static_cast<std::size_t>(c)] = static_cast<unsigned char>(
        (start ? kNameStart : 0) | (part ? kNamePart : 0) | (digit ? kDigitClass : 0) | (symbol ? kSymbolClass : 0));
  }
  return classes;
}();

bool IsNameStart(unsigned char c) { return (kClasses[c] & kNameStart) != 0; }
bool IsNamePart(unsigned char c) { return (kClasses[c] & kNamePart) != 0; }
bool IsDigit(unsigned char c) { return (kClasses[c] & kDigitClass) != 0; }
// Folds ASCII letters only; other bytes must match exactly for two names to be equal.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

[[noreturn]] void Fail(std::string_view text, std::size_t offset, const std::string& what, std::string_view token) {
  throw SqlError(what, CharacterPosition(text, offset), std::string(token));
}

// Words that end an expression or a name, so they are never taken as an alias; sorted, and found
// by their first letter.
constexpr std::array<std::string_view, 56> kReserved = {
    "all",     "and",      "as",      "asc",     "between", "by",      "case",   "constraint", "create", "cross",
    "default", "delete",   "desc",    "distinct", "drop",   "else",    "end",    "escape",     "exec",   "execute",
    "exists",  "foreign",  "from",    "full",    "group",   "having",  "in",     "inner",      "insert", "into",
    "is",      "join",     "key",     "left",    "like",    "not",     "null",   "on",         "or",     "order",
    "outer",   "output",   "primary", "references", "right", "select", "set",    "table",      "then",   "top",
    "union",   "update",   "values",  "when",    "where",   "with"};
// The lookup by first letter needs words with the same initial side by side, so a misplaced word
// stops the build.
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
  // The length of "constraint" and "references". A longer word added to the list needs a larger
  // value, or it would never be found.
  constexpr std::size_t kLongest = 10;
  if (word.size() < 2 || word.size() > kLongest) return false;
  char folded[kLongest];
  for (std::size_t i = 0; i < word.size(); ++i) folded[i] = Fold(word[i]);
  // A first character outside a..z would index beyond the letter table.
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

// Uses the same fold as NamesEqual, so two names are equal there exactly when their lowered forms
// are identical.
std::string LowerName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = Fold(c);
  return out;
}

// A quoted name never matches, so [select] remains a name.
bool Token::IsKeyword(std::string_view keyword) const {
  return kind == TokenKind::kIdentifier && NamesEqual(text, keyword);
}

// Counts from 1 and skips UTF-8 continuation bytes (10xxxxxx). In "é=" the '=' is at byte 2, but
// its position is 2 because the two bytes of 'é' count once.
std::size_t CharacterPosition(std::string_view text, std::size_t byteOffset) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < byteOffset && i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  }
  return count + 1;
}

// The position is written back only on success; when an error is thrown it still points where the
// call began.
RawToken NextToken(std::string_view text, std::size_t& position) {
  std::size_t i = position;  // a local the loops can keep in a register
  const std::size_t n = text.size();
  // Reads past the end give 0, which belongs to no character class, so lookahead needs no bounds
  // checks and the scanning loops stop there.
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
    break;
  }
  RawToken token;
  token.offset = i;
  if (i >= n) {
    token.offset = n;
    position = n;
    return token;
  }
  const std::size_t start = i;
  const unsigned char c = at(i);
  // Must be tested before names, or the N of N'abc' would be read as an identifier.
  if (c == '\'' || ((c == 'N' || c == 'n') && at(i + 1) == '\'')) {
    if (c != '\'') ++i;
    ++i;
    bool closed = false;
    while (i < n) {
      const std::size_t quote = text.find('\'', i);
      if (quote == std::string_view::npos) {
        i = n;
        break;
      }
      // For 'a''b' the quote at 2 is followed by another, so the scan resumes at 4 and closes at
      // 5.
      if (at(quote + 1) == '\'') {  // a doubled quote stands for one
        token.doubledQuote = true;
        i = quote + 2;
        continue;
      }
      i = quote + 1;
      closed = true;
      break;
    }
    if (!closed) Fail(text, start, "unterminated string", text.substr(start, 20));
    token.kind = TokenKind::kString;
  } else if (c == '[' || c == '"') {
    const char close = c == '[' ? ']' : '"';
    const std::size_t end = text.find(close, i + 1);
    if (end == std::string_view::npos) Fail(text, start, "unterminated quoted name", text.substr(start, 20));
    if (end == i + 1) Fail(text, start, "empty quoted name", text.substr(start, 2));
    token.kind = TokenKind::kQuotedIdentifier;
    i = end + 1;
  } else if (IsDigit(c) || (c == '.' && IsDigit(at(i + 1)))) {
    bool decimal = false;
    while (IsDigit(at(i))) ++i;
    if (at(i) == '.') {
      decimal = true;
      ++i;
      while (IsDigit(at(i))) ++i;
    }
    // An exponent is taken only when a digit follows, with or without a sign. In "1e" the 'e' is
    // left over and rejected below as a malformed number.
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
    // '#' may start a plain name but not a variable or host parameter, so it is refused
    // separately.
    if (!IsNameStart(at(i)) || at(i) == '#') Fail(text, start, "a name must follow", text.substr(start, 1));
    while (IsNamePart(at(i))) ++i;
    token.kind = c == '@' ? TokenKind::kVariable : TokenKind::kHostParameter;
  } else if (IsNameStart(c)) {
    while (IsNamePart(at(i))) ++i;
    token.kind = TokenKind::kIdentifier;
  } else {
    // Two-character operators: <= >= <> != !< !>
    token.kind = TokenKind::kSymbol;
    const unsigned char next = at(i + 1);
    const bool matched = ((c == '<' || c == '>') && next == '=') || (c == '<' && next == '>') ||
                         (c == '!' && (next == '=' || next == '<' || next == '>'));
    if (matched) {
      i += 2;
    } else {
      // '!' is not in the symbol class, so it passes only as the start of a two-character
      // operator.
      if ((kClasses[c] & kSymbolClass) == 0) {
        Fail(text, start, "unexpected character", text.substr(start, 1));
      }
      ++i;
    }
  }
  token.text = text.substr(start, i - start);
  position = i;
  return token;
}

// Expects a complete string token, with both quotes. The result is a view into the argument: N'ab'
// has 5 bytes, 2 are skipped in front and 1 behind, leaving ab.
std::string_view StringBody(std::string_view tokenText) {
  const std::size_t open = tokenText.front() == '\'' ? 1 : 2;
  return tokenText.substr(open, tokenText.size() - open - 1);
}

std::string StringValue(std::string_view tokenText) {
  const std::string_view body = StringBody(tokenText);
  std::string value;
  value.reserve(body.size());
  for (std::size_t k = 0; k < body.size(); ++k) {
    value += body[k];
    // Relies on NextToken having accepted the string, which means quotes inside the body come in
    // pairs.
    if (body[k] == '\'') ++k;  // the second quote of a doubled one
  }
  return value;
}

std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  tokens.reserve(text.size() / 4 + 4);
  std::size_t i = 0;
  while (true) {
    const RawToken raw = NextToken(text, i);
    Token token;
    token.kind = raw.kind;
    token.text = raw.text;
    token.offset = raw.offset;
    switch (raw.kind) {
      case TokenKind::kString:
        // Only strings with a doubled quote need the character-by-character copy.
        token.value = raw.doubledQuote ? StringValue(raw.text) : std::string(StringBody(raw.text));
        break;
      case TokenKind::kQuotedIdentifier: token.value = std::string(raw.text.substr(1, raw.text.size() - 2)); break;
      // Only unquoted names are checked, so a quoted reserved word can still serve as a name or
      // alias.
      case TokenKind::kIdentifier: token.reserved = IsReservedWord(raw.text); break;
      default: break;
    }
    tokens.push_back(std::move(token));
    // Tested after the push, so the list always ends with the end token, even for empty text.
    if (raw.kind == TokenKind::kEnd) break;
  }
  return tokens;
}

}  // namespace db::tsql

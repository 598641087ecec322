#pragma once
// Splits a T-SQL text into tokens, keeping each token's byte offset for error positions.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace db::tsql {

enum class TokenKind {
  kEnd,
  kIdentifier,        ///< name, also #temp and non-ASCII names such as 代码
  kQuotedIdentifier,  ///< [name] or "name"; value holds the name
  kVariable,          ///< @name
  kHostParameter,     ///< :name, as in "@dFee=:dFee OutPut"
  kString,            ///< '...' or N'...'; value holds the text with '' undoubled
  kInteger,
  kDecimal,           ///< digits with a point or an exponent
  kSymbol,            ///< operators and punctuation
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string_view text;  ///< as written in the source
  std::string value;      ///< unquoted value of strings and quoted identifiers
  std::size_t offset = 0;  ///< byte offset in the source
  bool reserved = false;   ///< an identifier that is one of the parser's reserved words

  bool IsSymbol(std::string_view symbol) const {
    return kind == TokenKind::kSymbol && text.size() == symbol.size() && text[0] == symbol[0] &&
           (symbol.size() == 1 || text[1] == symbol[1]);
  }
  /// A bare identifier equal to the keyword, compared without regard to case.
  bool IsKeyword(std::string_view keyword) const;
};

/// All tokens of the text, ending with one kEnd token; raises SqlError for an unreadable character,
/// an unterminated string or an unterminated quoted name.
std::vector<Token> Tokenize(std::string_view text);

/// One token as it stands in the text, before strings and names are unquoted.
struct RawToken {
  TokenKind kind = TokenKind::kEnd;
  std::string_view text;     ///< as written, quotes included
  std::size_t offset = 0;    ///< byte offset in the source
  bool doubledQuote = false;  ///< a string with '' in it: its value is not its body as written
};

/// The token at or after byte `i` (blanks and comments skipped), moving i past it; kEnd at the end.
/// Tokenize reads the text with it; raises the same errors.
RawToken NextToken(std::string_view text, std::size_t& i);
/// A string token's text between its quotes (N'..' or '..'), doubled quotes still doubled.
std::string_view StringBody(std::string_view tokenText);
/// A string token's value: its body with doubled quotes undoubled.
std::string StringValue(std::string_view tokenText);

/// The 1-based character position of a byte offset (UTF-8 continuation bytes do not count).
std::size_t CharacterPosition(std::string_view text, std::size_t byteOffset);

/// Whether the word is reserved: it ends an expression or a name and is never taken as an alias.
bool IsReservedWord(std::string_view word);

/// ASCII case-insensitive equality, the way T-SQL compares names.
bool NamesEqual(std::string_view a, std::string_view b);
/// The name with ASCII letters lower-cased (for maps keyed by name).
std::string LowerName(std::string_view name);

}  // namespace db::tsql

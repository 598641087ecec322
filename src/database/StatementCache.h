#pragma once
// Statements of one shape translated and prepared once: the module sends the same statements over
// and over with other values written in (5,000 work rows of a commit differ in their literals only).
// The shape is the text with each literal replaced by its kind and the type the binder gives it, so
// the tokens are the same and every translation decision that looks at literals is the same for the
// whole shape;
// literals whose value the translation reads (an ORDER BY position, a STR length, a divisor) stay
// written in the text and must match exactly.
#include <cstddef>
#include <forward_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/Connection.h"
#include "database/tsql/Ast.h"
#include "database/tsql/Lexer.h"
#include "database/tsql/Translator.h"

namespace db {

/// A string or number literal of a text.
struct LexedLiteral {
  tsql::TokenKind kind = tsql::TokenKind::kString;
  std::size_t offset = 0;    ///< byte offset in the text, where the literal's node sits
  std::string_view written;  ///< as written, quotes included
  std::string_view value;    ///< the string's value, or the number's digits
};

/// A statement text taken apart: its shape and its literals (tokens are made only when the shape is
/// new and the text must be parsed).
struct LexedText {
  LexedText() = default;
  LexedText(const LexedText&) = delete;
  LexedText& operator=(const LexedText&) = delete;
  LexedText(LexedText&&) = default;

  std::string_view text;
  std::string shape;                         ///< the cache key
  std::vector<LexedLiteral> literals;        ///< in source order
  std::forward_list<std::string> undoubled;  ///< values of strings with '' in them, which `value` points into
};

/// Reads the text's tokens (raising the lexer's errors) into its shape and literals.
LexedText Lex(std::string_view text);

/// A translated, prepared statement for every text of one shape.
struct CachedStatement {
  tsql::StmtKind kind = tsql::StmtKind::kSelect;
  std::vector<tsql::ResultColumn> columns;  ///< of a SELECT
  std::string sql;                          ///< the engine text with "?" for the parameters
  std::vector<std::size_t> offsets;         ///< where each "?" stands in sql
  std::vector<std::size_t> parameters;      ///< for each "?", its literal (index into LexedText::literals)
  std::vector<std::string> written;         ///< every literal's text as written, for those not parameters
  std::vector<bool> isParameter;            ///< per literal: bound (true) or written in the text
  std::unique_ptr<PreparedStatement> prepared;

  /// The values of the parameters, from the literals of a text of this shape.
  std::vector<LiteralValue> Values(const LexedText& lexed) const;
  /// The engine text with the literals of `lexed` written in, as the translator prints them.
  std::string Shown(const LexedText& lexed) const;
};

class StatementCache {
 public:
  /// The statement for the text's shape; nullptr when there is none or a literal that stays written
  /// in the text differs.
  const CachedStatement* Find(const LexedText& lexed) const;
  /// Builds and keeps the statement for the translation of a one-statement text made with parameters.
  const CachedStatement& Store(const LexedText& lexed, tsql::Translation& translation,
                               Connection& connection);
  void Clear() { entries_.clear(); }
  std::size_t Size() const { return entries_.size(); }

  /// Shapes kept at most; past that the cache starts again empty.
  static constexpr std::size_t kCapacity = 512;

 private:
  std::unordered_map<std::string, CachedStatement> entries_;
};

}  // namespace db

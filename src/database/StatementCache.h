#pragma once
// Statements of one shape translated and prepared once: the module sends the same statements over
// and over with other values written in (5,000 work rows of a commit differ in their literals only).
// The shape is the token stream with each literal replaced by its kind and the type the binder gives
// it, so that every translation decision that looks at literals is the same for the whole shape;
// literals whose value the translation reads (an ORDER BY position, a STR length, a divisor) stay
// written in the text and must match exactly.
#include <cstddef>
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

/// A statement text taken apart: its tokens, its shape and where its literals are.
struct LexedText {
  std::string_view text;
  std::vector<tsql::Token> tokens;
  std::string shape;                  ///< the cache key
  std::vector<std::size_t> literals;  ///< indexes into tokens of the string and number literals, in order
};

/// Tokenizes the text (raising the lexer's errors) and computes its shape.
LexedText Lex(std::string_view text);

/// A translated, prepared statement for every text of one shape.
struct CachedStatement {
  tsql::StmtKind kind = tsql::StmtKind::kSelect;
  std::vector<tsql::ResultColumn> columns;  ///< of a SELECT
  std::string sql;                          ///< the engine text with "?" for the parameters
  std::vector<std::size_t> offsets;         ///< where each "?" stands in sql
  std::vector<std::size_t> parameters;      ///< for each "?", the literal (index into LexedText::literals)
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
  const CachedStatement& Store(const LexedText& lexed, tsql::Translation& translation, Connection& connection);
  void Clear() { entries_.clear(); }
  std::size_t Size() const { return entries_.size(); }

  /// Shapes kept at most; past that the cache starts again empty.
  static constexpr std::size_t kCapacity = 512;

 private:
  std::unordered_map<std::string, CachedStatement> entries_;
};

}  // namespace db

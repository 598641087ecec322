/*
 * Builds the translator's error texts and defines the error classes' destructors.
 */
#include "database/DatabaseError.h"

namespace db {

DatabaseError::~DatabaseError() = default;
EngineError::~EngineError() = default;
MissingDatabaseError::~MissingDatabaseError() = default;
ProcedureError::~ProcedureError() = default;
TsqlRuntimeError::~TsqlRuntimeError() = default;

namespace {
// Position 8 and token "FORM" add " at position 8 near "FORM""; an empty token is shown as the end
// of the text.
std::string Describe(const std::string& what, std::size_t position, const std::string& token) {
  std::string text = what + " at position " + std::to_string(position);
  text += token.empty() ? std::string(" (end of text)") : " near \"" + token + "\"";
  return text;
}
}  // namespace

// The base is initialised before the members, so Describe reads the token before it is moved away.
SqlError::SqlError(const std::string& what, std::size_t position, std::string token)
    : DatabaseError(Describe(what, position, token)), position_(position), token_(std::move(token)) {}
SqlError::~SqlError() = default;

}  // namespace db

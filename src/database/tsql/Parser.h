#pragma once
// Recursive-descent parser of the T-SQL subset into the syntax tree of Ast.h.
#include <string_view>
#include <vector>

#include "database/tsql/Ast.h"

namespace db::tsql {

/// Every statement of the text (a batch; ';' between statements is optional). Raises SqlError, with the
/// position and offending token, for anything outside the subset.
std::vector<StmtPtr> ParseBatch(std::string_view text);

/// The one statement of the text; SqlError when there is none or more than one.
StmtPtr ParseStatement(std::string_view text);

}  // namespace db::tsql

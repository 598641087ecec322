#pragma once
// The type pass: resolves names against the catalog, types every expression, decides what each '+'
// means, names and types the result columns, and records the column type each written value is
// stored as. It runs between parsing and printing.
#include <string_view>

#include "database/tsql/Ast.h"
#include "database/tsql/Catalog.h"

namespace db::tsql {

/// Annotates the statement in place. Raises SqlError for what the engine could not be trusted to
/// refuse itself (a '*' over an unknown table, a value count that does not match, an unknown target
/// column). Names the catalog does not know keep the unknown type and are left to the engine.
void Bind(Stmt& statement, Catalog& catalog, std::string_view sourceText);

/// Whether a value of type `value` must pass through a conversion to be stored as `target`.
bool NeedsCoercion(const SqlType& value, const SqlType& target);

}  // namespace db::tsql

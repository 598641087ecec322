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

/// The type of a literal: whole numbers of up to 9 digits are int, longer ones numeric(n,0); decimals
/// numeric(p,s) as written (float with an exponent); strings varchar of their length in characters.
SqlType LiteralType(Literal::Kind kind, std::string_view text);

/// The parts of LiteralType's result that typing looks at, made without building the type's spelling.
struct LiteralTypeCode {
  TypeClass cls = TypeClass::kUnknown;
  int precision = 0;
  int scale = 0;
  int length = 0;
};
LiteralTypeCode LiteralTypeCodeOf(Literal::Kind kind, std::string_view text);

/// Whether a value of type `value` must pass through a conversion to be stored as `target`.
bool NeedsCoercion(const SqlType& value, const SqlType& target);

}  // namespace db::tsql

/*
 * Holds the destructors and constructors of nodes that own a SelectStmt, which is only
 * forward-declared where they are declared, and the throwing half of the As<T>() downcasts.
 */
#include "database/tsql/Ast.h"

#include <stdexcept>

namespace db::tsql {

Expr::~Expr() = default;
void Expr::WrongKind() { throw std::logic_error("syntax tree node of another kind"); }
Stmt::~Stmt() = default;
void Stmt::WrongKind() { throw std::logic_error("statement node of another kind"); }

Subquery::Subquery(std::size_t p, std::unique_ptr<SelectStmt> s) : Expr(kKind, p), select(std::move(s)) {}
Subquery::~Subquery() = default;
Exists::Exists(std::size_t p, std::unique_ptr<SelectStmt> s) : Expr(kKind, p), select(std::move(s)) {}
Exists::~Exists() = default;
InExpr::~InExpr() = default;

}  // namespace db::tsql

#pragma once
// The PostgreSQL dialect: how each node of the T-SQL tree is spelled for PostgreSQL, with the
// functions of schema "tsql" (postgres/PostgresFunctions.*) where PostgreSQL has no equivalent.
// Names are folded to lower case, so that T-SQL's names without regard to case find the same table.
#include <string>
#include <string_view>
#include <vector>

#include "database/tsql/Printer.h"

namespace db::tsql {

class PostgresPrinter final : public Printer {
 protected:
  bool Bindable(const Literal& literal) const override;
  void PrintName(std::string_view name) override;
  void PrintTable(const TableRef& table) override;
  void PrintPlus(const Binary& b) override;
  void PrintArithmetic(const Binary& b) override;
  void PrintFunction(const FunctionCall& f) override;
  void PrintConvert(const Convert& c) override;
  void PrintSubquery(const Subquery& q) override;
  void PrintStored(const Expr& value, const SqlType& target) override;
  void PrintCreateTable(const CreateTableStmt& s) override;
  void PrintDropTable(const DropTableStmt& s) override;
  void PrintLimit(const Expr& top) override;
  void PrintLike(const Like& like) override;
  void PrintTextComparison(const Binary& b) override;
  bool ComparesByKey(const Expr& operand, const std::vector<const Expr*>& values) const override;
  void PrintCompareKey(const Expr& text) override;

 private:
  /// tsql.to_int, to_float, to_datetime or to_numeric of the value; false for a text or unknown target.
  bool PrintNonTextConversion(const Expr& value, const SqlType& target);
  /// The value cast to the PostgreSQL type its T-SQL type stands for, so that the tsql function of
  /// that type is chosen; a value of unknown type is left for the server to match.
  void PrintTyped(const Expr& e);
  /// The value as text (length, len, substring take texts).
  void PrintAsText(const Expr& e);
  /// Prints the operation, rounded to its T-SQL scale when it computes a numeric.
  void Rounded(const Binary& b, void (PostgresPrinter::*inner)(const Binary&));
  void PlainArithmetic(const Binary& b);
  void PlainAdd(const Binary& b);
};

/// The collation that marks nvarchar/nchar columns in PostgreSQL's catalog (created with the tsql
/// functions).
inline constexpr const char* kPostgresNationalCollation = "tsql.national";

/// A T-SQL name in PostgreSQL: lower case ("#O_CheckOne_Mz" is "#o_checkone_mz"), quoted when it is
/// not a plain name or is one of PostgreSQL's keywords.
std::string PostgresName(std::string_view name);

/// The PostgreSQL column type of a T-SQL type (datetime is timestamp(3), float double precision).
std::string PostgresColumnType(const SqlType& type);

}  // namespace db::tsql

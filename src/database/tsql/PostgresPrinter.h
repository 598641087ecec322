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
  void PrintRuntimeName(std::string_view name) override;
  void PrintConversionName(std::string_view type) override;
  const char* Flag(bool value) const override;
  /// The value cast to the PostgreSQL type its T-SQL type stands for, so that the tsql function of
  /// that type is chosen; a value of unknown type is left for the server to match.
  void PrintRuntimeArgument(const Expr& e) override;
  void PrintAsText(const Expr& e) override;
  void PrintAsFloat(const Expr& e) override;
  void PrintCheckedOperation(const Binary& b) override;
  bool PrintEngineFunction(const FunctionCall& f) override;
  void PrintDateTimeConversion(const Expr& value, bool dateOnly) override;
  void PrintSubquery(const Subquery& q) override;
  void PrintColumnType(const SqlType& type) override;
  void PrintColumnDefault(const Expr& value, const SqlType& type) override;
  const char* TemporarySchema() const override;
  void PrintLike(const Like& like) override;
  void PrintTextComparison(const Binary& b) override;
  bool ComparesByKey(const Expr& operand, const std::vector<const Expr*>& values) const override;
  void PrintCompareKey(const Expr& text) override;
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

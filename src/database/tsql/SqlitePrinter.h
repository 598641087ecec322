#pragma once
// The SQLite dialect: how each node of the T-SQL tree is spelled for SQLite 3, with the tsql_*
// functions of sqlite/SqliteFunctions.h where SQLite has no equivalent.
#include "database/tsql/Printer.h"

namespace db::tsql {

class SqlitePrinter final : public Printer {
 protected:
  bool Bindable(const Literal& literal) const override;
  void PrintName(std::string_view name) override;
  void PrintRuntimeName(std::string_view name) override;
  void PrintConversionName(std::string_view type) override;
  const char* Flag(bool value) const override;
  void PrintOperation(const Binary& b) override;
  bool PrintEngineFunction(const FunctionCall& f) override;
  void PrintDateTimeConversion(const Expr& value, bool dateOnly) override;
  void PrintSubquery(const Subquery& q) override;
  void PrintColumnType(const SqlType& type) override;
  void PrintColumnDefault(const Expr& value, const SqlType& type) override;
  const char* TemporarySchema() const override;
  void PrintTextComparison(const Binary& b) override;
  void PrintComparedText(const Expr& operand) override;
  void PrintLike(const Like& like) override;
};

/// The collation every text column is declared with and literal comparisons ask for: the office's
/// (letters without regard to case, trailing blanks ignored); sqlite/SqliteFunctions registers it.
inline constexpr const char* kSqliteCollation = "tsql";

}  // namespace db::tsql

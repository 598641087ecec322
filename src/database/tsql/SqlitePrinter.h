#pragma once
// The SQLite dialect: how each node of the T-SQL tree is spelled for SQLite 3, with the tsql_*
// functions of sqlite/SqliteFunctions.h where SQLite has no equivalent.
#include "database/tsql/Printer.h"

namespace db::tsql {

class SqlitePrinter final : public Printer {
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
  void PrintTextComparison(const Binary& b) override;
  void PrintComparedText(const Expr& operand) override;
  void PrintLike(const Like& like) override;

 private:
  /// tsql_int, tsql_float, tsql_datetime or tsql_numeric of the value; false for a text or unknown target.
  bool PrintNonTextConversion(const Expr& value, const SqlType& target);
  void Rounded(const Binary& b, void (SqlitePrinter::*inner)(const Binary&));
  void PlainArithmetic(const Binary& b);
  void PlainAdd(const Binary& b);
};

/// The kind code the tsql_text function takes for a static source type.
int SourceKindCode(const SqlType& type);

/// The collation every text column is declared with and literal comparisons ask for: the office's
/// (letters without regard to case, trailing blanks ignored); sqlite/SqliteFunctions registers it.
inline constexpr const char* kSqliteCollation = "tsql";

}  // namespace db::tsql

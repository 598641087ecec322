#pragma once
// The T-SQL data types the translator knows, reduced to what typing and coercion need.
#include <optional>
#include <string>
#include <string_view>

namespace db::tsql {

/// Type families; the order is T-SQL's data type precedence from low to high (after kNull).
enum class TypeClass { kUnknown, kNull, kText, kInteger, kNumeric, kFloat, kDateTime };

/// The whole-number types, narrowest first; each holds a range of its own.
enum class IntegerKind { kBit, kTinyInt, kSmallInt, kInt, kBigInt };
/// The type's name as the original engine's messages spell it ("int", "smallint").
const char* IntegerKindName(IntegerKind kind);

struct SqlType {
  TypeClass cls = TypeClass::kUnknown;
  int length = 0;         ///< text: maximum length (bytes in GBK; characters when national), 0 = not limited
  bool fixed = false;     ///< text: char/nchar, padded with blanks to length
  bool national = false;  ///< text: nvarchar/nchar, whose length counts characters
  IntegerKind integer = IntegerKind::kInt;  ///< integer: which range
  bool money = false;     ///< numeric: money or smallmoney, which keep 4 decimals through arithmetic
  bool dateOnly = false;  ///< date-time: date, without a time of day
  int precision = 0;      ///< numeric: total digits
  int scale = 0;          ///< numeric: digits after the point
  std::string spelling;   ///< the declared type as the DDL prints it: "varchar(12)", "numeric(8,2)"

  static SqlType Unknown() { return {}; }
  static SqlType Null() { return Make(TypeClass::kNull); }
  static SqlType Integer() { return Make(TypeClass::kInteger, "int"); }
  static SqlType Float() { return Make(TypeClass::kFloat, "float"); }
  static SqlType DateTime() { return Make(TypeClass::kDateTime, "datetime"); }
  static SqlType Text(int length = 0);
  static SqlType Numeric(int precision, int scale);

  bool IsNumber() const {
    return cls == TypeClass::kInteger || cls == TypeClass::kNumeric || cls == TypeClass::kFloat;
  }
  bool Known() const { return cls != TypeClass::kUnknown; }
  bool operator==(const SqlType& other) const {
    return cls == other.cls && length == other.length && fixed == other.fixed && national == other.national &&
           integer == other.integer && money == other.money && dateOnly == other.dateOnly &&
           precision == other.precision && scale == other.scale;
  }

 private:
  static SqlType Make(TypeClass cls, std::string spelling = {}) {
    SqlType t;
    t.cls = cls;
    t.spelling = std::move(spelling);
    return t;
  }
};

/// The type a T-SQL type name stands for ("varchar", 12 -> varchar(12)); nullopt for a name it does not know.
/// arg1/arg2 are the parenthesised numbers, -1 when absent (-2 for "max").
std::optional<SqlType> TypeFromName(std::string_view name, int arg1, int arg2);
/// Reads a declared type text such as "numeric(8,2)" or "varchar(12)"; Unknown for anything else.
SqlType ParseDeclaredType(std::string_view text);
/// The type of a numeric literal as written: "12.50" is numeric(4,2), "7" is int.
SqlType LiteralNumberType(std::string_view text);
/// The type two branches (CASE, isnull, +) unite into: the higher precedence, the wider numeric.
SqlType UniteTypes(const SqlType& a, const SqlType& b);

}  // namespace db::tsql

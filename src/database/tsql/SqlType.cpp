/*
 * Turns type names, declared type texts and numeric literals into SqlType values, and finds the
 * common type of two of them. ParseDeclaredType splits a text into a name and up to two numbers
 * and passes them to TypeFromName, which holds the defaults and the limits for each type. Between
 * the two, -1 stands for an absent number and -2 for "max". A refusal leaves TypeFromName as
 * nullopt, becomes Unknown in ParseDeclaredType, and stays Unknown through UniteTypes.
 */
#include "database/tsql/SqlType.h"

#include <algorithm>
#include <cctype>

namespace db::tsql {

namespace {
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

const char* IntegerKindName(IntegerKind kind) {
  switch (kind) {
    case IntegerKind::kBit:
      return "bit";
    case IntegerKind::kTinyInt:
      return "tinyint";
    case IntegerKind::kSmallInt:
      return "smallint";
    case IntegerKind::kInt:
      return "int";
    case IntegerKind::kBigInt:
      return "bigint";
  }
  return "int";
}

// The result is neither fixed nor national; TypeFromName sets those flags and replaces the
// spelling for the char and nvarchar families.
SqlType SqlType::Text(int length) {
  SqlType t = Make(TypeClass::kText, length > 0 ? "varchar(" + std::to_string(length) + ")" : "text");
  t.length = length;
  return t;
}

SqlType SqlType::Numeric(int precision, int scale) {
  SqlType t =
      Make(TypeClass::kNumeric, "numeric(" + std::to_string(precision) + "," + std::to_string(scale) + ")");
  t.precision = precision;
  t.scale = scale;
  return t;
}

std::optional<SqlType> TypeFromName(std::string_view rawName, int arg1, int arg2) {
  const std::string name = Lower(rawName);
  if (name == "int" || name == "integer" || name == "smallint" || name == "tinyint" || name == "bigint" ||
      name == "bit") {
    if (arg1 != -1) return std::nullopt;
    SqlType t = SqlType::Integer();
    // Both spellings of the type print as "int", while the other names keep their own.
    t.spelling = name == "integer" ? "int" : name;
    t.integer = name == "bit"        ? IntegerKind::kBit
                : name == "tinyint"  ? IntegerKind::kTinyInt
                : name == "smallint" ? IntegerKind::kSmallInt
                : name == "bigint"   ? IntegerKind::kBigInt
                                     : IntegerKind::kInt;
    return t;
  }
  if (name == "numeric" || name == "decimal") {
    // A bare "numeric" becomes numeric(18,0) and "numeric(8)" becomes numeric(8,0). The -2 of
    // "max" fails the range check below.
    const int precision = arg1 == -1 ? 18 : arg1;
    const int scale = arg2 == -1 ? 0 : arg2;
    if (precision < 1 || precision > 38 || scale < 0 || scale > precision) return std::nullopt;
    return SqlType::Numeric(precision, scale);
  }
  if (name == "money" || name == "smallmoney") {
    if (arg1 != -1) return std::nullopt;
    // Numeric spells the type "numeric(19,4)" or "numeric(10,4)", so the spelling is set back to
    // the declared name afterwards.
    SqlType t = SqlType::Numeric(name == "money" ? 19 : 10, 4);
    t.money = true;
    t.spelling = name;
    return t;
  }
  if (name == "float" || name == "real") {
    // One number is accepted, as in float(53), but it is dropped: the result is the same plain
    // float.
    if (arg2 != -1) return std::nullopt;
    return SqlType::Float();
  }
  if (name == "varchar" || name == "nvarchar" || name == "char" || name == "nchar") {
    // A declared length of 0 is refused here because SqlType uses length 0 to mean unlimited.
    if (arg2 != -1 || arg1 == 0 || arg1 < -2) return std::nullopt;
    const bool fixed = name == "char" || name == "nchar";
    // "max" becomes 0, an absent length becomes 1 for char and 30 for varchar, and 12 stays 12.
    const int length = arg1 == -2 ? 0 : (arg1 == -1 ? (fixed ? 1 : 30) : arg1);
    // Padding needs a definite length, so char(max) is refused.
    if (fixed && length == 0) return std::nullopt;
    SqlType t = SqlType::Text(length);
    t.fixed = fixed;
    t.national = name[0] == 'n';
    // With length 0 the spelling stays "text", as SqlType::Text set it.
    if (length > 0) t.spelling = name + "(" + std::to_string(length) + ")";
    return t;
  }
  if (name == "text" || name == "ntext") {
    if (arg1 != -1) return std::nullopt;
    return SqlType::Text(0);
  }
  if (name == "datetime" || name == "smalldatetime" || name == "date" || name == "datetime2") {
    if (arg2 != -1) return std::nullopt;
    SqlType t = SqlType::DateTime();
    t.spelling = name;
    t.dateOnly = name == "date";
    return t;
  }
  return std::nullopt;
}

SqlType ParseDeclaredType(std::string_view text) {
  // Without a parenthesis, open is npos and the substr below takes the whole text as the name.
  std::size_t open = text.find('(');
  std::string_view name = text.substr(0, open);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  int args[2] = {-1, -1};
  if (open != std::string_view::npos) {
    std::size_t pos = open + 1;
    for (int i = 0; i < 2 && pos < text.size(); ++i) {
      while (pos < text.size() && text[pos] == ' ') ++pos;
      if (text.substr(pos, 3) == "max") {
        args[i] = -2;
        pos += 3;
      } else {
        int value = 0;
        bool any = false;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
          value = value * 10 + (text[pos++] - '0');
          any = true;
        }
        // Empty parentheses, as in "varchar()", give Unknown and not the default length.
        if (!any) return SqlType::Unknown();
        args[i] = value;
      }
      while (pos < text.size() && text[pos] == ' ') ++pos;
      if (pos < text.size() && text[pos] == ',') {
        ++pos;
      } else {
        break;
      }
    }
  }
  auto type = TypeFromName(name, args[0], args[1]);
  return type ? *type : SqlType::Unknown();
}

SqlType LiteralNumberType(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos && text.find_first_of("eE") == std::string_view::npos) {
    return SqlType::Integer();
  }
  if (text.find_first_of("eE") != std::string_view::npos) return SqlType::Float();
  // "12.50" has two whole digits and scale 2, giving numeric(4,2); ".5" gives numeric(1,1).
  int intDigits = 0;
  for (std::size_t i = 0; i < dot; ++i)
    intDigits += std::isdigit(static_cast<unsigned char>(text[i])) ? 1 : 0;
  const int scale = static_cast<int>(text.size() - dot - 1);
  return SqlType::Numeric(std::max(1, std::min(38, intDigits + scale)), std::min(38, scale));
}

SqlType UniteTypes(const SqlType& a, const SqlType& b) {
  // Tested before kNull, so that Unknown with NULL stays Unknown.
  if (a.cls == TypeClass::kUnknown || b.cls == TypeClass::kUnknown) return SqlType::Unknown();
  if (a.cls == TypeClass::kNull) return b;
  if (b.cls == TypeClass::kNull) return a;
  if (a.cls == TypeClass::kText && b.cls == TypeClass::kText) {
    // Length 0 wins because it means unlimited; char(5) with varchar(12) gives varchar(12), no
    // longer fixed.
    return (a.length == 0 || b.length == 0) ? SqlType::Text(0) : SqlType::Text(std::max(a.length, b.length));
  }
  const bool aNum = a.cls == TypeClass::kNumeric || a.cls == TypeClass::kInteger;
  const bool bNum = b.cls == TypeClass::kNumeric || b.cls == TypeClass::kInteger;
  if (aNum && bNum && (a.cls == TypeClass::kNumeric || b.cls == TypeClass::kNumeric)) {
    const int aScale = a.cls == TypeClass::kNumeric ? a.scale : 0;
    const int bScale = b.cls == TypeClass::kNumeric ? b.scale : 0;
    // Whole digits and scale are widened separately so that neither side loses digits, an integer
    // counting as 10 whole digits. numeric(8,2) with int gives max(6,10) + 2, so numeric(12,2). At
    // the cap of 38 the scale is kept and whole digits give way.
    const int aInt = a.cls == TypeClass::kNumeric ? a.precision - a.scale : 10;
    const int bInt = b.cls == TypeClass::kNumeric ? b.precision - b.scale : 10;
    const int scale = std::max(aScale, bScale);
    return SqlType::Numeric(std::min(38, std::max(aInt, bInt) + scale), scale);
  }
  // Relies on the declaration order of TypeClass: text with an integer gives the integer type.
  return static_cast<int>(a.cls) >= static_cast<int>(b.cls) ? a : b;
}

}  // namespace db::tsql

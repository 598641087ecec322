#pragma once
// What the T-SQL operations do at run time, independent of the engine: conversions, STR, '+' on
// values whose types only the values tell, storage into typed columns. Each engine calls these from
// its own user functions. Failures raise TsqlRuntimeError with the original engine's wording.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/tsql/SqlType.h"
#include "database/tsql/TextRules.h"
#include "platform/vcl/Variant.h"

namespace db::tsql::runtime {

using vcl::Variant;

/// Rounds half away from zero to `scale` decimals (a negative scale rounds to tens, hundreds...), as
/// the value written with 15 significant digits rounds.
double RoundHalfAway(double value, int scale);
/// The number with exactly `scale` decimals ("12.50"); never "-0.00".
std::string FormatScaled(double value, int scale);
/// round(x, digits): half away from zero; digits below zero round to tens, hundreds...
Variant Round(const Variant& value, const Variant& digits);
/// T-SQL STR: right-aligned in `length` characters with `decimals` decimals; fewer decimals when the
/// number does not fit, '*' repeated `length` times when even the whole part does not fit.
std::string Str(double value, int length, int decimals);

/// The stored form of a date-time value: "yyyy-mm-dd hh:mi:ss.mmm".
std::string CanonicalDateTime(const vcl::TDateTime& value);
/// Reads the date-time texts T-SQL accepts: yyyy-mm-dd, yyyymmdd, yyyy/mm/dd, yyyy.mm.dd (month and day
/// with one or two digits), each with an optional time h:mi[:ss[.fff]] after a blank or "T".
std::optional<vcl::TDateTime> ParseDateTime(std::string_view text);
/// convert(varchar, date, style) for the styles 0-5, 8, 10-12, 14, 20-21, 23, 100-105, 108, 110-112,
/// 114, 120, 121, 126 (below 100 with a two-digit year).
std::string FormatDateTime(const vcl::TDateTime& value, int style);
/// The current local time in the stored form.
std::string Now();

/// '+': numbers add, texts concatenate, a text with a number converts the text; NULL gives NULL.
Variant Add(const Variant& a, const Variant& b);
/// '/': refuses zero; whole numbers divide to a whole number as T-SQL does.
Variant Divide(const Variant& a, const Variant& b);
/// '%': refuses zero; whole numbers keep the sign of the dividend, decimals take the remainder.
Variant Modulo(const Variant& a, const Variant& b);
/// The result of whole-number arithmetic: refused when it leaves the range of its type.
Variant CheckedInteger(const Variant& v, IntegerKind kind);
/// convert(int, x) and storage into an int column: a number is truncated, a text must be a whole
/// number; refused beyond the range of the kind (bit: any value other than 0 is 1).
Variant ToInteger(const Variant& v, IntegerKind kind = IntegerKind::kBigInt);
/// convert(numeric(p,s), x) and storage into a numeric(p,s) column: rounded to the scale; overflow refused.
Variant ToNumeric(const Variant& v, int precision, int scale);
Variant ToFloat(const Variant& v);
/// convert(datetime, x) and storage into a datetime column: the stored form, or a refusal; a date
/// keeps only "yyyy-mm-dd".
Variant ToDateTime(const Variant& v, bool dateOnly = false);
/// Source kinds of ToText: what the translator knew of the value's type.
enum class SourceKind {
  kUnknown = 0,
  kInteger = 1,
  kNumeric = 2,
  kFloat = 3,
  kDateTime = 4,
  kText = 5,
  kDate = 6
};
/// convert(varchar(n)/char(n), x[, style]): a text cut to n, a whole number '*' when it does not fit,
/// a numeric with its scale, a date-time in the style; char(n) padded with blanks. length 0: no limit.
/// Lengths are TextWidth's (GBK bytes, characters when national).
Variant ToText(const Variant& v, int length, bool fixed, int style, SourceKind kind, int scale,
               bool national = false);
/// Storage into a varchar(n)/char(n) column: refused when longer than n (blanks beyond n are dropped).
Variant StoreText(const Variant& v, int length, bool fixed, bool national = false);
/// substring(s, start, length) on characters, with T-SQL's treatment of a start before the first.
Variant Substring(const Variant& s, const Variant& start, const Variant& length);

}  // namespace db::tsql::runtime

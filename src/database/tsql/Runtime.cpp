/*
 * Computes T-SQL arithmetic, rounding, conversions and text functions on Variant values, raising
 * TsqlRuntimeError with a SQL error text when a value does not convert or fit. Texts become
 * numbers through ParseDecimal and date-times through ParseDateTime; decimals are rounded on their
 * digits, by Decimal15 and then RoundedText, not in binary. A date-time is passed around as text
 * in the one layout of CanonicalDateTime, or as yyyy-mm-dd for a date alone. The functions that
 * take a Variant answer NULL for a NULL argument before they look at anything else. Nothing is
 * kept between calls.
 */
#include "database/tsql/Runtime.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "database/DatabaseError.h"
#include "platform/text/NumberText.h"
#include "platform/vcl/SysUtils.h"

namespace db::tsql::runtime {

namespace {

// Since it never returns, callers may use the checked value on the next line, such as *parsed
// after a failed-parse test.
[[noreturn]] void Fail(const std::string& message) { throw TsqlRuntimeError(message); }

// The result is a view into the caller's text and lives only as long as that text. Line breaks are
// not trimmed.
std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

/// A decimal number text: optional sign, digits, optional point and digits. integral: no point and
/// within 64 bits (whole holds it then).
bool ParseDecimal(std::string_view text, double& out, bool& integral, std::int64_t& whole) {
  std::string_view t = TrimBlanks(text);
  std::size_t i = 0;
  bool negative = false;
  // The sign is taken off here because from_chars accepts no leading '+'.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  const std::string_view body = t.substr(i);
  std::size_t digits = 0;
  integral = true;
  std::uint64_t value = 0;
  bool overflow = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      if (integral && !overflow) {
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so value * 10 + d cannot pass the limit, which is one higher
        // for a negative number. With value 922337203685477580, a 7 still fits, while an 8 fits
        // only after a minus sign.
        if (value > (static_cast<std::uint64_t>(INT64_MAX) + (negative ? 1 : 0) - d) / 10) {
          overflow = true;
        } else {
          value = value * 10 + d;
        }
      }
    } else if (c == '.' && integral) {
      // From here on digits no longer go into the whole value, and a second point falls through to
      // the refusal below.
      integral = false;
    } else {
      return false;
    }
  }
  // Refuses an empty text, a lone sign and a lone point; "5." and ".5" both pass, as one digit
  // anywhere is enough.
  if (digits == 0) return false;
  if (overflow) integral = false;
  double magnitude = 0;
  std::from_chars(body.data(), body.data() + body.size(), magnitude);
  out = negative ? -magnitude : magnitude;
  // Negating while still unsigned lets 9223372036854775808 become the lowest 64-bit value without
  // signed overflow. Callers may use whole only when integral is true: for "1.5" it holds just 1.
  whole = negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
  return true;
}

/// The value written with 15 significant digits, as sign, whole part and fraction digits.
struct DecimalText {
  bool negative = false;
  std::string whole;     // no leading zeros; "0" for none
  std::string fraction;  // without trailing zeros
};

// Fifteen digits hide the binary error of a double: 1.005 is stored slightly below that value, yet
// comes out as whole "1" and fraction "005". The value must be finite, since infinity has no
// exponent to find; RoundHalfAway and FormatScaled check this first.
DecimalText Decimal15(double value) {
  DecimalText d;
  d.negative = std::signbit(value);
  char buffer[64];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
  const std::string_view text(buffer, static_cast<std::size_t>(r.ptr - buffer));
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  // from_chars reads a '-' but not a '+', so a plus sign is skipped along with the 'e'.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  // digits[0] has the weight 10^exponent.
  if (exponent >= 0) {
    const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
    // A large value has more whole digits than the 15 written: 1e20 needs 21, and the rest are
    // filled with zeros.
    if (digits.size() < wholeDigits) digits.append(wholeDigits - digits.size(), '0');
    d.whole = digits.substr(0, wholeDigits);
    d.fraction = digits.substr(wholeDigits);
  } else {
    d.whole = "0";
    // The zeros between the point and the first digit: 0.00123 is 1.23e-03, so two zeros go before
    // "123".
    d.fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
  // Negative zero loses its sign here, so that it is not printed as "-0".
  if (d.whole.find_first_not_of('0') == std::string::npos && d.fraction.empty()) d.negative = false;
  return d;
}

/// Adds one to the last digit of a digit string, carrying; may grow by one digit.
void Increment(std::string& digits) {
  // Nines turn to zero until another digit takes the carry: "1299" becomes "1300". With nothing
  // but nines, "99" is "00" after the loop and gets a leading 1.
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(0, "1");
}

/// The decimal rounded half away from zero to `scale` places, written with max(scale, 0) decimals.
std::string RoundedText(const DecimalText& d, int scale) {
  // Works on the digits without the point. For 1.005 at scale 2 they are "1005" and three are
  // kept; the next digit is 5, so "100" becomes "101" and is written as "1.01".
  std::string digits = d.whole + d.fraction;
  const int wholeSize = static_cast<int>(d.whole.size());
  const int keep = wholeSize + scale;  // digits kept
  if (keep <= 0) {                     // a negative scale beyond the whole digits: 0 or one unit of 10^-scale
    // With no digit kept, the first digit alone decides: at scale -4, 6789 gives "10000" and 1234
    // gives "0". Below that the value is under a tenth of the unit and is always 0.
    if (keep < 0 || digits[0] < '5') return "0";
    return std::string(d.negative ? "-" : "") + "1" + std::string(static_cast<std::size_t>(-scale), '0');
  }
  // Missing decimals are filled with zeros, so 2.5 at scale 4 is written "2.5000".
  if (static_cast<int>(digits.size()) < keep)
    digits.append(static_cast<std::size_t>(keep) - digits.size(), '0');
  std::string kept = digits.substr(0, static_cast<std::size_t>(keep));
  if (static_cast<int>(digits.size()) > keep && digits[static_cast<std::size_t>(keep)] >= '5')
    Increment(kept);
  // kept now holds the value times 10^scale.
  std::string whole, fraction;
  if (scale >= 0) {
    // Counted from the end because a carry may have added a digit: 99.95 at scale 1 keeps "999",
    // which grows to "1000" and splits into "100" and "0".
    const std::size_t wholeLen = kept.size() - static_cast<std::size_t>(scale);
    whole = kept.substr(0, wholeLen);
    fraction = kept.substr(wholeLen);
  } else {
    // A negative scale puts back the places rounded off: 1250 at scale -2 keeps "12", rounds to
    // "13" and becomes "1300".
    whole = kept + std::string(static_cast<std::size_t>(-scale), '0');
  }
  const std::size_t nonZero = whole.find_first_not_of('0');
  whole = nonZero == std::string::npos ? "0" : whole.substr(nonZero);
  // A negative value that rounds to nothing loses its sign: -0.004 at scale 2 is "0.00".
  const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
  std::string out = d.negative && !zero ? "-" : "";
  out += whole;
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

// Names the source type in ToNumeric's overflow message; NULL has been answered before that point.
std::string TypeWord(const Variant& v) {
  if (v.IfString()) return "varchar";
  if (v.IfInteger()) return "int";
  return "float";
}

// Width is measured by TextWidth, which depends on national, not by the byte count. A text already
// wide enough is returned as it is, so cutting must come first.
std::string PadToWidth(std::string text, std::size_t width, bool national) {
  const std::size_t used = TextWidth(text, national);
  if (used < width) text.append(width - used, ' ');
  return text;
}

// The exponent is widened after formatting: "1.23457e+06" becomes "1.23457e+006".
std::string FloatText(double value) {
  // T-SQL writes float with at most 6 significant digits by default, exponent with three digits.
  std::string text = vcl::FormatDouble(value, 'g', 6);
  if (auto e = text.find('e'); e != std::string::npos) {
    const char sign = text[e + 1];
    std::string digits = text.substr(e + 2);
    while (digits.size() < 3) digits.insert(0, "0");
    text = text.substr(0, e) + "e" + sign + digits;
  }
  return text;
}

}  // namespace

// Goes through decimal text because scaling in binary would round 1.005 down at two places instead
// of up to 1.01. Infinity and NaN pass through unchanged, and ToNumeric rejects them after the
// call.
double RoundHalfAway(double value, int scale) {
  if (!std::isfinite(value)) return value;
  const std::string text = RoundedText(Decimal15(value), scale);
  double result = 0;
  const bool negative = text[0] == '-';
  std::from_chars(text.data() + (negative ? 1 : 0), text.data() + text.size(), result);
  return negative ? -result : result;
}

// Unlike RoundHalfAway it keeps trailing zeros, and it fails for infinity or NaN, which have no
// decimal text. A negative scale counts as 0.
std::string FormatScaled(double value, int scale) {
  if (!std::isfinite(value)) Fail("Arithmetic overflow error converting float to data type numeric.");
  return RoundedText(Decimal15(value), std::max(0, scale));
}

Variant Round(const Variant& value, const Variant& digits) {
  if (value.IsNull() || digits.IsNull()) return Variant();
  const std::int64_t places = ToInteger(digits).AsInteger();
  // Whole numbers are rounded in integer arithmetic, which stays exact beyond the 15 digits
  // RoundHalfAway works with.
  if (const std::int64_t* whole = value.IfInteger()) {
    if (places >= 0) return value;
    // 10^18 is the largest power of ten that fits in 64 bits, so the factor below cannot overflow.
    if (places < -18) return Variant(std::int64_t{0});
    std::int64_t factor = 1;
    for (std::int64_t k = 0; k < -places; ++k) factor *= 10;
    // The remainder carries the sign of the value, hence the two tests below. For -1250 at -2
    // places the factor is 100 and the rest -50; -1200 then moves down to -1300, away from zero.
    const std::int64_t rest = *whole % factor;
    std::int64_t rounded = *whole - rest;
    if (rest * 2 >= factor) rounded += factor;
    if (rest * 2 <= -factor) rounded -= factor;
    return Variant(rounded);
  }
  const double number = value.IfString() ? ToFloat(value).AsFloat() : value.AsFloat();
  // Clamped before narrowing to int, as a wider count would change its value; 308 is about the
  // reach of a double's decimal exponent.
  return Variant(RoundHalfAway(number, static_cast<int>(std::clamp<std::int64_t>(places, -308, 308))));
}

// Gives up decimals one at a time until the number fits, then fills with blanks on the left.
// 123.456 with length 5 and 2 decimals is too long as "123.46" and comes out as "123.5". If even
// the whole number is too long, the result is all asterisks.
std::string Str(double value, int length, int decimals) {
  if (length <= 0 || length > 8000) Fail("STR length must be between 1 and 8000");
  if (decimals < 0) decimals = 0;
  if (decimals > 16) decimals = 16;
  for (int d = decimals; d >= 0; --d) {
    // Each try rounds the original value, not the previous text: 2.449 goes from "2.45" to "2.4",
    // where rounding twice would give 2.5.
    std::string text = FormatScaled(value, d);
    if (static_cast<int>(text.size()) <= length) return std::string(length - text.size(), ' ') + text;
  }
  return std::string(static_cast<std::size_t>(length), '*');
}

// The fields have fixed widths, so such texts sort in time order. ParseDateTime reads this layout
// back, and FormatDateTime relies on the milliseconds starting at position 20.
std::string CanonicalDateTime(const vcl::TDateTime& t) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.millisecond);
  return buffer;
}

namespace {
/// Reads 1 to `most` digits at pos.
bool ReadDigits(std::string_view t, std::size_t& pos, std::size_t least, std::size_t most, int& out) {
  // Only digits are counted; whether the number makes a sensible month or hour is left to the
  // caller. Both pos and out change even when too few digits are found, so a caller must give up
  // on false.
  std::size_t n = 0;
  out = 0;
  while (pos < t.size() && n < most && t[pos] >= '0' && t[pos] <= '9') {
    out = out * 10 + (t[pos++] - '0');
    ++n;
  }
  return n >= least;
}

// The month is checked before it indexes the table. February is listed with 29 days and the
// leap-year rule then refuses the 29th where needed: 2000 has one, 1900 does not.
bool ValidDay(int year, int month, int day) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return !(month == 2 && day == 29 && !leap);
}
}  // namespace

// Takes yyyymmdd or a year-first date with '-', '/' or '.', then optionally one blank or 'T' and
// h:mm, seconds and a fraction. It answers nullopt instead of raising, so each caller words its
// own error.
std::optional<vcl::TDateTime> ParseDateTime(std::string_view raw) {
  const std::string_view text = TrimBlanks(raw);
  vcl::TDateTime t;
  // A date without a time means midnight.
  t.hour = t.minute = t.second = t.millisecond = 0;
  if (text.empty()) {  // the original engine's first day
    t.year = 1900;
    t.month = t.day = 1;
    return t;
  }
  std::size_t pos = 0;
  // The character after the eight digits is checked too; a ninth digit sends the text to the other
  // branch, where it fails for want of a separator.
  if (text.size() >= 8 && text.substr(0, 8).find_first_not_of("0123456789") == std::string_view::npos &&
      (text.size() == 8 || text[8] == ' ' || text[8] == 'T')) {
    ReadDigits(text, pos, 4, 4, t.year);
    ReadDigits(text, pos, 2, 2, t.month);
    ReadDigits(text, pos, 2, 2, t.day);
  } else {
    if (!ReadDigits(text, pos, 4, 4, t.year) || pos >= text.size()) return std::nullopt;
    const char separator = text[pos++];
    if (separator != '-' && separator != '/' && separator != '.') return std::nullopt;
    // The second separator must repeat the first, so "2024-01/05" is refused; month and day may
    // have a single digit.
    if (!ReadDigits(text, pos, 1, 2, t.month) || pos >= text.size() || text[pos++] != separator ||
        !ReadDigits(text, pos, 1, 2, t.day)) {
      return std::nullopt;
    }
  }
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
    ++pos;
    // Once a blank or 'T' is there, hour and minute are required. The hour may have one digit, the
    // minute needs two.
    if (!ReadDigits(text, pos, 1, 2, t.hour) || pos >= text.size() || text[pos++] != ':' ||
        !ReadDigits(text, pos, 2, 2, t.minute)) {
      return std::nullopt;
    }
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      if (!ReadDigits(text, pos, 2, 2, t.second)) return std::nullopt;
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        const std::size_t start = pos;
        int fraction = 0;
        if (!ReadDigits(text, pos, 1, 3, fraction)) return std::nullopt;
        // Scales a short fraction to milliseconds: ".5" is 500 and ".05" is 50.
        for (std::size_t n = pos - start; n < 3; ++n) fraction *= 10;
        int ignored = 0;
        ReadDigits(text, pos, 0, 64, ignored);
        t.millisecond = fraction;
      }
    }
  }
  // Anything left over, such as "PM" or a time zone, makes the whole text invalid. Ranges are
  // checked here once for both date layouts.
  if (pos != text.size() || !ValidDay(t.year, t.month, t.day) || t.hour > 23 || t.minute > 59 ||
      t.second > 59) {
    return std::nullopt;
  }
  return t;
}

namespace {
/// The date-only styles: n writes a two-digit year, 100 + n a four-digit one.
struct DateStyle {
  // The two-digit-year number; FormatDateTime also matches it plus 100.
  int style;
  char order;  // 'm' month day year, 'd' day month year, 'y' year month day
  const char* separator;
};
// Holds only date-only styles that have both year forms; style 23 and those with a time are
// handled in FormatDateTime's switch. The empty separator of 12 gives yymmdd, and 112 gives
// yyyymmdd.
constexpr DateStyle kDateStyles[] = {{1, 'm', "/"}, {2, 'y', "."},  {3, 'd', "/"},  {4, 'd', "."},
                                     {5, 'd', "-"}, {10, 'm', "-"}, {11, 'y', "/"}, {12, 'y', ""}};

// With century false, only the last two digits of the year are written, so 2005 becomes "05".
std::string DateText(const vcl::TDateTime& t, const DateStyle& s, bool century) {
  char year[8], month[4], day[4];
  std::snprintf(year, sizeof year, century ? "%04d" : "%02d", century ? t.year : t.year % 100);
  std::snprintf(month, sizeof month, "%02d", t.month);
  std::snprintf(day, sizeof day, "%02d", t.day);
  const std::string sep = s.separator;
  switch (s.order) {
    case 'm':
      return month + sep + day + sep + year;
    case 'd':
      return day + sep + month + sep + year;
    default:
      return year + sep + month + sep + day;
  }
}
}  // namespace

// The table is searched first, so the switch sees only the styles missing from it. The month must
// be 1 to 12, since style 0 uses it as an index.
std::string FormatDateTime(const vcl::TDateTime& t, int style) {
  for (const DateStyle& s : kDateStyles) {
    if (style == s.style || style == 100 + s.style) return DateText(t, s, style >= 100);
  }
  char buffer[64];
  switch (style) {
    case 0:
    case 100: {
      static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
      // Midnight and noon are both written as 12, told apart by AM and PM; 13 becomes 1.
      const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
      std::snprintf(buffer, sizeof buffer, "%s %2d %04d %2d:%02d%s", kMonths[t.month - 1], t.day, t.year,
                    hour12, t.minute, t.hour < 12 ? "AM" : "PM");
      break;
    }
    case 23:
      // This style has no two-digit form, so the full year is always asked for. ToDateTime and
      // ToText use it for dates without a time.
      return DateText(t, {23, 'y', "-"}, true);
    case 8:
    case 108:
      std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
      break;
    case 14:
    case 114:
      std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d:%03d", t.hour, t.minute, t.second, t.millisecond);
      break;
    case 20:
    case 120:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                    t.minute, t.second);
      break;
    case 21:
    case 121:
      return CanonicalDateTime(t);
    case 126:
      // The fraction is left out when the milliseconds are zero.
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                    t.minute, t.second);
      if (t.millisecond != 0) return buffer + std::string(".") + CanonicalDateTime(t).substr(20);
      break;
    default:
      Fail(std::to_string(style) +
           " is not a valid style number when converting from datetime to a character string.");
  }
  return buffer;
}

// Local time, in the canonical layout. Seconds and milliseconds come from the same clock reading,
// as std::tm has no field for milliseconds and a second reading could fall in the next second.
std::string Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  vcl::TDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.millisecond = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return CanonicalDateTime(t);
}

namespace {
/// A text operand of arithmetic as a number, the way T-SQL converts it.
Variant TextAsNumber(const std::string& text, bool wantInteger) {
  double value = 0;
  bool integral = false;
  std::int64_t whole = 0;
  // With wantInteger, a text with a decimal point is refused, as is one beyond 64 bits. Otherwise
  // the result is whole or floating depending on how the text is written: "12" gives an integer,
  // "12.0" a float.
  if (!ParseDecimal(text, value, integral, whole) || (wantInteger && !integral)) {
    Fail("Conversion failed when converting the varchar value '" + text + "' to data type " +
         (wantInteger ? "int." : "numeric."));
  }
  if (integral) return Variant(whole);
  return Variant(value);
}
}  // namespace

namespace {
[[noreturn]] void Overflow(IntegerKind kind) {
  Fail(std::string("Arithmetic overflow error converting expression to data type ") + IntegerKindName(kind) +
       ".");
}

// Bit accepts everything because Whole turns any non-zero value into 1, and bigint needs no test
// as the value is already 64 bits wide.
bool InRange(std::int64_t v, IntegerKind kind) {
  switch (kind) {
    case IntegerKind::kBit:
      return true;
    case IntegerKind::kTinyInt:
      return v >= 0 && v <= 255;
    case IntegerKind::kSmallInt:
      return v >= -32768 && v <= 32767;
    case IntegerKind::kInt:
      return v >= INT32_MIN && v <= INT32_MAX;
    case IntegerKind::kBigInt:
      return true;
  }
  return true;
}

// Bit is folded to 0 or 1 before the range test, so 5 becomes 1 instead of an overflow.
Variant Whole(std::int64_t v, IntegerKind kind) {
  if (kind == IntegerKind::kBit) return Variant(std::int64_t{v != 0 ? 1 : 0});
  if (!InRange(v, kind)) Overflow(kind);
  return Variant(v);
}

// Makes the text "2" an integer, so 7 divided by it is an integer division.
Variant Operand(const Variant& v) { return v.IfString() ? TextAsNumber(*v.IfString(), false) : v; }
}  // namespace

// The operands' run-time types decide the meaning of the plus: "5" and "1" give "51", but "5" and
// 1 give 6.
Variant Add(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant();
  const std::string* sa = a.IfString();
  const std::string* sb = b.IfString();
  if (sa && sb) return Variant(*sa + *sb);
  // A text beside an integer must itself be whole, so "1.5" plus 1 fails, while "1.5" plus the
  // float 2.0 is 3.5.
  Variant x = sa ? TextAsNumber(*sa, b.IfInteger() != nullptr) : a;
  Variant y = sb ? TextAsNumber(*sb, a.IfInteger() != nullptr) : b;
  if (x.IfInteger() && y.IfInteger()) {
    std::int64_t sum = 0;
    // Signed overflow is undefined in C++, so it is detected here. Only the 64-bit limit is held;
    // narrower types are checked by CheckedInteger.
    if (__builtin_add_overflow(*x.IfInteger(), *y.IfInteger(), &sum)) Overflow(IntegerKind::kBigInt);
    return Variant(sum);
  }
  return Variant(x.AsFloat() + y.AsFloat());
}

// Two whole numbers divide as integers, cut toward zero: -7 / 2 is -3. If either is a float, the
// quotient is one too.
Variant Divide(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant();
  const Variant x = Operand(a), y = Operand(b);
  if (y.AsFloat() == 0) Fail("Divide by zero error encountered.");
  if (x.IfInteger() && y.IfInteger()) {
    // The one integer quotient that does not fit in 64 bits; computing it would be undefined.
    if (*x.IfInteger() == INT64_MIN && *y.IfInteger() == -1) Overflow(IntegerKind::kBigInt);
    return Variant(*x.IfInteger() / *y.IfInteger());
  }
  return Variant(x.AsFloat() / y.AsFloat());
}

Variant Modulo(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant();
  const Variant x = Operand(a), y = Operand(b);
  if (y.AsFloat() == 0) Fail("Divide by zero error encountered.");
  if (x.IfInteger() && y.IfInteger()) {
    // The remainder is 0 for any value here, and answering directly avoids the undefined division
    // of the lowest 64-bit value by -1.
    if (*y.IfInteger() == -1) return Variant(std::int64_t{0});
    return Variant(*x.IfInteger() % *y.IfInteger());
  }
  return Variant(std::fmod(x.AsFloat(), y.AsFloat()));
}

// Tests a result the engine has already computed and passes it on unchanged. For int, 4000000000
// fails here although the engine held it without trouble.
Variant CheckedInteger(const Variant& v, IntegerKind kind) {
  if (v.IsNull()) return v;
  const std::int64_t* whole = v.IfInteger();
  // SQLite carries on in floating point when 64 bits overflow.
  if (!whole || (kind != IntegerKind::kBit && !InRange(*whole, kind))) {
    Overflow(kind == IntegerKind::kBit ? IntegerKind::kInt : kind);
  }
  return v;
}

Variant ToInteger(const Variant& v, IntegerKind kind) {
  if (v.IsNull()) return v;
  if (const std::int64_t* i = v.IfInteger()) return Whole(*i, kind);
  if (const double* f = v.IfFloat()) {
    // The bound lies just under 2^63, about 9.22e18, so the cast below is always defined.
    if (!std::isfinite(*f) || std::fabs(*f) >= 9.2e18) Overflow(kind);
    // The fraction is dropped, not rounded: 2.9 becomes 2 and -2.9 becomes -2.
    return Whole(static_cast<std::int64_t>(std::trunc(*f)), kind);
  }
  const std::string text = v.Text();
  // An empty or blank text is 0 to the original engine ("BillNo=''" selects no bill).
  if (TrimBlanks(text).empty()) return Variant(std::int64_t{0});
  if (kind == IntegerKind::kBit) {
    const std::string_view t = TrimBlanks(text);
    if (CompareText(t, "true") == 0) return Variant(std::int64_t{1});
    if (CompareText(t, "false") == 0) return Variant(std::int64_t{0});
  }
  double value = 0;
  bool integral = false;
  std::int64_t whole = 0;
  const bool number = ParseDecimal(text, value, integral, whole);
  // A valid number that is neither whole nor written with a point can only have passed 64 bits, so
  // it is reported as overflow. "1.5" gets the conversion error below.
  if (number && !integral && text.find('.') == std::string::npos) {
    Fail("The conversion of the varchar value '" + text + "' overflowed an " + IntegerKindName(kind) +
         " column.");
  }
  if (!number || !integral) {
    Fail("Conversion failed when converting the varchar value '" + text + "' to data type " +
         IntegerKindName(kind) + ".");
  }
  // Tested here, ahead of Whole, so that the message can quote the text.
  if (kind != IntegerKind::kBit && !InRange(whole, kind)) {
    Fail("The conversion of the varchar value '" + text + "' overflowed an " + IntegerKindName(kind) +
         " column.");
  }
  return Whole(whole, kind);
}

// A blank text is an error here, since ParseDecimal needs a digit, whereas ToInteger and ToFloat
// answer 0.
Variant ToNumeric(const Variant& v, int precision, int scale) {
  if (v.IsNull()) return v;
  double value = 0;
  if (const std::string* text = v.IfString()) {
    bool integral = false;
    std::int64_t whole = 0;
    if (!ParseDecimal(*text, value, integral, whole)) Fail("Error converting data type varchar to numeric.");
  } else {
    value = v.AsFloat();
  }
  // Rounding comes before the range test because it can push a value over the limit: for
  // numeric(5,2), 999.995 becomes 1000.00, which reaches 10^3 and fails.
  const double rounded = RoundHalfAway(value, scale);
  if (!std::isfinite(rounded) || std::fabs(rounded) >= std::pow(10.0, precision - scale)) {
    Fail("Arithmetic overflow error converting " + TypeWord(v) + " to data type numeric(" +
         std::to_string(precision) + "," + std::to_string(scale) + ").");
  }
  if (scale == 0) return Variant(static_cast<std::int64_t>(rounded));
  return Variant(rounded);
}

Variant ToFloat(const Variant& v) {
  if (v.IsNull()) return v;
  if (const std::string* text = v.IfString()) {
    double value = 0;
    bool integral = false;
    std::int64_t whole = 0;
    if (TrimBlanks(*text).empty()) return Variant(0.0);
    // ParseDecimal knows no exponent, so a text such as "1e3" goes to StrToFloat, whose exception
    // is turned into the T-SQL error.
    if (!ParseDecimal(*text, value, integral, whole)) {
      try {
        return Variant(vcl::StrToFloat(*text));
      } catch (const vcl::EConvertError&) {
        Fail("Error converting data type varchar to float.");
      }
    }
    return Variant(value);
  }
  return Variant(v.AsFloat());
}

// The result is a text, canonical or yyyy-mm-dd, so later comparisons see one layout however the
// date was written.
Variant ToDateTime(const Variant& v, bool dateOnly) {
  if (v.IsNull()) return v;
  const std::string* text = v.IfString();
  if (!text) Fail("Converting a number to a date-time value is not supported.");
  auto parsed = ParseDateTime(*text);
  if (!parsed) Fail("Conversion failed when converting date and/or time from character string.");
  if (dateOnly) return Variant(FormatDateTime(*parsed, 23));
  return Variant(CanonicalDateTime(*parsed));
}

Variant ToText(const Variant& v, int length, bool fixed, int style, SourceKind kind, int scale,
               bool national) {
  if (v.IsNull()) return v;
  std::string text;
  bool wholeNumber = false;
  // The static source kind decides the layout, because the value alone does not tell a date from
  // other text, or a numeric from a float. A numeric with scale 2 that arrives as the whole number
  // 5 is written "5.00".
  if ((kind == SourceKind::kDateTime || kind == SourceKind::kDate) && v.IfString()) {
    auto parsed = ParseDateTime(*v.IfString());
    if (!parsed) Fail("Conversion failed when converting date and/or time from character string.");
    // A date alone is written as yyyy-mm-dd unless a style says otherwise.
    text = FormatDateTime(*parsed, kind == SourceKind::kDate && style == 0 ? 23 : style);
  } else if (kind == SourceKind::kNumeric && v.IfInteger() && scale == 0) {
    text = std::to_string(*v.IfInteger());  // exact beyond the 15 digits of a float
  } else if (kind == SourceKind::kNumeric && !v.IfString()) {
    text = FormatScaled(v.AsFloat(), scale);
  } else if (const std::int64_t* i = v.IfInteger()) {
    text = std::to_string(*i);
    // Set only for integer sources: when too long they become "*", while a whole value of a
    // numeric column raises an overflow.
    wholeNumber = true;
  } else if (const double* f = v.IfFloat()) {
    text = kind == SourceKind::kFloat ? FloatText(*f) : vcl::FloatToStr(*f);
  } else {
    text = v.Text();
  }
  const auto width = static_cast<std::size_t>(length);
  // Length 0 means no limit. Too long a text or date is cut without an error here, where StoreText
  // would refuse it.
  if (length > 0 && TextWidth(text, national) > width) {
    if (wholeNumber) {
      text = "*";  // as T-SQL answers a whole number that does not fit
    } else if (v.IfString() || kind == SourceKind::kDateTime || kind == SourceKind::kDate) {
      text = std::string(CutToWidth(text, width, national));
    } else {
      Fail("Arithmetic overflow error converting numeric to data type varchar.");
    }
  }
  if (fixed) text = PadToWidth(std::move(text), width, national);
  return Variant(std::move(text));
}

// Takes no style or source kind and never answers "*": a number too wide for the column is an
// error like any other text.
Variant StoreText(const Variant& v, int length, bool fixed, bool national) {
  if (v.IsNull()) return v;
  std::string text;
  if (const std::int64_t* i = v.IfInteger()) {
    text = std::to_string(*i);
  } else if (const double* f = v.IfFloat()) {
    text = vcl::FloatToStr(*f);
  } else {
    text = v.Text();
  }
  const auto width = static_cast<std::size_t>(length);
  if (length > 0 && TextWidth(text, national) > width) {
    const std::string_view cut = CutToWidth(text, width, national);
    // Only blanks may be lost in storing: "abc  " fits a width of 3, "abcd" does not.
    if (text.find_first_not_of(' ', cut.size()) != std::string::npos)
      Fail("String or binary data would be truncated.");
    text.resize(cut.size());
  }
  if (fixed) text = PadToWidth(std::move(text), width, national);
  return Variant(std::move(text));
}

Variant Substring(const Variant& s, const Variant& start, const Variant& length) {
  if (s.IsNull() || start.IsNull() || length.IsNull()) return Variant();
  const std::int64_t from = ToInteger(start).AsInteger();
  const std::int64_t count = ToInteger(length).AsInteger();
  if (count < 0) Fail("Invalid length parameter passed to the substring function.");
  const std::string text = s.Text();
  // A start below 1 still uses up length: start 0 and length 3 end at position 2, so "abcdef"
  // gives "ab".
  const std::int64_t first = std::max<std::int64_t>(from, 1);
  const std::int64_t last = from + count - 1;  // inclusive
  std::string out;
  std::int64_t position = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and do not advance the position, so
    // characters are counted and kept whole. Positions past the end simply add nothing.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++position;
    if (position >= first && position <= last) out += text[i];
  }
  return Variant(std::move(out));
}

}  // namespace db::tsql::runtime

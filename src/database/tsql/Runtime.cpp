#include "database/tsql/Runtime.h"

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "database/DatabaseError.h"
#include "platform/text/NumberText.h"
#include "platform/vcl/SysUtils.h"

namespace db::tsql::runtime {

namespace {

[[noreturn]] void Fail(const std::string& message) { throw TsqlRuntimeError(message); }

std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

/// A decimal number text: optional sign, digits, optional point and digits. integral: no point.
bool ParseDecimal(std::string_view text, double& out, bool& integral, std::int64_t& whole) {
  std::string_view t = TrimBlanks(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::size_t digits = 0;
  integral = true;
  std::int64_t value = 0;
  bool overflow = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      if (integral) {
        if (value > (INT64_MAX - (c - '0')) / 10) overflow = true;
        value = value * 10 + (c - '0');
      }
    } else if (c == '.' && integral) {
      integral = false;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  if (overflow) integral = false;
  if (!vcl::ParseDouble(t, out)) return false;
  whole = negative ? -value : value;
  return true;
}

std::string TypeWord(const Variant& v) {
  if (v.IfString()) return "varchar";
  if (v.IfInteger()) return "int";
  return "float";
}

std::string CutCharacters(const std::string& text, std::size_t count) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == count) return text.substr(0, i);
      ++chars;
    }
  }
  return text;
}

std::string PadCharacters(std::string text, std::size_t count) {
  const std::size_t chars = CharacterCount(text);
  if (chars < count) text.append(count - chars, ' ');
  return text;
}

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

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

double RoundHalfAway(double value, int scale) {
  if (!std::isfinite(value)) return value;
  const double factor = std::pow(10.0, scale);
  // The nudge undoes the binary representation error of a decimal such as 2.675 (2.67499999...).
  const double scaled = std::floor(std::fabs(value) * factor * (1 + 4 * DBL_EPSILON) + 0.5);
  const double result = scaled / factor;
  return value < 0 ? -result : result;
}

std::string FormatScaled(double value, int scale) {
  double rounded = RoundHalfAway(value, scale);
  if (rounded == 0) rounded = 0;  // no "-0.00"
  return vcl::FormatDouble(rounded, 'f', scale);
}

std::string Str(double value, int length, int decimals) {
  if (length <= 0 || length > 8000) Fail("STR length must be between 1 and 8000");
  if (decimals < 0) decimals = 0;
  if (decimals > 16) decimals = 16;
  for (int d = decimals; d >= 0; --d) {
    std::string text = FormatScaled(value, d);
    if (static_cast<int>(text.size()) <= length) return std::string(length - text.size(), ' ') + text;
  }
  return std::string(static_cast<std::size_t>(length), '*');
}

std::string CanonicalDateTime(const vcl::TDateTime& t) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.millisecond);
  return buffer;
}

std::optional<vcl::TDateTime> ParseDateTime(std::string_view raw) {
  std::string_view text = TrimBlanks(raw);
  if (text.size() == 8 && text.find_first_not_of("0123456789") == std::string_view::npos) {
    std::string iso = std::string(text.substr(0, 4)) + "-" + std::string(text.substr(4, 2)) + "-" +
                      std::string(text.substr(6, 2));
    return vcl::TDateTime::Parse(iso);
  }
  std::string normalized(text);
  if (normalized.size() >= 10 && (normalized[4] == '/' || normalized[4] == '.') && normalized[7] == normalized[4]) {
    normalized[4] = normalized[7] = '-';
  }
  auto parsed = vcl::TDateTime::Parse(normalized);
  if (!parsed) return std::nullopt;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (parsed->year % 4 == 0 && parsed->year % 100 != 0) || parsed->year % 400 == 0;
  if (parsed->day > kDays[parsed->month - 1] || (parsed->month == 2 && parsed->day == 29 && !leap)) {
    return std::nullopt;
  }
  return parsed;
}

std::string FormatDateTime(const vcl::TDateTime& t, int style) {
  char buffer[64];
  switch (style) {
    case 0:
    case 100: {
      static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
      const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
      std::snprintf(buffer, sizeof buffer, "%s %2d %04d %2d:%02d%s", kMonths[t.month - 1], t.day, t.year, hour12,
                    t.minute, t.hour < 12 ? "AM" : "PM");
      break;
    }
    case 23: std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.year, t.month, t.day); break;
    case 102: std::snprintf(buffer, sizeof buffer, "%04d.%02d.%02d", t.year, t.month, t.day); break;
    case 111: std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", t.year, t.month, t.day); break;
    case 112: std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", t.year, t.month, t.day); break;
    case 108: std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second); break;
    case 120:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                    t.second);
      break;
    case 121:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                    t.minute, t.second, t.millisecond);
      break;
    case 126:
      // The fraction is left out when the milliseconds are zero.
      if (t.millisecond == 0) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                      t.minute, t.second);
      } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                      t.minute, t.second, t.millisecond);
      }
      break;
    default: Fail(std::to_string(style) + " is not a valid style number when converting from datetime to a character string.");
  }
  return buffer;
}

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
  if (!ParseDecimal(text, value, integral, whole) || (wantInteger && !integral)) {
    Fail("Conversion failed when converting the varchar value '" + text + "' to data type " +
         (wantInteger ? "int." : "numeric."));
  }
  if (integral) return Variant(whole);
  return Variant(value);
}
}  // namespace

Variant Add(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant();
  const std::string* sa = a.IfString();
  const std::string* sb = b.IfString();
  if (sa && sb) return Variant(*sa + *sb);
  Variant x = sa ? TextAsNumber(*sa, b.IfInteger() != nullptr) : a;
  Variant y = sb ? TextAsNumber(*sb, a.IfInteger() != nullptr) : b;
  if (x.IfInteger() && y.IfInteger()) return Variant(*x.IfInteger() + *y.IfInteger());
  return Variant(x.AsFloat() + y.AsFloat());
}

Variant Divide(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant();
  Variant x = a.IfString() ? TextAsNumber(*a.IfString(), false) : a;
  Variant y = b.IfString() ? TextAsNumber(*b.IfString(), false) : b;
  if (y.AsFloat() == 0) Fail("Divide by zero error encountered.");
  if (x.IfInteger() && y.IfInteger()) return Variant(*x.IfInteger() / *y.IfInteger());
  return Variant(x.AsFloat() / y.AsFloat());
}

Variant ToInteger(const Variant& v) {
  if (v.IsNull()) return v;
  if (v.IfInteger()) return v;
  if (const double* f = v.IfFloat()) {
    if (std::fabs(*f) >= 9.2e18) Fail("Arithmetic overflow error converting expression to data type int.");
    return Variant(static_cast<std::int64_t>(std::trunc(*f)));
  }
  const std::string text = v.Text();
  double value = 0;
  bool integral = false;
  std::int64_t whole = 0;
  if (!ParseDecimal(text, value, integral, whole) || !integral) {
    Fail("Conversion failed when converting the varchar value '" + text + "' to data type int.");
  }
  return Variant(whole);
}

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
  const double rounded = RoundHalfAway(value, scale);
  if (std::fabs(rounded) >= std::pow(10.0, precision - scale)) {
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

Variant ToDateTime(const Variant& v) {
  if (v.IsNull()) return v;
  const std::string* text = v.IfString();
  if (!text) Fail("Converting a number to a date-time value is not supported.");
  auto parsed = ParseDateTime(*text);
  if (!parsed) Fail("Conversion failed when converting date and/or time from character string.");
  return Variant(CanonicalDateTime(*parsed));
}

Variant ToText(const Variant& v, int length, bool fixed, int style, SourceKind kind, int scale) {
  if (v.IsNull()) return v;
  std::string text;
  bool wholeNumber = false;
  if (kind == SourceKind::kDateTime && v.IfString()) {
    auto parsed = ParseDateTime(*v.IfString());
    if (!parsed) Fail("Conversion failed when converting date and/or time from character string.");
    text = FormatDateTime(*parsed, style);
  } else if (kind == SourceKind::kNumeric && !v.IfString()) {
    text = FormatScaled(v.AsFloat(), scale);
  } else if (const std::int64_t* i = v.IfInteger()) {
    text = std::to_string(*i);
    wholeNumber = true;
  } else if (const double* f = v.IfFloat()) {
    text = kind == SourceKind::kFloat ? FloatText(*f) : vcl::FloatToStr(*f);
  } else {
    text = v.Text();
  }
  if (length > 0 && CharacterCount(text) > static_cast<std::size_t>(length)) {
    if (wholeNumber) {
      text = "*";  // as T-SQL answers a whole number that does not fit
    } else if (v.IfString() || kind == SourceKind::kDateTime) {
      text = CutCharacters(text, static_cast<std::size_t>(length));
    } else {
      Fail("Arithmetic overflow error converting numeric to data type varchar.");
    }
  }
  if (fixed) text = PadCharacters(std::move(text), static_cast<std::size_t>(length));
  return Variant(std::move(text));
}

Variant StoreText(const Variant& v, int length, bool fixed) {
  if (v.IsNull()) return v;
  std::string text;
  if (const std::int64_t* i = v.IfInteger()) {
    text = std::to_string(*i);
  } else if (const double* f = v.IfFloat()) {
    text = vcl::FloatToStr(*f);
  } else {
    text = v.Text();
  }
  if (length > 0 && CharacterCount(text) > static_cast<std::size_t>(length)) {
    std::string cut = CutCharacters(text, static_cast<std::size_t>(length));
    if (text.substr(cut.size()).find_first_not_of(' ') != std::string::npos) {
      Fail("String or binary data would be truncated.");
    }
    text = std::move(cut);
  }
  if (fixed) text = PadCharacters(std::move(text), static_cast<std::size_t>(length));
  return Variant(std::move(text));
}

Variant Substring(const Variant& s, const Variant& start, const Variant& length) {
  if (s.IsNull() || start.IsNull() || length.IsNull()) return Variant();
  const std::int64_t from = ToInteger(start).AsInteger();
  const std::int64_t count = ToInteger(length).AsInteger();
  if (count < 0) Fail("Invalid length parameter passed to the substring function.");
  const std::string text = s.Text();
  const std::int64_t first = std::max<std::int64_t>(from, 1);
  const std::int64_t last = from + count - 1;  // inclusive
  std::string out;
  std::int64_t position = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++position;
    if (position >= first && position <= last) out += text[i];
  }
  return Variant(std::move(out));
}

}  // namespace db::tsql::runtime

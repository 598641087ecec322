/*
 * Formats and parses date-times and converts a Variant to the type a caller asks for. Parse walks
 * the text with one position that ReadNumber and Expect advance, and gives a value only when the
 * whole text is used and the fields are in range. The Variant accessors try each held type in
 * turn, leaving text to StrToInt and StrToFloat, whose EConvertError passes through to the caller.
 */
#include "platform/vcl/Variant.h"

#include <cmath>
#include <cstdio>

#include "platform/vcl/SysUtils.h"

namespace vcl {

std::string TDateTime::ToIsoText() const {
  char buffer[40];
  if (millisecond != 0) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour, minute,
                  second, millisecond);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  }
  return buffer;
}

// Milliseconds count in the midnight test but are not printed, so 5 ms past midnight shows the
// date followed by "00:00:00".
std::string TDateTime::ToText() const {
  if (hour == 0 && minute == 0 && second == 0 && millisecond == 0) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buffer;
}

namespace {
// Needs exactly the given number of digits, so "2024-1-05" fails at the month. On failure pos and
// out stay untouched.
bool ReadNumber(std::string_view text, std::size_t& pos, std::size_t digits, int& out) {
  if (pos + digits > text.size()) return false;
  int value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += digits;
  out = value;
  return true;
}

// Moves on only when the character matches, which lets Parse use it both for required separators
// and to test for the optional seconds and fraction.
bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos < text.size() && text[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}
}  // namespace

std::optional<TDateTime> TDateTime::Parse(std::string_view text) {
  TDateTime t;
  std::size_t pos = 0;
  if (!ReadNumber(text, pos, 4, t.year) || !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, t.month) ||
      !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, t.day)) {
    return std::nullopt;
  }
  t.hour = t.minute = t.second = t.millisecond = 0;
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
    ++pos;
    if (!ReadNumber(text, pos, 2, t.hour) || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, t.minute)) {
      return std::nullopt;
    }
    if (Expect(text, pos, ':')) {
      if (!ReadNumber(text, pos, 2, t.second)) return std::nullopt;
      if (Expect(text, pos, '.')) {
        std::size_t start = pos;
        int fraction = 0;
        // Takes up to three digits and scales short fractions to milliseconds: ".5" reads 5 and is
        // multiplied twice to 500. Further digits are skipped without rounding, so ".1239" gives
        // 123.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3) {
          fraction = fraction * 10 + (text[pos] - '0');
          ++pos;
        }
        for (std::size_t n = pos - start; n < 3; ++n) fraction *= 10;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        t.millisecond = fraction;
      }
    }
  }
  if (pos != text.size()) return std::nullopt;
  // The time fields need no lower bound, because ReadNumber accepts digits alone and cannot
  // produce a negative number.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

TFieldType Variant::Type() const {
  // The case numbers follow the order of the alternatives in value_, so reordering or inserting
  // one there means changing them here. Index 0 is null and reports ftUnknown.
  switch (value_.index()) {
    case 1: return TFieldType::ftInteger;
    case 2: return TFieldType::ftFloat;
    case 3: return TFieldType::ftString;
    case 4: return TFieldType::ftDateTime;
    default: return TFieldType::ftUnknown;
  }
}

std::int64_t Variant::AsInteger() const {
  if (auto i = IfInteger()) return *i;
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The text "2.5" raises an error
  // instead, because StrToInt takes whole numbers only.
  if (auto f = IfFloat()) return static_cast<std::int64_t>(std::llround(*f));
  if (auto s = IfString()) return StrToInt(*s);
  if (IsNull()) return 0;
  throw EConvertError("a date-time value is not an integer");
}

double Variant::AsFloat() const {
  // Integers beyond 2^53 in magnitude may lose their lowest digits in a double.
  if (auto i = IfInteger()) return static_cast<double>(*i);
  if (auto f = IfFloat()) return *f;
  if (auto s = IfString()) return StrToFloat(*s);
  if (IsNull()) return 0;
  throw EConvertError("a date-time value is not a number");
}

std::string Variant::Text() const {
  if (auto i = IfInteger()) return std::to_string(*i);
  if (auto f = IfFloat()) return FloatToStr(*f);
  if (auto s = IfString()) return *s;
  if (auto d = IfDateTime()) return d->ToText();
  return {};
}

}  // namespace vcl

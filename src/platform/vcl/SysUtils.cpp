/*
 * Converts between text and numbers, reporting unusable text as EConvertError with the caller's
 * untrimmed input quoted. Both parsers go through Trim first, and StrToFloatDef wraps StrToFloat
 * to turn that error into a fallback value. The exception classes' destructors are defined here
 * too.
 */
#include "platform/vcl/SysUtils.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/text/NumberText.h"

namespace vcl {

Exception::~Exception() = default;
EConvertError::~EConvertError() = default;
EListError::~EListError() = default;
EOleError::~EOleError() = default;

// The casts matter where char is signed: UTF-8 bytes above 127 would be negative, compare as 32 or
// less and be trimmed away.
std::string Trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(begin, end - begin));
}

std::int64_t StrToInt(std::string_view text) {
  const std::string trimmed = Trim(text);
  std::string_view digits = trimmed;
  // std::from_chars accepts a leading minus but not a plus.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int64_t value = 0;
  const char* first = digits.data();
  const char* last = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  // An out-of-range number sets ec, while "12a" parses 12 and leaves ptr short of the end; both
  // are refused.
  if (digits.empty() || ec != std::errc() || ptr != last) {
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  }
  return value;
}

double StrToFloat(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  double value = 0;
  // These letters occur in hexadecimal, infinity and NaN spellings, which are refused even if
  // ParseDouble takes them.
  const bool hexOrSpecial = trimmed.find_first_of("xXnNiI") != std::string::npos;
  if (!ParseDouble(trimmed, value) || hexOrSpecial || !std::isfinite(value)) {
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  }
  return value;
}

double StrToFloatDef(std::string_view text, double fallback) {
  try {
    return StrToFloat(text);
  } catch (const EConvertError&) {
    return fallback;
  }
}

std::string FloatToStr(double value) {
  // Also catches negative zero, which would otherwise keep its sign.
  if (value == 0) return "0";
  std::string text = FormatDouble(value, 'G', 15);
  // "%G" writes "1E+20"; the runtime library writes "1E20" and "1E-5".
  if (auto e = text.find('E'); e != std::string::npos) {
    // "1E-05" splits into "1" and "-05"; the sign is set aside, leading zeros go but one digit
    // stays, giving "1E-5".
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    text = mantissa + "E" + (negative ? "-" : "") + exponent;
  }
  return text;
}

}  // namespace vcl

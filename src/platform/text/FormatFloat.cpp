/*
 * Formats doubles through display masks or money patterns and rounds them to decimal places.
 * Except for an empty mask, the work goes through RoundDigits, which yields decimal strings, so
 * sign, zero test and grouping follow the digits shown and not the binary value. A mask is split
 * at ';' into sections, each parsed into literal text and digit counts and then filled with
 * digits. Separators and currency layout come from one shared settings object that
 * SetFormatSettings replaces for later calls, without locking.
 */
#include "platform/text/FormatFloat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/text/NumberText.h"
#include "platform/text/Utf8.h"
#include "platform/vcl/SysUtils.h"

namespace vcl {

namespace {

TFormatSettings& Settings() {
  static TFormatSettings settings;
  return settings;
}

struct Digits {
  std::string integer;   // no leading zeros; "0" for zero
  std::string fraction;  // exactly `decimals` digits
  // Tells whether the rounded value shows as zero, which decides the mask section and drops a
  // minus sign: -0.004 at two places counts as zero.
  bool Zero() const { return integer == "0" && fraction.find_first_not_of('0') == std::string::npos; }
};

// |value| rounded half away from zero to `decimals` places, from its 15 significant digits.
Digits RoundDigits(double value, int decimals) {
  value = std::fabs(value);
  Digits d;
  // Non-finite values take the zero path because their text has no exponent for the parsing below.
  // `decimals` must not be negative, as it becomes an unsigned length.
  if (value == 0 || !std::isfinite(value)) {
    d.integer = "0";
    d.fraction.assign(static_cast<std::size_t>(decimals), '0');
    return d;
  }
  const std::string scientific = FormatDouble(value, 'e', 14);
  const char* buffer = scientific.c_str();
  std::string sig;
  sig += buffer[0];
  const char* p = buffer + 2;
  while (*p != 'e') sig += *p++;
  const int exponent = std::atoi(p + 1);
  std::string integer, fraction;
  if (exponent >= 0) {
    // The exponent places the decimal point among the 15 digits: 1234.5 has exponent 3, so four
    // digits go to the integer; 1e20 needs 21, so six zeros are appended.
    const auto intLen = static_cast<std::size_t>(exponent + 1);
    if (sig.size() <= intLen) {
      integer = sig + std::string(intLen - sig.size(), '0');
    } else {
      integer = sig.substr(0, intLen);
      fraction = sig.substr(intLen);
    }
  } else {
    integer = "0";
    // 0.05 has exponent -2, so one zero goes before its digits and the fraction starts "05".
    fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + sig;
  }
  const auto places = static_cast<std::size_t>(decimals);
  if (fraction.size() > places) {
    // Looking at one digit is enough for half away from zero. 2.675 reads as 2.67500000000000
    // here, so two places give 2.68 although the stored double lies slightly below the half.
    const bool up = fraction[places] >= '5';
    fraction.resize(places);
    if (up) {
      // Integer and fraction are joined so that a carry can cross the point: 9.995 at two places
      // gives "999", turns to "000", gains a leading 1 and splits into "10" and "00".
      std::string all = integer + fraction;
      int i = static_cast<int>(all.size()) - 1;
      while (i >= 0 && all[static_cast<std::size_t>(i)] == '9') all[static_cast<std::size_t>(i--)] = '0';
      if (i < 0) {
        all.insert(all.begin(), '1');
      } else {
        ++all[static_cast<std::size_t>(i)];
      }
      integer = all.substr(0, all.size() - places);
      fraction = all.substr(all.size() - places);
    }
  }
  fraction.resize(places, '0');
  const std::size_t nz = integer.find_first_not_of('0');
  integer = nz == std::string::npos ? "0" : integer.substr(nz);
  d.integer = integer;
  d.fraction = fraction;
  return d;
}

std::string Group(const std::string& integer, char separator) {
  std::string out;
  const std::size_t n = integer.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Counts from the right end: "1234567" gets a separator before indexes 1 and 4, giving
    // 1,234,567.
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += integer[i];
  }
  return out;
}

// Quotes stay in the sections because ParseSection needs them to tell literals from placeholders;
// a ';' inside quotes does not split. There is at least one section, even for an empty mask.
std::vector<std::string> SplitSections(std::string_view mask) {
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : mask) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

struct Section {
  std::string prefix, suffix;
  bool hasNumber = false;
  bool grouping = false;
  int minInteger = 0;
  int minDecimals = 0;
  int maxDecimals = 0;
};

Section ParseSection(const std::string& text) {
  Section s;
  // The first literal or quote after the number sets `done`; from then on even '0' and '#' are
  // plain suffix text, so "0.00 (0)" ends in " (0)".
  bool inNumber = false, afterPoint = false, done = false;
  char quote = 0;
  for (char c : text) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        (inNumber || done ? s.suffix : s.prefix) += c;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      if (inNumber) done = true, inNumber = false;
      continue;
    }
    const bool placeholder = c == '0' || c == '#' || c == '.' || c == ',';
    if (placeholder && !done) {
      inNumber = true;
      s.hasNumber = true;
      if (c == ',') {
        s.grouping = true;
      } else if (c == '.') {
        afterPoint = true;
      } else if (afterPoint) {
        ++s.maxDecimals;
        // A '0' makes all decimals up to it mandatory: "0.0#" needs one and allows two, "0.#0"
        // needs both. Before the point, digits count from the first '0' on, so "#,##0" needs one.
        if (c == '0') s.minDecimals = s.maxDecimals;
      } else if (c == '0' || s.minInteger > 0) {
        ++s.minInteger;
      }
      continue;
    }
    if (inNumber) {
      done = true;
      inNumber = false;
    }
    (done ? s.suffix : s.prefix) += c;
  }
  return s;
}

std::string FormatSection(const Section& s, const Digits& d) {
  if (!s.hasNumber) return s.prefix + s.suffix;
  std::string integer = d.integer;
  // A zero integer part shows only as far as the mask demands: 0.5 gives ".5" with "#.##" and
  // "0.5" with "0.##".
  if (integer == "0") integer.clear();
  if (static_cast<int>(integer.size()) < s.minInteger) {
    integer.insert(0, static_cast<std::size_t>(s.minInteger) - integer.size(), '0');
  }
  // Grouping comes after the zero padding so that padded digits are grouped too: 12 with "0,000"
  // gives "0,012".
  if (s.grouping) integer = Group(integer, FormatSettings().thousandSeparator);
  std::string fraction = d.fraction;
  while (static_cast<int>(fraction.size()) > s.minDecimals && !fraction.empty() && fraction.back() == '0') {
    fraction.pop_back();
  }
  std::string out = s.prefix + integer;
  if (!fraction.empty()) out += FormatSettings().decimalSeparator + fraction;
  return out + s.suffix;
}

}  // namespace

const TFormatSettings& FormatSettings() { return Settings(); }
void SetFormatSettings(const TFormatSettings& settings) { Settings() = settings; }

std::string FormatFloat(std::string_view mask, double value) {
  if (mask.empty()) return FloatToStr(value);
  const std::vector<std::string> sections = SplitSections(mask);
  const Section first = ParseSection(sections[0]);
  // The first section's decimals decide whether the value counts as zero, before its sign is
  // looked at; -0.004 with "0.00;(0.00)" therefore shows "0.00". The negative section then rounds
  // the original value again to its own decimals.
  const Digits rounded = RoundDigits(value, first.maxDecimals);
  if (rounded.Zero()) {
    if (sections.size() >= 3 && !sections[2].empty()) {
      const Section zero = ParseSection(sections[2]);
      return FormatSection(zero, RoundDigits(0, zero.maxDecimals));
    }
    return FormatSection(first, rounded);
  }
  if (value < 0) {
    if (sections.size() >= 2 && !sections[1].empty()) {
      const Section negative = ParseSection(sections[1]);
      return FormatSection(negative, RoundDigits(value, negative.maxDecimals));
    }
    return "-" + FormatSection(first, rounded);
  }
  return FormatSection(first, rounded);
}

std::string FormatMaskText(std::string_view mask, std::string_view text) {
  // Blank text and text that is not a number come back unchanged, so a cell can hold free text
  // under a numeric mask.
  if (Trim(text).empty()) return std::string(text);
  try {
    return FormatFloat(mask, StrToFloat(text));
  } catch (const EConvertError&) {
    return std::string(text);
  }
}

std::string CurrencyText(double value, int decimals) {
  const TFormatSettings& fs = FormatSettings();
  const Digits d = RoundDigits(value, decimals);
  std::string number = Group(d.integer, fs.thousandSeparator);
  if (decimals > 0) number += fs.decimalSeparator + d.fraction;
  // In these patterns '$' stands for the currency string and '1' for the grouped number without
  // its sign. The settings pick the entry, and the modulo keeps the index inside the table.
  static const char* const kPositive[] = {"$1", "1$", "$ 1", "1 $"};
  static const char* const kNegative[] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-",
                                          "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
  const bool negative = value < 0 && !d.Zero();
  const char* pattern = negative ? kNegative[static_cast<unsigned>(fs.negCurrFormat) % 16]
                                 : kPositive[static_cast<unsigned>(fs.currencyFormat) % 4];
  std::string out;
  for (const char* c = pattern; *c != 0; ++c) {
    if (*c == '$') {
      out += fs.currencyString;
    } else if (*c == '1') {
      out += number;
    } else {
      out += *c;
    }
  }
  return out;
}

std::string FormatMoney(std::string_view format, double value) {
  auto bad = [&]() { return EConvertError("format '" + std::string(format) + "' is not a money format"); };
  if (format.size() < 2 || format.front() != '%' || (format.back() != 'M' && format.back() != 'm')) throw bad();
  // What remains is an optional '-', a width and an optional '.' with a precision. Without the '.'
  // the settings' currency decimals apply.
  std::string_view body = format.substr(1, format.size() - 2);
  bool left = false;
  if (!body.empty() && body.front() == '-') {
    left = true;
    body.remove_prefix(1);
  }
  int width = 0;
  int precision = FormatSettings().currencyDecimals;
  std::size_t i = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') width = width * 10 + (body[i++] - '0');
  if (i < body.size() && body[i] == '.') {
    ++i;
    if (i >= body.size()) throw bad();
    precision = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') precision = precision * 10 + (body[i++] - '0');
  }
  if (i != body.size() || precision > 18) throw bad();
  std::string text = CurrencyText(value, precision);
  // Width counts characters, not bytes: "￥5.50" is 5 characters in 7 bytes, so width 10 adds five
  // spaces.
  const std::size_t length = Utf8Length(text);
  if (static_cast<std::size_t>(width) > length) {
    const std::string pad(static_cast<std::size_t>(width) - length, ' ');
    text = left ? text + pad : pad + text;
  }
  return text;
}

double RoundDecimals(double value, int decimals) {
  // Returned early because RoundDigits would turn infinities and NaN into zero.
  if (!std::isfinite(value)) return value;
  const Digits d = RoundDigits(value, decimals);
  // Built with '.' whatever the settings say, since from_chars reads no other separator. Going
  // through text gives the double nearest to the rounded decimal: 1.005 at two places becomes
  // 1.01.
  const std::string text = d.fraction.empty() ? d.integer : d.integer + "." + d.fraction;
  double rounded = 0;
  std::from_chars(text.data(), text.data() + text.size(), rounded);
  return value < 0 && !d.Zero() ? -rounded : rounded;
}

}  // namespace vcl

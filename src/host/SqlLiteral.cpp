/*
 * Turns values into pieces of SQL text: QuotedStr wraps what EscapeQuotes has doubled, while
 * SqlInteger accepts only an optional sign followed by digits.
 */
#include "host/SqlLiteral.h"

#include "platform/vcl/SysUtils.h"

namespace host {

std::string EscapeQuotes(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  for (char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

std::string QuotedStr(std::string_view value) { return "'" + EscapeQuotes(value) + "'"; }

std::string SqlInteger(std::string_view value) {
  const std::string trimmed = vcl::Trim(value);
  std::size_t i = (!trimmed.empty() && (trimmed[0] == '-' || trimmed[0] == '+')) ? 1 : 0;
  // Catches an empty or blank value as well as a lone sign.
  if (i == trimmed.size()) throw vcl::EConvertError("'" + std::string(value) + "' is not a valid integer value");
  for (std::size_t k = i; k < trimmed.size(); ++k) {
    if (trimmed[k] < '0' || trimmed[k] > '9') {
      throw vcl::EConvertError("'" + std::string(value) + "' is not a valid integer value");
    }
  }
  // A leading plus is dropped, so " +42 " gives 42; a minus stays.
  return trimmed[0] == '+' ? trimmed.substr(1) : trimmed;
}

}  // namespace host

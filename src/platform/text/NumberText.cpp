/*
 * Converts through from_chars and to_chars, which ignore the process locale; bad input text gives
 * false, while bad format arguments throw.
 */
#include "platform/text/NumberText.h"

#include <cctype>
#include <charconv>
#include <stdexcept>
#include <system_error>

namespace vcl {

bool ParseDouble(std::string_view text, double& value) {
  // from_chars takes no "+"; strtod did, and typed amounts may carry one.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Checking end refuses trailing text such as "12abc"; value is left untouched on every failure.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

// The precision counts decimals for e and f but significant digits for g and G: 1234.5 gives
// "1234.5" with f and 1, "1.23e+03" with g and 3.
std::string FormatDouble(double value, char conversion, int precision) {
  std::chars_format format = std::chars_format::general;
  switch (conversion) {
    case 'e':
      format = std::chars_format::scientific;
      break;
    case 'f':
      format = std::chars_format::fixed;
      break;
    case 'g':
    case 'G':
      break;
    default:
      throw std::invalid_argument(std::string("no number conversion ") + conversion);
  }
  char buffer[512];  // the longest fixed double (1.8e308) with up to 190 decimals
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  if (error != std::errc()) throw std::length_error("number text too long");
  std::string text(buffer, end);
  if (conversion == 'G') {
    // Turns the exponent's e into E, as in "1E+20".
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

}  // namespace vcl

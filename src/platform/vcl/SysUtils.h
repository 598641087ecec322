#pragma once
// The error classes and conversions of the runtime library, as the module's code expects them.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vcl {

/// Base of every error the component model and the module raise; the message is UTF-8.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  ~Exception() override;
};

/// A text that is not a number where one was expected.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
  ~EConvertError() override;
};

/// An index outside a list.
class EListError : public Exception {
 public:
  using Exception::Exception;
  ~EListError() override;
};

/// A failure reported by an automation object or while creating one.
class EOleError : public Exception {
 public:
  using Exception::Exception;
  ~EOleError() override;
};

/// Whole number from text; blanks around it allowed, anything else raises EConvertError.
std::int64_t StrToInt(std::string_view text);
/// Decimal number from text; blanks around it allowed, anything else raises EConvertError.
double StrToFloat(std::string_view text);
/// Like StrToFloat, but a text that is not a number gives the fallback.
double StrToFloatDef(std::string_view text, double fallback);
/// Shortest text that reads back as the same double (15 significant digits), "12.5", "100", "0".
std::string FloatToStr(double value);
/// Trim: without leading and trailing characters of code 32 or less.
std::string Trim(std::string_view text);

}  // namespace vcl

#pragma once
// Number <-> text in the fixed forms the system's texts use ("." as decimal point), whatever the
// process locale is: a host that sets LC_NUMERIC (Qt does) must not turn "31.3" into "31,3".
#include <string>
#include <string_view>

namespace vcl {

/// The whole text as a decimal number ("12.5", "-3", ".5", "+1e3"); false when it is not one, or out of
/// range.
bool ParseDouble(std::string_view text, double& value);

/// printf's "%.<precision><conversion>" of a double for the conversions e, f, g and G, in the C locale.
std::string FormatDouble(double value, char conversion, int precision);

}  // namespace vcl

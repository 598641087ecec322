#pragma once
// Every value enters SQL text through these helpers, so that no value can change what a
// statement does.
#include <string>
#include <string_view>

namespace host {

/// The value between single quotes, each embedded quote doubled: O'Neil -> 'O''Neil'.
std::string QuotedStr(std::string_view value);
/// The value with each single quote doubled, for callers that write the quotes themselves.
std::string EscapeQuotes(std::string_view value);
/// A whole number that the statement carries bare; raises vcl::EConvertError for anything else
/// (blanks around it are dropped, a sign is allowed).
std::string SqlInteger(std::string_view value);

}  // namespace host

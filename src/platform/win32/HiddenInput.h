#pragma once
// A password typed at the terminal, not echoed.
#include <optional>
#include <string>

namespace win32 {

/// Shows the prompt on standard error and reads one line of standard input, with echo off when it
/// is a terminal; nullopt at end of input.
std::optional<std::string> ReadHiddenLine(const std::string& prompt);

}  // namespace win32

#pragma once
// Runs another program (found on PATH) with its arguments, no shell in between, and waits for it.
#include <string>
#include <vector>

namespace win32 {

/// The program's exit status (arguments[0] is the program); raises vcl::Exception when it cannot
/// be started or does not end normally.
int RunProgram(const std::vector<std::string>& arguments);

}  // namespace win32

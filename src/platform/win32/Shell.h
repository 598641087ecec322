#pragma once
// The desktop shell's "open" of a file, a folder or an address.
#include <cstdint>
#include <string_view>

namespace win32 {

/// Asks the shell to open the file with the parameters, hidden, owned by the native window
/// `ownerWindow` (0 for none). Returns at once; the outcome is not reported. The file and the
/// parameters reach the opener as they are: no shell ever reads them.
void ShellOpen(std::string_view file, std::string_view parameters, std::uintptr_t ownerWindow);

}  // namespace win32

#pragma once
// UTF-8 <-> UTF-16 for the Windows sides of the system calls (the wide Win32 functions).
#ifdef _WIN32
#include <string>
#include <string_view>

namespace win32 {

/// The UTF-16 form of UTF-8 text; raises vcl::EConvertError for bytes that are not UTF-8.
std::wstring ToUtf16(std::string_view text);
/// The UTF-8 form of UTF-16 text (unpaired surrogates become U+FFFD).
std::string FromUtf16(std::wstring_view text);

}  // namespace win32
#endif

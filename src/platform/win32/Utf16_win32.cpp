/*
 * Converts in two passes, the first asking for the size and the second filling a string of exactly
 * that size.
 */
#include "platform/win32/Utf16.h"

#include <windows.h>

#include "platform/vcl/SysUtils.h"

namespace win32 {

std::wstring ToUtf16(std::string_view text) {
  // The system call rejects a length of 0, which would otherwise be reported as invalid text.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (needed <= 0) throw vcl::EConvertError("text is not valid UTF-8");
  // No room for a terminator is needed, because the input length is passed explicitly: the two
  // bytes of "é" give one unit.
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), needed);
  return wide;
}

std::string FromUtf16(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), needed, nullptr, nullptr);
  return out;
}

}  // namespace win32

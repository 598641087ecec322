/*
 * Converts the file and parameters to UTF-16 and passes them to ShellExecuteW, ignoring its
 * result; text that is not UTF-8 raises before the shell is asked.
 */
#include "platform/win32/Shell.h"

#include <string>

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include "platform/win32/Utf16.h"

namespace win32 {

void ShellOpen(std::string_view file, std::string_view parameters, std::uintptr_t ownerWindow) {
  const std::wstring wideFile = ToUtf16(file);
  const std::wstring wideParameters = ToUtf16(parameters);
  ::ShellExecuteW(reinterpret_cast<HWND>(ownerWindow), L"open", wideFile.c_str(),
                  wideParameters.empty() ? nullptr : wideParameters.c_str(), nullptr, SW_HIDE);
}

}  // namespace win32

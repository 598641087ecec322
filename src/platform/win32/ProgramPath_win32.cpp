/*
 * Asks Windows for the executable's full path, growing the buffer until it fits, and cuts off the
 * file name to get the directory that file names are joined to.
 */
#include <string>
#include <vector>

#include <windows.h>

#include "platform/vcl/SysUtils.h"
#include "platform/win32/ProgramPath.h"
#include "platform/win32/Utf16.h"

namespace win32 {

std::string ProgramDirectory() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) throw vcl::Exception("无法确定程序所在目录");
    // A truncated path returns the buffer's size, so only a smaller length is complete. Otherwise
    // the room doubles, from 260 to 520 and so on.
    if (length < buffer.size()) {
      const std::wstring_view path(buffer.data(), length);
      const auto slash = path.find_last_of(L"\\/");
      if (slash == std::wstring_view::npos) return ".";
      return FromUtf16(path.substr(0, slash));
    }
    buffer.resize(buffer.size() * 2);  // a long path: try again with more room
  }
}

std::string PathBesideProgram(std::string_view fileName) {
  return ProgramDirectory() + "\\" + std::string(fileName);
}

}  // namespace win32

#include <string>
#include <vector>

#include <windows.h>

#include "platform/vcl/SysUtils.h"
#include "platform/win32/ProgramPath.h"

namespace win32 {

namespace {
std::string ToUtf8(const wchar_t* text, int length) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
  return out;
}
}  // namespace

std::string ProgramDirectory() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) throw vcl::Exception("无法确定程序所在目录");
    if (length < buffer.size()) {
      std::wstring path(buffer.data(), length);
      const auto slash = path.find_last_of(L"\\/");
      if (slash == std::wstring::npos) return ".";
      return ToUtf8(path.data(), static_cast<int>(slash));
    }
    buffer.resize(buffer.size() * 2);  // a long path: try again with more room
  }
}

std::string PathBesideProgram(std::string_view fileName) {
  return ProgramDirectory() + "\\" + std::string(fileName);
}

}  // namespace win32

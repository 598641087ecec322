/*
 * Loads a DLL and frees it with the object; the constructor throws when no handle was obtained, so
 * Symbol can rely on one.
 */
#include <windows.h>

#include "desktop/SharedLibrary.h"
#include "platform/vcl/SysUtils.h"

namespace desktop {

SharedLibrary::SharedLibrary(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) throw vcl::Exception("module library not found: " + file.string());
  // The wide variant matches the path's native wchar_t form, so names outside the ANSI code page
  // work.
  handle_ = LoadLibraryW(file.c_str());
  if (handle_ == nullptr) {
    throw vcl::Exception("cannot load module library " + file.string() + ": error " +
                         std::to_string(GetLastError()));
  }
}

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* SharedLibrary::Symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

std::string SharedLibrary::FileName(const std::string& base) { return base + ".dll"; }

}  // namespace desktop

/*
 * Loads a DLL, looks up its exports and frees it, and supplies the program's folder and code page
 * 936 text. A LoadedDll owns its handle from construction until Unload or destruction, whichever
 * comes first, and addresses obtained from it must not be called afterwards. The text conversion
 * runs twice, first to learn the size and then to fill the string.
 */
#include "modulehost/WindowsSide.h"

#include <windows.h>

namespace modulehost {

namespace {
// GetProcAddress gives a function pointer type; the probe takes plain addresses.
const void* Address(FARPROC proc) { return reinterpret_cast<const void*>(proc); }
}  // namespace

LoadedDll::LoadedDll(const std::filesystem::path& path) : handle_(LoadLibraryW(path.c_str())) {}

LoadedDll::~LoadedDll() { Unload(); }

const void* LoadedDll::ByName(const std::string& name) const {
  return Address(GetProcAddress(static_cast<HMODULE>(handle_), name.c_str()));
}

const void* LoadedDll::ByOrdinal(unsigned ordinal) const {
  return Address(GetProcAddress(static_cast<HMODULE>(handle_), MAKEINTRESOURCEA(ordinal)));
}

bool LoadedDll::Unload() {
  if (handle_ == nullptr) return false;
  const bool freed = FreeLibrary(static_cast<HMODULE>(handle_)) != 0;
  // Cleared even when FreeLibrary fails, so the destructor's own Unload returns early and the
  // library is not released twice.
  handle_ = nullptr;
  return freed;
}

std::filesystem::path ProgramDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  buffer.resize(length);
  return std::filesystem::path(buffer).parent_path();
}

std::string ToCodePage936(const std::wstring& text) {
  const int size = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(936, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string out(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(936, 0, text.data(), size, out.data(), needed, nullptr, nullptr);
  return out;
}

}  // namespace modulehost

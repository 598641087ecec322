#pragma once
// The few Windows calls the test host makes, behind plain declarations: windows.h stays out of the
// files that see the component model (its macros would rewrite names such as VK_RETURN and RGB).
#include <filesystem>
#include <string>

namespace modulehost {

/// A loaded DLL; its exports as untyped addresses, null when absent.
class LoadedDll {
 public:
  /// LoadLibrary of the full path; Loaded() tells whether it worked.
  explicit LoadedDll(const std::filesystem::path& path);
  ~LoadedDll();
  LoadedDll(const LoadedDll&) = delete;
  LoadedDll& operator=(const LoadedDll&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  const void* ByName(const std::string& name) const;
  const void* ByOrdinal(unsigned ordinal) const;
  /// FreeLibrary; true when the system accepted it.
  bool Unload();

 private:
  void* handle_;
};

/// The folder of the running executable.
std::filesystem::path ProgramDirectory();
/// UTF-16 text in code page 936, by the system's own conversion.
std::string ToCodePage936(const std::wstring& text);

}  // namespace modulehost

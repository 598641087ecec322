#pragma once
// A dynamic library opened by path: the only place the desktop program calls the system loader.
#include <filesystem>
#include <string>

namespace desktop {

class SharedLibrary {
 public:
  /// Opens the library and resolves all its symbols now; raises vcl::Exception with the
  /// system's reason when the file is missing or cannot be loaded.
  explicit SharedLibrary(const std::filesystem::path& file);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  /// The address of an exported symbol, nullptr when the library does not export it.
  void* Symbol(const char* name) const;

  /// The file name a library called `base` has on this system ("libbase.so", "base.dll").
  static std::string FileName(const std::string& base);

 private:
  void* handle_ = nullptr;
};

}  // namespace desktop

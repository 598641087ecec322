#pragma once
// The module library as the host uses it: loaded from beside the executable, its four exports
// resolved by name, its window created on first use and freed at the end.
#include <filesystem>
#include <memory>

#include "desktop/ModuleInfo.h"
#include "desktop/SharedLibrary.h"
#include "module/ModuleExports.h"

namespace desktop {

/// The module library's file beside the executable ("libQuelvar.so", "Quelvar.dll").
std::filesystem::path ModuleLibraryBeside(const std::filesystem::path& executableDir);

class ModuleHost {
 public:
  /// Loads the library and resolves GetModuleInfo, RefreshModule, FreeModule and CreateModule;
  /// raises vcl::Exception naming the file and what is wrong with it.
  explicit ModuleHost(const std::filesystem::path& library);
  /// Frees the window if there is one, then unloads the library.
  ~ModuleHost();
  ModuleHost(const ModuleHost&) = delete;
  ModuleHost& operator=(const ModuleHost&) = delete;

  /// The module information, converted from GBK and parsed; raises vcl::Exception on a failure status.
  ModuleInfo Info();
  /// The module's window, created by CreateModule on the first call; raises vcl::Exception when
  /// the module reports a failure.
  vcl::TForm* Window();
  bool HasWindow() const { return window_ != nullptr; }
  /// FreeModule for the window, if there is one.
  void FreeWindow();

 private:
  std::unique_ptr<SharedLibrary> library_;
  std::filesystem::path file_;
  module::GetModuleInfoFn getModuleInfo_ = nullptr;
  module::RefreshModuleFn refreshModule_ = nullptr;
  module::FreeModuleFn freeModule_ = nullptr;
  module::CreateModuleFn createModule_ = nullptr;
  vcl::TForm* window_ = nullptr;
};

}  // namespace desktop

/*
 * Loads a module library and reaches it through exports looked up by name. The constructor
 * resolves all of them, so a library lacking one fails there, before any call into it. Window
 * creates the form once and hands out the same pointer until FreeWindow clears it.
 */
#include "desktop/ModuleHost.h"

#include <array>

#include "platform/text/Gbk.h"
#include "platform/vcl/SysUtils.h"

namespace desktop {
namespace {

template <class Fn>
Fn Resolve(const SharedLibrary& library, const char* name, const std::filesystem::path& file) {
  // The cast below is unchecked: Fn has to match the export's real signature and calling
  // convention.
  void* address = library.Symbol(name);
  if (address == nullptr) {
    throw vcl::Exception("module library " + file.string() + " does not export " + name + ": it is not a module");
  }
  return reinterpret_cast<Fn>(address);
}

}  // namespace

std::filesystem::path ModuleLibraryBeside(const std::filesystem::path& executableDir) {
  return executableDir / SharedLibrary::FileName("Quelvar");
}

ModuleHost::ModuleHost(const std::filesystem::path& library)
    : library_(std::make_unique<SharedLibrary>(library)), file_(library) {
  getModuleInfo_ = Resolve<module::GetModuleInfoFn>(*library_, "GetModuleInfo", file_);
  refreshModule_ = Resolve<module::RefreshModuleFn>(*library_, "RefreshModule", file_);
  freeModule_ = Resolve<module::FreeModuleFn>(*library_, "FreeModule", file_);
  createModule_ = Resolve<module::CreateModuleFn>(*library_, "CreateModule", file_);
}

ModuleHost::~ModuleHost() {
  // An exception leaving a destructor would end the program. The window goes first, while library_
  // still holds its code loaded.
  try {
    FreeWindow();
  } catch (...) {
    // Nothing more can be done for a window the module cannot free at the end.
  }
}

ModuleInfo ModuleHost::Info() {
  // The module writes 60 bytes; the rest of the buffer stays zero so the text always ends.
  std::array<char, 256> buffer{};
  char* cell = buffer.data();
  if (getModuleInfo_(0, &cell) != 0) throw vcl::Exception("GetModuleInfo of " + file_.string() + " failed");
  // Ends the text even if the module filled the whole buffer.
  buffer.back() = '\0';
  std::string text;
  try {
    text = vcl::GbkToUtf8(buffer.data());
  } catch (const vcl::EConvertError&) {
    throw vcl::Exception("module information of " + file_.string() + " is not GBK text");
  }
  return ParseModuleInfo(text);
}

vcl::TForm* ModuleHost::Window() {
  if (window_ != nullptr) return window_;
  vcl::TForm* window = nullptr;
  // Starts as a failure, so a module that returns 0 without setting the result is still refused.
  std::int32_t result = -1;
  const std::int32_t status = createModule_(&window, 0, 0, 0, 0, 0, &result);
  if (status != 0 || result != 0 || window == nullptr) {
    throw vcl::Exception("CreateModule of " + file_.string() + " failed (status " + std::to_string(status) + ")");
  }
  // Set only after the checks, so a failed creation leaves it null and the next call tries again.
  window_ = window;
  return window_;
}

void ModuleHost::FreeWindow() {
  if (window_ == nullptr) return;
  vcl::TForm* cell = window_;
  // Cleared before the call: if FreeModule fails and this raises, the destructor does not free the
  // same window again.
  window_ = nullptr;
  if (freeModule_(&cell) != 0) throw vcl::Exception("FreeModule of " + file_.string() + " failed");
}

}  // namespace desktop

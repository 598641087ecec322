/*
 * Loads a library through dlopen; the constructor either leaves a valid handle or throws, and the
 * destructor closes it.
 */
#include <dlfcn.h>

#include "desktop/SharedLibrary.h"
#include "platform/vcl/SysUtils.h"

namespace desktop {

SharedLibrary::SharedLibrary(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) throw vcl::Exception("module library not found: " + file.string());
  // RTLD_NOW makes a missing function fail here, not at its first call; RTLD_LOCAL keeps the
  // symbols from libraries loaded later.
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    throw vcl::Exception("cannot load module library " + file.string() + ": " +
                         (reason != nullptr ? reason : "unknown reason"));
  }
}

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* name) const {
  dlerror();
  return dlsym(handle_, name);
}

std::string SharedLibrary::FileName(const std::string& base) { return "lib" + base + ".so"; }

}  // namespace desktop

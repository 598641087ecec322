#include "desktop/DataDirectory.h"

#include <cstdlib>

#include "platform/vcl/SysUtils.h"

namespace desktop {
namespace {

std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::filesystem::path DataDirectory(const std::optional<std::string>& xdgDataHome,
                                    const std::optional<std::string>& home) {
  // The XDG rule: a relative XDG_DATA_HOME is invalid and is ignored.
  if (xdgDataHome && !xdgDataHome->empty() && std::filesystem::path(*xdgDataHome).is_absolute()) {
    return std::filesystem::path(*xdgDataHome) / "quelvar";
  }
  if (home && !home->empty()) return std::filesystem::path(*home) / ".local" / "share" / "quelvar";
  throw vcl::Exception("no data directory: neither XDG_DATA_HOME nor HOME is set");
}

std::filesystem::path DataDirectoryFromEnvironment() {
  return DataDirectory(Env("XDG_DATA_HOME"), Env("HOME"));
}

}  // namespace desktop

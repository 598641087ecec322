/*
 * Finds the program's directory by reading the /proc/self/exe link and cutting off the last path
 * part, then joins file names to it.
 */
#include <cerrno>
#include <system_error>

#include <limits.h>
#include <unistd.h>

#include "platform/vcl/SysUtils.h"
#include "platform/win32/ProgramPath.h"

namespace win32 {

std::string ProgramDirectory() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink does not report truncation, so a completely filled buffer counts as failure.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
    throw vcl::Exception("无法确定程序所在目录: " + std::generic_category().message(errno));
  }
  std::string path(buffer, static_cast<std::size_t>(length));
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/opt/q/app" gives "/opt/q"; "/app" must give "/", not an empty string.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string PathBesideProgram(std::string_view fileName) {
  std::string directory = ProgramDirectory();
  // Only the root already ends in a slash.
  if (directory.back() != '/') directory += '/';
  return directory + std::string(fileName);
}

}  // namespace win32

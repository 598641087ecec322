/*
 * Creates, restricts and renames files with POSIX calls, passing the permission bits at creation
 * so that a new file is never briefly open to others. A name that already exists is an expected
 * outcome and returns false where the caller can act on it. Other failures are raised as
 * vcl::Exception.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/vcl/SysUtils.h"
#include "platform/win32/OwnerFiles.h"

namespace win32 {
namespace {

// Reads errno, so call it straight after the failing call, before anything else can change it.
[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw vcl::Exception(what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

void MakeOwnerOnlyDirectory(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) throw vcl::Exception("cannot create the folder " + path + ": " + error.message());
  if (::chmod(path.c_str(), S_IRWXU) != 0) Fail("cannot restrict the folder", path);
}

bool CreateOwnerOnlyFile(const std::string& path) {
  // O_EXCL makes the existence test and the creation one step, so two callers cannot both get true
  // for one path.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    Fail("cannot create", path);
  }
  ::close(fd);
  return true;
}

std::string CreateUniqueOwnerOnlyFile(const std::string& prefix) {
  std::string path = prefix + "XXXXXX";
  // The six X are overwritten in place, so path holds the real name afterwards.
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) Fail("cannot create a file named", prefix + "...");
  ::close(fd);
  return path;
}

void RestrictToOwner(const std::string& path) {
  if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0) Fail("cannot restrict", path);
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  // These two codes mean that the file system or the kernel lacks the flag, which leads to the
  // link below; other errors are final.
  if (errno != EINVAL && errno != ENOSYS) Fail("cannot rename " + from + " to", to);
  // A file system without the no-replace rename: a hard link is just as atomic about an existing name.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    Fail("cannot link " + from + " to", to);
  }
  ::unlink(from.c_str());
  return true;
}

}  // namespace win32

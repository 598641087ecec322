// Processes from /proc: the executable is the target of /proc/<pid>/exe, the same full path for
// every process started from one file. Kernel threads and zombies have none and are left out, as
// are processes of other users whose link this user may not read (they could not be ended either).
#include <cerrno>
#include <csignal>
#include <string_view>

#include <dirent.h>
#include <limits.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/win32/Processes.h"

namespace win32 {

namespace {

std::optional<std::int64_t> ProcessIdOf(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::int64_t id = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  return id;
}

std::optional<std::string> ExecutableOf(std::int64_t id) {
  const std::string link = "/proc/" + std::to_string(id) + "/exe";
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return std::nullopt;
  std::string path(buffer, static_cast<std::size_t>(length));
  // A file replaced or removed since the start still names the process that runs it.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return path;
}

}  // namespace

std::optional<std::vector<ProcessEntry>> ProcessSnapshot() {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return std::nullopt;
  std::vector<ProcessEntry> entries;
  while (const dirent* entry = ::readdir(proc)) {
    const auto id = ProcessIdOf(entry->d_name);
    if (!id) continue;
    auto path = ExecutableOf(*id);
    if (!path) continue;
    const auto slash = path->rfind('/');
    std::string fileName = slash == std::string::npos ? *path : path->substr(slash + 1);
    entries.push_back({*id, std::move(*path), std::move(fileName)});
  }
  ::closedir(proc);
  return entries;
}

bool TerminateProcessById(std::int64_t id) {
  if (id <= 0) return false;  // 0 and negative numbers name process groups, never one process
  return ::kill(static_cast<pid_t>(id), SIGKILL) == 0;
}

}  // namespace win32

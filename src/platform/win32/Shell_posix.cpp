// The shell's "open" is xdg-open, started directly with an argument vector (never through sh), so
// ";", "$(...)" or blanks in a name are just characters of that name. The parameters, when there
// are any, follow as one more argument.
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "platform/win32/Shell.h"

extern char** environ;

namespace win32 {

void ShellOpen(std::string_view file, std::string_view parameters, std::uintptr_t /*ownerWindow*/) {
  std::vector<std::string> arguments{"xdg-open", std::string(file)};
  if (!parameters.empty()) arguments.emplace_back(parameters);
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  if (::posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return;
  // Reaped in the background, so no finished opener stays behind as a zombie and the caller
  // never waits for the application the opener starts.
  std::thread([child] {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace win32

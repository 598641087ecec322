/*
 * Starts the program with the caller's environment and blocks until it has ended; a failed start,
 * a failed wait and an end by signal become exceptions, while a non-zero exit status is simply
 * returned.
 */
#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

#include "platform/vcl/SysUtils.h"
#include "platform/win32/RunProgram.h"

extern char** environ;

namespace win32 {

int RunProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw vcl::Exception("no program to run");
  std::vector<char*> argv;
  // Borrows the strings of `arguments`, which stay unchanged until the spawn call returns.
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int error = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
  if (error != 0) throw vcl::Exception("cannot run " + arguments[0] + ": " + std::strerror(error));
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    // A signal that interrupts the wait is no failure: the child is still there to be waited for.
    if (errno != EINTR) throw vcl::Exception("lost " + arguments[0] + ": " + std::strerror(errno));
  }
  if (!WIFEXITED(status)) throw vcl::Exception(arguments[0] + " did not end normally");
  return WEXITSTATUS(status);
}

}  // namespace win32

/*
 * Runs the program through the C runtime's waiting spawn call, which searches PATH and returns the
 * exit status.
 */
#include <process.h>

#include "platform/vcl/SysUtils.h"
#include "platform/win32/RunProgram.h"

namespace win32 {

int RunProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw vcl::Exception("no program to run");
  std::vector<const char*> argv;
  for (const auto& a : arguments) argv.push_back(a.c_str());
  // The null pointer marks the end of the argument list.
  argv.push_back(nullptr);
  const intptr_t status = ::_spawnvp(_P_WAIT, argv[0], argv.data());
  if (status < 0) throw vcl::Exception("cannot run " + arguments[0]);
  return static_cast<int>(status);
}

}  // namespace win32

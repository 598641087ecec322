#pragma once
// Where the running program lives: configuration files sit beside the host's executable.
#include <string>
#include <string_view>

namespace win32 {

/// The directory of the running program's executable (UTF-8, no trailing separator), whatever the
/// current directory is; raises vcl::Exception when the system cannot tell.
std::string ProgramDirectory();
/// The full name of a file in ProgramDirectory().
std::string PathBesideProgram(std::string_view fileName);

}  // namespace win32

#pragma once
// POSIX side of HKEY_CURRENT_USER\Software\ODBC\ODBC.INI: each subkey is a section of the user's
// unixODBC data source file, read and written through the ODBC installer library, so odbcinst and
// isql see the same data sources. The file is kept readable by its owner alone: it holds passwords.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/Registry.h"

namespace win32::user_data_sources {

/// The keys of the section in the order the file holds them; nullopt when there is no such section.
std::optional<std::vector<std::string>> KeyNames(std::string_view section);
/// Sets the keys of the section, creating the file and the section as needed; raises
/// vcl::Exception for a name the file cannot hold or when the installer library fails.
void Write(std::string_view section, const std::vector<RegistryValue>& values);

}  // namespace win32::user_data_sources

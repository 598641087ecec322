#pragma once
// Private-profile (ini) files: "[Section]" headers and "key=value" lines. Section and key names
// match without regard to the case of ASCII letters; other bytes (GBK text) are compared exactly.
#include <optional>
#include <string>
#include <string_view>

namespace win32 {

/// The key's value in the section of the file (blanks around it and one pair of enclosing quotes
/// removed); nullopt when the file, the section or the key is missing. Never creates the file.
std::optional<std::string> ReadProfileString(std::string_view fileName, std::string_view section,
                                             std::string_view key);
/// Sets the key in the section, creating the file, the section or the key as needed and keeping
/// every other line as it was; raises vcl::Exception when the file cannot be written or a name or
/// the value holds a line break (which would change the file's structure).
void WriteProfileString(std::string_view fileName, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace win32

#pragma once
// Where the desktop program keeps its own files: the demo database and the settings.
#include <filesystem>
#include <optional>
#include <string>

namespace desktop {

/// $XDG_DATA_HOME/quelvar when that is set and absolute, else $HOME/.local/share/quelvar;
/// raises vcl::Exception when neither variable gives a place.
std::filesystem::path DataDirectory(const std::optional<std::string>& xdgDataHome,
                                    const std::optional<std::string>& home);

/// DataDirectory() from this process's environment.
std::filesystem::path DataDirectoryFromEnvironment();

}  // namespace desktop

#pragma once
// Where the desktop program keeps its own files: the demo database, the settings and the log.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace desktop {

/// $XDG_DATA_HOME/quelvar when that is set and absolute, else $HOME/.local/share/quelvar;
/// raises vcl::Exception when neither variable gives a place.
std::filesystem::path DataDirectory(const std::optional<std::string>& xdgDataHome,
                                    const std::optional<std::string>& home);

/// DataDirectory() from this process's environment.
std::filesystem::path DataDirectoryFromEnvironment();

/// The demo database in dataDir: created with schema and demo data when it is missing (in a file of
/// its own that is renamed into place when whole, so that an interrupted first start leaves nothing
/// behind); its path. Says on `say` when it creates one.
std::filesystem::path DemoDatabaseIn(const std::filesystem::path& dataDir, int scale, std::ostream& say);

}  // namespace desktop

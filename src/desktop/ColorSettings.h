#pragma once
// The colours of the lists ("Color-1" to "Color-7"), kept in the desktop program's settings file.
#include <filesystem>
#include <map>
#include <string>

namespace desktop {

/// Key "Color-n" -> integer colour as text (red in the lowest byte), with good defaults.
std::map<std::string, std::string> DefaultColors();

/// The colours from section [Colors] of the settings file; a key that is missing or not a whole
/// number keeps its default. A missing file is created with the defaults so that it can be edited.
std::map<std::string, std::string> LoadColors(const std::filesystem::path& settingsFile);

}  // namespace desktop

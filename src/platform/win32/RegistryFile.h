#pragma once
// POSIX side of the registry: every root in one small per-user file,
// $XDG_CONFIG_HOME/quelvar/registry (else ~/.config/quelvar/registry), owner-only and replaced
// whole on each write, so a reader never sees half of one.
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/Registry.h"

namespace win32::registry_file {

/// A key's place: the root's name and the parts of its path ("HKEY_CURRENT_USER", {"Software", "X"}).
struct KeyPath {
  std::string root;
  std::vector<std::string> parts;
};

/// The values' names of the key, in the order they were first written; nullopt when neither the
/// key nor any key below it was ever written (a root always exists).
std::optional<std::vector<std::string>> ValueNames(const KeyPath& key);
/// Sets the values of the key, creating it.
void Write(const KeyPath& key, const std::vector<RegistryValue>& values);

}  // namespace win32::registry_file

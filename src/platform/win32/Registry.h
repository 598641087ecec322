#pragma once
// The registry: keys below predefined roots, each holding named values. Include this header before
// <windows.h>, which makes the root names macros.
#ifdef HKEY_CURRENT_USER
#error "platform/win32/Registry.h must come before <windows.h>"
#endif
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

/// A predefined root key, numbered as the system numbers it.
enum class RootKey : std::uint32_t {};
inline constexpr RootKey HKEY_CLASSES_ROOT{0x80000000u};
inline constexpr RootKey HKEY_CURRENT_USER{0x80000001u};
inline constexpr RootKey HKEY_LOCAL_MACHINE{0x80000002u};
inline constexpr RootKey HKEY_USERS{0x80000003u};
inline constexpr RootKey HKEY_CURRENT_CONFIG{0x80000005u};

/// One named text value of a key.
struct RegistryValue {
  std::string name;
  std::string data;
};

/// The names of the key's values in the order the registry enumerates them; nullopt when the key
/// cannot be opened for reading. Never creates the key. Paths separate their parts with "\".
std::optional<std::vector<std::string>> RegistryValueNames(RootKey root, std::string_view path);
/// Opens the key, creating it and any missing parent, and sets each value as text, in order;
/// raises vcl::Exception when the key or a value cannot be written (naming the value, never its
/// data, which may be a password).
void WriteRegistryStrings(RootKey root, std::string_view path, const std::vector<RegistryValue>& values);

}  // namespace win32

// The registry on POSIX: HKEY_CURRENT_USER\Software\ODBC\ODBC.INI\<name> lives in the user's
// unixODBC data source file; every other key in the per-user registry file.
#include "platform/win32/Registry.h"

#include <array>
#include <utility>

#include "platform/vcl/Classes.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/RegistryFile.h"
#include "platform/win32/UserDataSources.h"

namespace win32 {

namespace {

// Gives an empty string for a root outside the table, which Place turns into nullopt.
std::string RootName(RootKey root) {
  static constexpr std::array<std::pair<RootKey, const char*>, 5> kRoots = {{
      {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
      {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
      {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
      {HKEY_USERS, "HKEY_USERS"},
      {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
  }};
  for (const auto& [key, name] : kRoots) {
    if (key == root) return name;
  }
  return {};
}

/// The key's place, or nullopt for a root that does not exist.
std::optional<registry_file::KeyPath> Place(RootKey root, std::string_view path) {
  // The root is checked before the path is split, so an unknown root fails whatever its path is.
  registry_file::KeyPath key{RootName(root), {}};
  if (key.root.empty()) return std::nullopt;
  std::size_t start = 0;
  // Cuts the path at backslashes and drops empty pieces: "\Software\\ODBC\" gives {"Software",
  // "ODBC"}. A piece that reaches the end sets start to size + 1, which ends the loop; an empty
  // path leaves no parts, meaning the root itself.
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) key.parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return key;
}

// Needs exactly four parts, the fourth being the section name. A deeper key, or ODBC.INI itself,
// goes to the registry file instead.
bool IsDataSourceFileKey(const registry_file::KeyPath& key) {
  return key.root == "HKEY_CURRENT_USER" && key.parts.size() == 4 &&
         vcl::SameText(key.parts[0], "Software") && vcl::SameText(key.parts[1], "ODBC") &&
         vcl::SameText(key.parts[2], "ODBC.INI");
}

/// Software, Software\ODBC and Software\ODBC\ODBC.INI of the user: present on every system.
bool IsDataSourceParent(const registry_file::KeyPath& key) {
  static constexpr std::array<const char*, 3> kParts = {"Software", "ODBC", "ODBC.INI"};
  if (key.root != "HKEY_CURRENT_USER" || key.parts.empty() || key.parts.size() > kParts.size()) return false;
  // Compares only as many parts as the key has, so each leading piece of the chain matches.
  for (std::size_t i = 0; i < key.parts.size(); ++i) {
    if (!vcl::SameText(key.parts[i], kParts[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::string>> RegistryValueNames(RootKey root, std::string_view path) {
  const auto key = Place(root, path);
  if (!key) return std::nullopt;
  if (IsDataSourceFileKey(*key)) return user_data_sources::KeyNames(key->parts[3]);
  auto names = registry_file::ValueNames(*key);
  // A parent key the registry file does not hold answers with an empty list instead of nullopt, so
  // callers see it as existing without values.
  if (!names && IsDataSourceParent(*key)) names.emplace();
  return names;
}

void WriteRegistryStrings(RootKey root, std::string_view path, const std::vector<RegistryValue>& values) {
  const auto key = Place(root, path);
  if (!key) throw vcl::Exception("无法打开注册表项: " + std::string(path));
  // The same test as in RegistryValueNames, so that what is written here is read back from the
  // same store.
  if (IsDataSourceFileKey(*key)) {
    user_data_sources::Write(key->parts[3], values);
  } else {
    registry_file::Write(*key, values);
  }
}

}  // namespace win32

/*
 * Lists the names of the values under a registry key, not the data they hold.
 */
#include "platform/win32/Registry.h"
#include "common/Common.h"

std::optional<std::vector<std::string>> TCtrlFunc::GetRegKeyValue(win32::RootKey root,
                                                                  std::string_view keyPath) {
  return win32::RegistryValueNames(root, keyPath);
}

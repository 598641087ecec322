#pragma once
// What the logged-in session tells the module through FuncStorage.
#include <map>
#include <string>

namespace desktop {

struct LoginContext {
  std::string userId;
  std::string userName;
  /// The user's rights, whole numbers joined by "&&".
  std::string rights;
  /// CustomParam values: "AreaCode", "AreaName", "OrgCode", "Year", "RightCode", "isCheckAll",
  /// "MzTcFlag", "Color-1" to "Color-7".
  std::map<std::string, std::string> params;
};

}  // namespace desktop

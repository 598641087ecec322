#pragma once
// The users of the scheme database for the login, and the login context built for the module.
#include <map>
#include <string>

#include "desktop/Login.h"
#include "desktop/LoginContext.h"
#include "host/DataCtl.h"

namespace desktop {

/// Users from P_user and their roles' rights, through a DataCtl.
class DatabaseUsers : public UserDirectory {
 public:
  explicit DatabaseUsers(host::DataCtl& data) : data_(data) {}
  std::optional<StoredUser> Find(const std::string& code) override;

 private:
  host::DataCtl& data_;
};

/// The keys of the user's row the module reads with CustomParam.
inline constexpr const char* kLoginContextKeys[] = {"AreaCode", "AreaName", "OrgCode", "Year",
                                                    "RightCode", "isCheckAll", "MzTcFlag"};

/// What FuncStorage tells the module about a logged-in user: the row's context keys, the colours
/// ("Color-1" to "Color-7") and the rights joined by "&&".
LoginContext MakeLoginContext(const StoredUser& user, const std::map<std::string, std::string>& colors);

}  // namespace desktop

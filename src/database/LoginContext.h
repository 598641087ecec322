#pragma once
// The login context of one user, as the host hands it to the module through CustomParam and
// rightparam, read from P_user, p_XzQh and the user's roles.
#include <optional>
#include <string>

#include "host/DataCtl.h"

namespace db {

struct LoginContext {
  std::string userCode;
  std::string userName;
  std::string passHash;  ///< crypto_pwhash_str text
  std::string areaCode;
  std::string areaName;
  std::string orgCode;
  std::string year;
  std::string rightCode;
  std::string isCheckAll;  ///< "1": every institution; "2": the institutions assigned to the user's roles
  std::string mzTcFlag;
  std::string rights;      ///< the command rights 1..7 of the user's roles, ascending, joined by "&&"
};

/// The user's context; nullopt when there is no such user.
std::optional<LoginContext> ReadLoginContext(host::DataCtl& data, const std::string& userCode);

}  // namespace db

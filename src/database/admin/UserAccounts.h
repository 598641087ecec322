#pragma once
// The users and roles of a scheme database, as the office's IT person keeps them: P_user with its
// login context, the roles' command rights (r_rolecmd) and the institutions they audit
// (r_billchecklist), password hashes in P_user.PassHash.
#include <string>
#include <vector>

namespace db {

class Session;

/// The right code under which the workbench looks up rights and institutions (its menu entry).
inline constexpr const char* kWorkbenchRightCode = "HChkHosp";

struct NewRole {
  std::string code, name;
  std::vector<int> rights;                ///< command rights 1-7
  std::vector<std::string> institutions;  ///< OrgCode of every institution whose outpatient bills it audits
  std::string rightCode = kWorkbenchRightCode;
};

struct NewUser {
  std::string code, name, pinyin;
  std::string orgCode, areaCode, year;
  std::vector<std::string> roles;         ///< existing role codes: the user's command rights
  bool allInstitutions = false;           ///< isCheckAll "1": every institution
  std::vector<std::string> institutions;  ///< else these (a role of the user's own), plus the roles'
  std::string rightCode = kWorkbenchRightCode;
  std::string mzTcFlag = "1";
};

/// Adds the role with its rights and institutions; raises vcl::Exception when it exists or a right is not
/// 1-7.
void AddRole(Session& session, const NewRole& role);

/// Adds the user with the given password hash, its roles and institutions, in one transaction.
/// Raises vcl::Exception when the code is taken, a role does not exist or a field is too long.
void AddUser(Session& session, const NewUser& user, const std::string& passwordHash);

/// Replaces the user's password hash (a disabled user stays disabled); raises when there is no such user.
void SetPasswordHash(Session& session, const std::string& userCode, const std::string& passwordHash);

/// Disables or enables the login of the user; raises when there is no such user.
void SetUserEnabled(Session& session, const std::string& userCode, bool enabled);

/// One line per user: code, name, roles, institutions ("all" or the codes), enabled or disabled.
std::vector<std::string> ListUsers(Session& session);

/// The code of the role that holds the institutions given to one user alone.
std::string PersonalRoleCode(const std::string& userCode);

}  // namespace db

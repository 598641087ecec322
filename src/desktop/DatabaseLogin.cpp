/*
 * Reads a user's database row into the login's StoredUser and later flattens that user, with the
 * colours, into the context the module queries. The field names written by Find are the ones
 * MakeLoginContext looks up, so both must change together.
 */
#include "desktop/DatabaseLogin.h"

#include "database/LoginContext.h"

namespace desktop {
namespace {

// Kept out of kLoginContextKeys, so the rights reach context.rights and not the params.
constexpr const char* kRightsField = "rightparam";

}  // namespace

std::optional<StoredUser> DatabaseUsers::Find(const std::string& code) {
  const std::optional<db::LoginContext> row = db::ReadLoginContext(data_, code);
  if (!row) return std::nullopt;
  StoredUser user{row->userCode, row->userName, row->passHash, {}};
  user.fields = {{"AreaCode", row->areaCode},     {"AreaName", row->areaName}, {"OrgCode", row->orgCode},
                 {"Year", row->year},             {"RightCode", row->rightCode}, {"isCheckAll", row->isCheckAll},
                 {"MzTcFlag", row->mzTcFlag},     {kRightsField, row->rights}};
  return user;
}

LoginContext MakeLoginContext(const StoredUser& user, const std::map<std::string, std::string>& colors) {
  LoginContext context;
  context.userId = user.code;
  context.userName = user.name;
  for (const char* key : kLoginContextKeys) {
    const auto found = user.fields.find(key);
    // A missing field still gets an entry, with empty text.
    context.params[key] = found == user.fields.end() ? std::string() : found->second;
  }
  // Colours come last and would replace a user field of the same key.
  for (const auto& [key, value] : colors) context.params[key] = value;
  if (const auto rights = user.fields.find(kRightsField); rights != user.fields.end()) context.rights = rights->second;
  return context;
}

}  // namespace desktop

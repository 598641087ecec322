#pragma once
// The login's password check against the salted, slow hash stored in P_user.
#include <string>

namespace desktop {

/// True when the password matches a libsodium crypto_pwhash_str hash; false for a wrong password,
/// an empty or malformed hash. Raises vcl::Exception when libsodium cannot start.
bool VerifyPassword(const std::string& storedHash, const std::string& password);

}  // namespace desktop

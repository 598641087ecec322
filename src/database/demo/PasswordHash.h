#pragma once
// Password hashes as P_user.PassHash stores them: libsodium's crypto_pwhash_str encoding, which
// carries algorithm, cost and salt in one text.
#include <string>

namespace db {

/// The demo users' password when the setting below is not given.
inline constexpr const char* kDemoPasswordDefault = "123456";
/// Environment setting that replaces the demo password when a demo database is written.
inline constexpr const char* kDemoPasswordSetting = "QUELVAR_DEMO_PASSWORD";

/// The demo password: the setting's value when set and not empty, else kDemoPasswordDefault.
std::string DemoPassword();
/// A salted Argon2id hash (crypto_pwhash_str) of the password; raises EngineError when libsodium fails.
std::string HashPassword(const std::string& password);
/// Whether the password matches a hash made by HashPassword (or any crypto_pwhash_str text).
bool VerifyPassword(const std::string& hash, const std::string& password);

}  // namespace db

#pragma once
// Password hashes as P_user.PassHash stores them: libsodium's crypto_pwhash_str encoding, which
// carries algorithm, cost and salt in one text.
#include <string>
#include <string_view>

namespace db {

/// The demo users' password when the setting below is not given.
inline constexpr const char* kDemoPasswordDefault = "123456";
/// Environment setting that replaces the demo password when a demo database is written.
inline constexpr const char* kDemoPasswordSetting = "QUELVAR_DEMO_PASSWORD";

/// The demo password: the setting's value when set and not empty, else kDemoPasswordDefault.
std::string DemoPassword();
/// A salted Argon2id hash (crypto_pwhash_str) of the password with libsodium's interactive limits
/// (64 MiB, 2 passes); raises EngineError when libsodium fails.
std::string HashPassword(const std::string& password);
/// HashPassword(DemoPassword()), made once per process and password: every demo user has that
/// password, so they share one hash, and writing many demo databases stays quick.
std::string DemoPasswordHash();

/// What a disabled user's PassHash starts with: the hash after it is kept (enabling restores the
/// password), and no password matches the marked text.
inline constexpr std::string_view kDisabledMark = "!";
/// Whether the password matches a hash made by HashPassword (or any crypto_pwhash_str text).
bool VerifyPassword(const std::string& hash, const std::string& password);

}  // namespace db

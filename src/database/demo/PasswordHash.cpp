#include "database/demo/PasswordHash.h"

#include <sodium.h>

#include <cstdlib>

#include "database/DatabaseError.h"

namespace db {

namespace {
void InitSodium() {
  if (sodium_init() < 0) throw EngineError("libsodium cannot be initialised");
}
}  // namespace

std::string DemoPassword() {
  const char* value = std::getenv(kDemoPasswordSetting);
  return (value && *value) ? std::string(value) : std::string(kDemoPasswordDefault);
}

std::string HashPassword(const std::string& password) {
  InitSodium();
  char out[crypto_pwhash_STRBYTES];
  // Interactive passes over the smallest memory: demo databases are written in tests many times.
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_MIN) != 0) {
    throw EngineError("the password cannot be hashed (out of memory)");
  }
  return out;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
  InitSodium();
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace db

/*
 * Hashes and checks passwords through libsodium, which both operations initialise first. The
 * shared demo hash builds on this: the demo password is read afresh on each call, looked up in a
 * process-wide map and hashed only on a miss.
 */
#include "database/demo/PasswordHash.h"

#include <sodium.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "database/DatabaseError.h"

namespace db {

namespace {
void InitSodium() {
  // A repeated sodium_init returns 1 and changes nothing, so only a negative result counts as
  // failure.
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
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw EngineError("the password cannot be hashed (out of memory)");
  }
  return out;
}

std::string DemoPasswordHash() {
  static std::mutex lock;
  static std::map<std::string, std::string> made;
  const std::string password = DemoPassword();
  const std::lock_guard<std::mutex> guard(lock);
  auto found = made.find(password);
  // Hashing happens while the lock is held, so threads asking for the same password at once wait
  // for one hash.
  if (found == made.end()) found = made.emplace(password, HashPassword(password)).first;
  return found->second;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
  InitSodium();
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace db

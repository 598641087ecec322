#include "desktop/PasswordCheck.h"

#include <sodium.h>

#include "platform/vcl/SysUtils.h"

namespace desktop {

bool VerifyPassword(const std::string& storedHash, const std::string& password) {
  if (sodium_init() < 0) throw vcl::Exception("libsodium could not be initialised");
  // The verifier reads a NUL-terminated text of fewer than crypto_pwhash_STRBYTES bytes.
  if (storedHash.empty() || storedHash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace desktop

#pragma once
// The login: up to three tries of a user code and password against the users' stored hashes.
#include <map>
#include <optional>
#include <string>

namespace desktop {

inline constexpr int kLoginAttempts = 3;
/// The one answer for an unknown user and a wrong password alike.
inline constexpr const char* kLoginRefused = "用户代码或密码错误";

struct Credentials {
  std::string user;
  std::string password;
};

/// A user's row: code, name, password hash and the other fields the login context reads.
struct StoredUser {
  std::string code;
  std::string name;
  std::string passwordHash;
  std::map<std::string, std::string> fields;
};

/// Where users are looked up by code.
class UserDirectory {
 public:
  virtual ~UserDirectory() = default;
  virtual std::optional<StoredUser> Find(const std::string& code) = 0;
};

/// Asks the person at the keyboard; nullopt when they give up.
class CredentialSource {
 public:
  virtual ~CredentialSource() = default;
  /// failure is empty on the first try, else why the last try was refused.
  virtual std::optional<Credentials> Ask(const std::string& failure) = 0;
};

/// The user when the code exists and the password matches its hash; else nullopt.
std::optional<StoredUser> Authenticate(UserDirectory& users, const Credentials& credentials);

struct LoginOutcome {
  std::optional<StoredUser> user;  ///< set when logged in
  int failures = 0;                ///< refused tries
  bool cancelled = false;          ///< the person gave up before the tries ran out
};

/// Asks until a try succeeds, the person gives up, or kLoginAttempts tries were refused.
LoginOutcome RunLogin(UserDirectory& users, CredentialSource& source, int attempts = kLoginAttempts);

/// Why the program ends after a login that logged nobody in, for the person who tried: the refusal
/// and the number of tries; nullopt when they cancelled before any try was refused.
std::optional<std::string> LoginEndText(const LoginOutcome& outcome);

}  // namespace desktop

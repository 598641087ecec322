#include "desktop/Login.h"

#include "desktop/PasswordCheck.h"

namespace desktop {

std::optional<StoredUser> Authenticate(UserDirectory& users, const Credentials& credentials) {
  std::optional<StoredUser> user = users.Find(credentials.user);
  if (!user || !VerifyPassword(user->passwordHash, credentials.password)) return std::nullopt;
  return user;
}

LoginOutcome RunLogin(UserDirectory& users, CredentialSource& source, int attempts) {
  LoginOutcome outcome;
  std::string failure;
  while (outcome.failures < attempts) {
    const std::optional<Credentials> credentials = source.Ask(failure);
    if (!credentials) {
      outcome.cancelled = true;
      return outcome;
    }
    outcome.user = Authenticate(users, *credentials);
    if (outcome.user) return outcome;
    ++outcome.failures;
    failure = kLoginRefused;
  }
  return outcome;
}

}  // namespace desktop

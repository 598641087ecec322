/*
 * Runs the login loop between a source of credentials and a user directory, without knowing
 * whether a dialog, a terminal or a fixed password answers. Each refusal is counted and its text
 * handed to the next request; the outcome then decides the closing message.
 */
#include "desktop/Login.h"

#include "database/ActivityLog.h"
#include "desktop/PasswordCheck.h"

namespace desktop {

std::optional<StoredUser> Authenticate(UserDirectory& users, const Credentials& credentials) {
  std::optional<StoredUser> user = users.Find(credentials.user);
  // The order matters: the hash is read only when a user was found.
  if (!user || !VerifyPassword(user->passwordHash, credentials.password)) return std::nullopt;
  return user;
}

LoginOutcome RunLogin(UserDirectory& users, CredentialSource& source, int attempts) {
  LoginOutcome outcome;
  std::string failure;
  while (outcome.failures < attempts) {
    const std::optional<Credentials> credentials = source.Ask(failure);
    // Refusals counted so far stay in the outcome, so giving up after two of them still reports 2.
    if (!credentials) {
      db::LogLine("login cancelled");
      outcome.cancelled = true;
      return outcome;
    }
    // Overwritten on every try, so a refused one leaves no user behind.
    outcome.user = Authenticate(users, *credentials);
    db::LogLine("login " + credentials->user + (outcome.user ? ": succeeded" : ": refused"));
    if (outcome.user) return outcome;
    ++outcome.failures;
    failure = kLoginRefused;
  }
  db::LogLine("login given up after " + std::to_string(outcome.failures) + " refused tries");
  return outcome;
}

std::optional<std::string> LoginEndText(const LoginOutcome& outcome) {
  // A source that answers once and then gives up ends with failures 1 and cancelled set, and so
  // still gets the message; a cancel at the first request gets none.
  if (outcome.user || (outcome.cancelled && outcome.failures == 0)) return std::nullopt;
  return std::string(kLoginRefused) + "，已试 " + std::to_string(outcome.failures) + " 次。程序退出。";
}

}  // namespace desktop

// The login: stored libsodium hashes, one answer for unknown users and wrong passwords, three tries.
#include <gtest/gtest.h>
#include <sodium.h>

#include <deque>

#include "desktop/Login.h"
#include "desktop/PasswordCheck.h"

namespace desktop {
namespace {

// Fast hash parameters: the stored text carries them, so verification reads them back.
std::string Hash(const std::string& password) {
  EXPECT_GE(sodium_init(), 0);
  char out[crypto_pwhash_STRBYTES];
  EXPECT_EQ(crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                              crypto_pwhash_MEMLIMIT_MIN),
            0);
  return out;
}

class OneUser : public UserDirectory {
 public:
  explicit OneUser(std::string hash) : hash_(std::move(hash)) {}
  std::optional<StoredUser> Find(const std::string& code) override {
    if (code != "001") return std::nullopt;
    return StoredUser{"001", "张三", hash_, {{"AreaCode", "410101"}}};
  }

 private:
  std::string hash_;
};

class ScriptedCredentials : public CredentialSource {
 public:
  explicit ScriptedCredentials(std::deque<Credentials> tries) : tries_(std::move(tries)) {}
  std::optional<Credentials> Ask(const std::string& failure) override {
    failures.push_back(failure);
    if (tries_.empty()) return std::nullopt;
    Credentials next = tries_.front();
    tries_.pop_front();
    return next;
  }
  std::vector<std::string> failures;

 private:
  std::deque<Credentials> tries_;
};

TEST(PasswordCheck, MatchesOnlyTheHashedPassword) {
  const std::string hash = Hash("123456");
  EXPECT_TRUE(VerifyPassword(hash, "123456"));
  EXPECT_FALSE(VerifyPassword(hash, "1234567"));
  EXPECT_FALSE(VerifyPassword(hash, ""));
  EXPECT_FALSE(VerifyPassword("", "123456"));
  EXPECT_FALSE(VerifyPassword("123456", "123456"));  // a clear-text column is no hash
  EXPECT_FALSE(VerifyPassword(std::string(200, '$'), "123456"));
}

TEST(Login, WrongPasswordThenRightOneLogsIn) {
  OneUser users(Hash("secret"));
  ScriptedCredentials source({{"001", "wrong"}, {"001", "secret"}});
  const LoginOutcome outcome = RunLogin(users, source);
  ASSERT_TRUE(outcome.user);
  EXPECT_EQ(outcome.user->name, "张三");
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(source.failures, (std::vector<std::string>{"", kLoginRefused}));
}

TEST(Login, ThreeRefusedTriesEndTheLogin) {
  OneUser users(Hash("secret"));
  // An unknown user is refused with the same words as a wrong password.
  ScriptedCredentials source({{"999", "secret"}, {"001", "Secret"}, {"001", ""}, {"001", "secret"}});
  const LoginOutcome outcome = RunLogin(users, source);
  EXPECT_FALSE(outcome.user);
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_EQ(outcome.failures, 3);
  EXPECT_EQ(source.failures.size(), 3u);  // the fourth, right answer is never asked for
}

TEST(Login, GivingUpIsNotARefusal) {
  OneUser users(Hash("secret"));
  ScriptedCredentials source({});
  const LoginOutcome outcome = RunLogin(users, source);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_EQ(outcome.failures, 0);
}

}  // namespace
}  // namespace desktop

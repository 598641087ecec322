// Logging in on a real demo database: a wrong password is refused, the right one gives the
// login context the module reads through FuncStorage.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <deque>

#include "database/DataCtlImpl.h"
#include "database/demo/DemoData.h"
#include "database/demo/PasswordHash.h"
#include "desktop/ColorSettings.h"
#include "desktop/DatabaseLogin.h"
#include "desktop/DesktopFuncStorage.h"

namespace desktop {
namespace {

// Plays a person at the login prompt: each Ask takes the next prepared pair off the front of the
// queue, whatever text it is asked with. An empty queue answers nullopt, so a login that keeps
// asking meets an end instead of a repeat.
class Tries : public CredentialSource {
 public:
  explicit Tries(std::deque<Credentials> tries) : tries_(std::move(tries)) {}
  std::optional<Credentials> Ask(const std::string&) override {
    if (tries_.empty()) return std::nullopt;
    Credentials next = tries_.front();
    tries_.pop_front();
    return next;
  }

 private:
  std::deque<Credentials> tries_;
};

// Stands in for the host because DesktopFuncStorage is built with one. The test only reads values
// back, so the calls do nothing and Confirm declines.
class NoMessages : public HostMessages {
 public:
  void Alert(const std::string&) override {}
  void ShowHint(const std::string&) override {}
  bool Confirm(const std::string&) override { return false; }
  void ShowWait(bool, const std::string&) override {}
  void OpenHelp(const std::string&) override {}
};

// The demo database is created once for the suite and shared. Each test opens its own connection
// to it, and the tests here only log in and read.
class DatabaseLogin : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new QTemporaryDir;
    file = (dir->path() + "/demo.db").toStdString();
    db::CreateDemoDatabase(file, 1);
  }
  // Deleting the QTemporaryDir also removes the directory with the database in it. The tests'
  // connections are locals and are closed by then.
  static void TearDownTestSuite() { delete dir; }
  static inline QTemporaryDir* dir = nullptr;
  static inline std::string file;
};

TEST_F(DatabaseLogin, WrongPasswordIsRefusedRightOneGivesTheContext) {
  auto data = db::OpenDataCtl("sqlite:" + file);
  DatabaseUsers users(*data);
  // A wrong password, an empty one, and an unknown user with a valid password: each must count as
  // a failure, which makes the 3 below.
  Tries refused({{db::kDemoAdministrator, "wrong"}, {db::kDemoAdministrator, ""}, {"nobody", db::DemoPassword()}});
  const LoginOutcome bad = RunLogin(users, refused);
  EXPECT_FALSE(bad.user);
  EXPECT_EQ(bad.failures, 3);

  // The wrong try comes first to show that one failure does not end the login.
  Tries right({{db::kDemoAdministrator, "wrong"}, {db::kDemoAdministrator, db::DemoPassword()}});
  const LoginOutcome good = RunLogin(users, right);
  ASSERT_TRUE(good.user);
  const LoginContext context = MakeLoginContext(*good.user, DefaultColors());
  DesktopFuncStorage storage(context, std::make_shared<NoMessages>(), "help");
  EXPECT_EQ(storage.Userid(), db::kDemoAdministrator);
  EXPECT_FALSE(storage.Username().empty());
  EXPECT_EQ(storage.rightparam(), "1&&2&&3&&4&&5&&6&&7");  // the administrator holds every right
  EXPECT_EQ(storage.CustomParam("isCheckAll"), "1");
  EXPECT_GE(storage.CustomParam("AreaCode").size(), 6u);  // a county code or finer
  EXPECT_FALSE(storage.CustomParam("AreaName").empty());
  for (const char* key : {"OrgCode", "Year", "RightCode", "MzTcFlag", "Color-1", "Color-5", "Color-7"}) {
    EXPECT_FALSE(storage.CustomParam(key).empty()) << key;
  }
}

TEST_F(DatabaseLogin, RestrictedUserHasFewerRights) {
  auto data = db::OpenDataCtl("sqlite:" + file);
  DatabaseUsers users(*data);
  // The contrast to the administrator above: three rights instead of seven, and isCheckAll "2"
  // instead of "1".
  Tries right({{db::kDemoFirstLevel, db::DemoPassword()}});
  const LoginOutcome outcome = RunLogin(users, right);
  ASSERT_TRUE(outcome.user);
  const LoginContext context = MakeLoginContext(*outcome.user, DefaultColors());
  EXPECT_EQ(context.rights, "1&&2&&3");
  EXPECT_EQ(context.params.at("isCheckAll"), "2");
}

}  // namespace
}  // namespace desktop

// quelvar-admin as the office's IT person uses it: an empty database made ready for logins, passwords,
// disabled users, an online backup, the check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "database/AdminTool.h"
#include "database/LoginContext.h"
#include "database/demo/PasswordHash.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/support/DemoDatabase.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

struct Run {
  int status;
  std::string out, err;
};

// The tool with scripted answers to its password prompts.
Run Admin(std::vector<std::string> args, const std::string& input = {},
          std::vector<std::string> answers = {}) {
  std::istringstream in(input);
  std::ostringstream out, err;
  std::size_t next = 0;
  const db::PasswordPrompt prompt = [&](const std::string&) -> std::optional<std::string> {
    if (next >= answers.size()) return std::nullopt;
    return answers[next++];
  };
  const int status = db::RunAdminTool(args, in, out, err, prompt);
  return {status, out.str(), err.str()};
}

std::string StoredHash(const std::string& url, const std::string& user) {
  auto data = db::OpenDataCtl(url);
  const auto context = db::ReadLoginContext(*data, user);
  return context ? context->passHash : std::string();
}

unsigned Mode(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

class AdminToolOnEngine : public testing::TestWithParam<dbtest::Engine> {
 protected:
  void SetUp() override { QUELVAR_REQUIRE_ENGINE(GetParam()); }
  bool OnSqlite() const { return GetParam() == dbtest::Engine::kSqlite; }
};

// A database the test creates itself: a new file, or a new database on the test server.
class NewDatabase {
 public:
  explicit NewDatabase(dbtest::Engine engine) : engine_(engine) {
    if (engine == dbtest::Engine::kSqlite) {
      file_ = dir_.File("county.db");
      url_ = "sqlite:" + file_;
    } else {
      url_ = dbtest::PostgresTestUrl("admin_new");
      db::DropPostgresDatabase(url_);
    }
  }
  ~NewDatabase() {
    if (engine_ == dbtest::Engine::kPostgres) {
      try {
        db::DropPostgresDatabase(url_);
      } catch (const std::exception&) {
      }
    }
  }
  NewDatabase(const NewDatabase&) = delete;
  NewDatabase& operator=(const NewDatabase&) = delete;
  const std::string& Url() const { return url_; }
  const std::string& File() const { return file_; }

 private:
  dbtest::Engine engine_;
  dbtest::TempDir dir_;
  std::string file_, url_;
};

TEST_P(AdminToolOnEngine, AnEmptyDatabaseGetsRolesAndAUserWhoCanLogIn) {
  NewDatabase target(GetParam());
  const std::string& url = target.Url();
  auto r = Admin({"create", "--db", url});
  ASSERT_EQ(r.status, 0) << r.err;
  if (OnSqlite()) {
    EXPECT_EQ(Mode(target.File()), 0600u);
  }
  EXPECT_EQ(Admin({"create", "--db", url}).status, 1);  // never over an existing database
  EXPECT_EQ(Admin({"check", "--db", url}).out, "no problems found\n");

  r = Admin({"role", "add", "--db=" + url, "02", "--name", "一级审核员", "--rights", "1,2,3"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Admin({"user", "add", "--db", url, "006", "--name", "孙八", "--area", "410721", "--roles", "02",
             "--institutions", "1001,1002", "--password-stdin"},
            "Tian-Shui-7\n");
  ASSERT_EQ(r.status, 0) << r.err;
  {
    auto data = db::OpenDataCtl(url);
    const auto context = db::ReadLoginContext(*data, "006");
    ASSERT_TRUE(context);
    EXPECT_EQ(context->rights, "1&&2&&3");
    EXPECT_EQ(context->isCheckAll, "2");
    EXPECT_THAT(context->passHash, StartsWith("$argon2id$v=19$m=65536,t=2,"));  // the interactive limits
    EXPECT_TRUE(db::VerifyPassword(context->passHash, "Tian-Shui-7"));
    // The institutions the workbench's show step finds for the user.
    std::string orgs =
        "select distinct b.OrgCode from r_userrights a,r_billchecklist b where a.rolecode=b.rolecode and "
        "b.rightcode='HChkHosp' and a.usercode='006' and b.BillCheck='2' order by b.OrgCode";
    const auto rows = data->OpenSql(orgs).rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].Text(), "1001");
    EXPECT_EQ(rows[1][0].Text(), "1002");
  }
  EXPECT_EQ(Admin({"user", "list", "--db", url}).out,
            "code\tname\troles\tinstitutions\tstate\n006\t孙八\t02,U006\t1001,1002\tenabled\n");
}

TEST_P(AdminToolOnEngine, RefusesUsersItCannotAddWhole) {
  dbtest::DemoDatabase demo(GetParam());
  const std::string& url = demo.Url();
  const std::vector<std::string> add = {"user", "add", "--db", url, "--name", "孙八", "--area", "410721"};
  struct Case {
    const char* what;
    std::vector<std::string> more;
    const char* says;
  } cases[] = {
      {"taken code", {"001", "--roles", "02"}, "exists already"},
      {"unknown role", {"006", "--roles", "02,99"}, "no role 99"},
      {"code too long", {"0061234567890", "--roles", "02"}, "would be truncated"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = add;
    args.insert(args.end(), c.more.begin(), c.more.end());
    args.push_back("--password-stdin");
    const auto r = Admin(args, "secret-1\n");
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_THAT(r.err, HasSubstr(c.says)) << c.what;
    EXPECT_THAT(r.err, Not(HasSubstr("$argon2id"))) << c.what;  // no hash in the message
  }
  EXPECT_THAT(Admin({"user", "list", "--db", url}).out, Not(HasSubstr("006")));  // nothing half added
  EXPECT_EQ(Admin({"user", "add", "--db", url, "006"}).status, 2);               // --name and more missing
  EXPECT_EQ(Admin({"user", "remove", "--db", url, "006"}).status, 2);
}

TEST_P(AdminToolOnEngine, PasswordsAreAskedTwiceAndDisabledUsersCannotLogIn) {
  dbtest::DemoDatabase demo(GetParam());
  const std::string& url = demo.Url();
  const std::string before = StoredHash(url, "002");

  auto r = Admin({"user", "password", "--db", url, "002"}, "", {"new-pass-1", "new-pass-2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("differ"));
  EXPECT_EQ(Admin({"user", "password", "--db", url, "002"}, "", {"", ""}).status, 1);  // empty
  EXPECT_EQ(StoredHash(url, "002"), before);

  ASSERT_EQ(Admin({"user", "password", "--db", url, "002"}, "", {"new-pass-1", "new-pass-1"}).status, 0);
  EXPECT_TRUE(db::VerifyPassword(StoredHash(url, "002"), "new-pass-1"));
  EXPECT_FALSE(db::VerifyPassword(StoredHash(url, "002"), db::DemoPassword()));

  ASSERT_EQ(Admin({"user", "disable", "--db", url, "002"}).status, 0);
  EXPECT_FALSE(db::VerifyPassword(StoredHash(url, "002"), "new-pass-1"));
  // A new password does not enable the user; enabling brings the last password back.
  ASSERT_EQ(Admin({"user", "password", "--db", url, "002", "--password-stdin"}, "newer-2\n").status, 0);
  EXPECT_FALSE(db::VerifyPassword(StoredHash(url, "002"), "newer-2"));
  EXPECT_THAT(Admin({"user", "list", "--db", url}).out, HasSubstr("002\t李四\t02\t1001,1002\tdisabled\n"));
  ASSERT_EQ(Admin({"user", "enable", "--db", url, "002"}).status, 0);
  EXPECT_TRUE(db::VerifyPassword(StoredHash(url, "002"), "newer-2"));
  EXPECT_EQ(Admin({"user", "disable", "--db", url, "nobody"}).status, 1);
}

TEST(AdminTool, BackupHoldsCommittedChangesStillInTheWriteAheadLog) {
  dbtest::DemoDataCtl demo;
  std::string update = "update P_user set PyCode='BK' where UserCode='001'";
  demo.data->ExecSql(update);  // committed; the open connection keeps it in the -wal file
  const std::string url = "sqlite:" + demo.path, copy = demo.dir.File("backup.db");

  const auto r = Admin({"backup", "--db", url, copy});
  ASSERT_EQ(r.status, 0) << r.err;
  auto restored = db::OpenDataCtl("sqlite:" + copy);
  std::string read = "select PyCode from P_user where UserCode='001'";
  EXPECT_EQ(restored->OpenSql(read).rows.at(0).at(0).Text(), "BK");
}

TEST_P(AdminToolOnEngine, BackupIsAFileOfItsOwnAndCheckFindsAMissingTable) {
  dbtest::DemoDatabase demo(GetParam());
  dbtest::TempDir dir;
  const std::string copy = dir.File("backup");
  auto r = Admin({"backup", "--db", demo.Url(), copy});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Mode(copy), 0600u);
  std::ifstream file(copy, std::ios::binary);
  std::string head(5, '\0');
  file.read(head.data(), 5);
  EXPECT_EQ(head, OnSqlite() ? "SQLit" : "PGDMP");                   // SQLite's file, pg_dump's custom format
  EXPECT_EQ(Admin({"backup", "--db", demo.Url(), copy}).status, 1);  // an existing file is not overwritten

  EXPECT_EQ(Admin({"check", "--db", demo.Url()}).status, 0);
  {
    auto data = db::OpenDataCtl(demo.Url());
    std::string drop = "drop table p_yljg";
    data->ExecSql(drop);
  }
  r = Admin({"check", "--db", demo.Url()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "missing table: p_yljg\n");
}

INSTANTIATE_TEST_SUITE_P(Engines, AdminToolOnEngine, testing::ValuesIn(dbtest::AllEngines()),
                         dbtest::EngineName);

TEST(AdminTool, CheckFindsRowsThatNameNoRow) {
  dbtest::TempDir dir;
  const std::string file = dbtest::FreshDemoCopy(dir), url = "sqlite:" + file;
  auto r = Admin({"check", "--db", url});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "no problems found\n");
  {
    db::SqliteConnection raw(file);
    raw.Execute("PRAGMA foreign_keys=OFF");  // as an import past the engine's checks would
    raw.Execute(
        "delete from o_CbMzZdb where rowid = (select h.rowid from o_CbMzZdb h join o_CbMzBxDj c on "
        "c.BillCode=h.BillCode and c.BillNo=h.BillNo limit 1)");
    raw.Execute("insert into r_userrights (UserCode,RoleCode) values ('999','01')");
  }
  r = Admin({"check", "--db", url});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.out, HasSubstr("rows of o_CbMzBxDj name a o_CbMzZdb (BillCode,BillNo) that does not exist"));
  EXPECT_THAT(r.out, HasSubstr("1 rows of r_userrights name a P_user (UserCode)"));
}

}  // namespace

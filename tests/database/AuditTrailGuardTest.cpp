// The audit trail on PostgreSQL keeps what was written: its trigger refuses UPDATE, DELETE and
// TRUNCATE from anyone, older databases get the trigger when opened, and the desktops' login role
// (quelvar-admin grant) may only read and append to it while it works on the other tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "database/AdminTool.h"
#include "database/DatabaseError.h"
#include "database/support/DemoDatabase.h"
#include "database/support/ServerRoles.h"

namespace {

using ::testing::HasSubstr;

// Checks on a live PostgreSQL server that audit rows can be added but neither changed nor removed.
// The tests send T-SQL through a DataCtl and PostgreSQL's own SQL through a plain connection, and
// turn a refusal into its message so that the reason can be compared, not just the failure.
// Trigger and index counts are read from the system catalogue over a fresh connection, which shows
// what opening a damaged database has put back. The grant runs through the admin tool's entry
// point and is then tried from a connection logged in as the granted role.
const std::string kAppend = "insert into l_AuditTrail (LogTime,UserCode,Action) values (getdate(),'001','一级审核')";
const std::string kCount = "select count(*) from l_AuditTrail";

void Exec(db::EngineDataCtl& data, std::string sql) { data.ExecSql(sql); }

std::int64_t Count(db::EngineDataCtl& data) {
  std::string sql = kCount;
  return data.OpenSql(sql).rows.at(0).at(0).AsInteger();
}

/// Runs the T-SQL text and returns the refusal's message ("" when it ran).
std::string Refusal(db::EngineDataCtl& data, std::string sql) {
  // An empty string stands for success, so callers compare with "" or look for a text in the
  // result. Only DatabaseError is caught; another exception leaves the helper and fails the test.
  try {
    data.ExecSql(sql);
    return "";
  } catch (const db::DatabaseError& error) {
    return error.what();
  }
}

std::string NativeRefusal(db::Connection& connection, const std::string& sql) {
  try {
    connection.Execute(sql);
    return "";
  } catch (const db::DatabaseError& error) {
    return error.what();
  }
}

// to_regclass gives NULL for a table that does not exist, so after DROP TABLE this counts 0
// instead of failing. The tgisinternal test leaves out triggers that PostgreSQL makes itself for
// constraints.
int Triggers(const std::string& url) {
  auto connection = db::OpenDatabase(url);
  return static_cast<int>(connection
                              ->Query("SELECT count(*) FROM pg_trigger WHERE tgrelid = "
                                      "to_regclass('l_audittrail') AND NOT tgisinternal")
                              .rows.at(0)
                              .at(0)
                              .AsInteger());
}

/// The companion indexes over the texts' comparison keys (postgres/CaseBlindIndexes.h).
int Companions(const std::string& url) {
  // The backslash makes the underscore literal, as LIKE would otherwise take it for any character.
  // indexprs is set only for indexes over expressions, so a plain index whose name ends in _ci is
  // not counted.
  auto connection = db::OpenDatabase(url);
  return static_cast<int>(connection
                              ->Query("SELECT count(*) FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
                                      "WHERE i.relname LIKE '%\\_ci' AND x.indexprs IS NOT NULL")
                              .rows.at(0)
                              .at(0)
                              .AsInteger());
}

class AuditTrailGuard : public testing::Test {
 protected:
  void SetUp() override { QUELVAR_REQUIRE_ENGINE(dbtest::Engine::kPostgres); }
};

TEST_F(AuditTrailGuard, RefusesUpdateDeleteAndTruncateWhileRowsAreAppended) {
  dbtest::DemoDataCtl demo(dbtest::Engine::kPostgres);
  Exec(*demo.data, kAppend);
  // The last statement matches no row and must still be refused. A trigger fired per row would let
  // it pass, so the guard has to fire per statement.
  for (const char* change : {"update l_AuditTrail set NewFee=1 where UserCode='001'",
                             "delete from l_AuditTrail where UserCode='001'",
                             "delete from l_AuditTrail where UserCode='nobody'"}) {
    EXPECT_THAT(Refusal(*demo.data, change), HasSubstr("l_AuditTrail is append-only")) << change;
  }
  auto owner = db::OpenDatabase(demo.database.Url());
  EXPECT_THAT(NativeRefusal(*owner, "TRUNCATE l_audittrail"), HasSubstr("append-only: TRUNCATE"));
  EXPECT_EQ(Count(*demo.data), 1);
  // A refusal inside a command's transaction leaves the transaction for the command's rollback.
  demo.data->BeginTran();
  // The rollback undoes this second row, so the count stays at the 1 row appended before
  // BeginTran.
  Exec(*demo.data, kAppend);
  EXPECT_NE(Refusal(*demo.data, "delete from l_AuditTrail"), "");
  demo.data->RollbackTran();
  EXPECT_EQ(Count(*demo.data), 1);
}

TEST_F(AuditTrailGuard, AnOlderDatabaseGetsItAndTheComparisonIndexesWhenProgramsOpenItTogether) {
  for (const char* older : {"DROP TRIGGER l_audittrail_append_only ON l_audittrail", "DROP TABLE l_audittrail",
                            "DROP INDEX o_cbmzzdb_pkey_ci, ix_o_cbmzbxdj_bill_ci, p_user_pkey_ci"}) {
    dbtest::DemoDatabase demo(dbtest::Engine::kPostgres);
    const int companions = Companions(demo.Url());
    ASSERT_GE(companions, 3);
    db::OpenDatabase(demo.Url())->Execute(older);
    // Proves that the damage took. With n companion indexes, dropping the trigger or its table
    // leaves at most 0 + n, and dropping three indexes leaves 1 + n - 3; both are below 1 + n.
    ASSERT_LT(Triggers(demo.Url()) + Companions(demo.Url()), 1 + companions) << older;
    // One slot per thread, sized before the threads start, so they write without a lock and
    // nothing reallocates. The slots are read only after the joins.
    std::vector<std::shared_ptr<db::EngineDataCtl>> opened(4);
    std::vector<std::string> failures(opened.size());
    {
      std::vector<std::thread> programs;
      for (std::size_t i = 0; i < opened.size(); ++i) {
        // i is captured by value because the loop goes on changing it. The exception is stored
        // because one that leaves a thread's function ends the process.
        programs.emplace_back([&, i] {
          try {
            opened[i] = db::OpenDataCtl(demo.Url());
          } catch (const std::exception& error) {
            failures[i] = error.what();
          }
        });
      }
      for (auto& program : programs) program.join();
    }
    for (const auto& failure : failures) EXPECT_EQ(failure, "") << older;
    EXPECT_EQ(Triggers(demo.Url()), 1) << older;
    EXPECT_EQ(Companions(demo.Url()), companions) << older;
    ASSERT_TRUE(opened[0]) << older;
    Exec(*opened[0], kAppend);
    EXPECT_THAT(Refusal(*opened[0], "delete from l_AuditTrail"), HasSubstr("append-only")) << older;
    opened.clear();
  }
}

struct AdminRun {
  int status;
  std::string out, err;
};

AdminRun Admin(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out, err;
  const int status = db::RunAdminTool(args, in, out, err, [](const std::string&) { return std::nullopt; });
  return {status, out.str(), err.str()};
}

TEST_F(AuditTrailGuard, TheDesktopsRoleWorksOnTheBillsAndMayOnlyReadAndAppendTheTrail) {
  // Declared before demo and so destroyed after it: PostgreSQL will not drop a role while a
  // database still holds rights granted to it.
  dbtest::ServerRoles roles;
  const std::string desk = roles.Add("desk");
  dbtest::DemoDatabase demo(dbtest::Engine::kPostgres);
  const std::string deskUrl = dbtest::ServerRoles::As(demo.Url(), desk);

  // Before the grant the role cannot even read the bills.
  EXPECT_THROW(Count(*db::OpenDataCtl(deskUrl)), db::DatabaseError);
  const AdminRun granted = Admin({"grant", "--db", demo.Url(), desk});
  ASSERT_EQ(granted.status, 0) << granted.err;
  EXPECT_THAT(granted.out, HasSubstr("only SELECT and INSERT"));

  auto data = db::OpenDataCtl(deskUrl);
  // What a commit sends: the bill lock, the audit fields, its trail row, a work table.
  data->BeginTran();
  // Sets the column to itself: the value stays, but PostgreSQL locks the row until the transaction
  // ends.
  Exec(*data, "update o_CbMzZdb set CheckStatus=CheckStatus where BillCode='1001' and BillNo=1");
  Exec(*data, "update o_CbMzBxDj set CheckRemark1='ok' where BillCode='1001' and BillNo=1");
  Exec(*data, kAppend);
  Exec(*data, "CREATE TABLE #O_CheckOne_Mz (OrgCode varchar(12),DiagNo int)");
  data->CommitTran();
  EXPECT_EQ(Count(*data), 1);

  // Users, rights and households it only reads: a desktop's login gives nobody rights or passwords.
  for (const char* change : {"update l_AuditTrail set NewFee=1", "delete from l_AuditTrail",
                             "update P_user set isCheckAll='1' where UserCode='002'",
                             "insert into r_userrights (UserCode,RoleCode) values ('002','01')",
                             "update p_CbNhZhXx set HomeAccount=0"}) {
    // PostgreSQL checks a role's rights before it fires triggers, so this text, unlike
    // "append-only", shows that the rights themselves refuse.
    EXPECT_THAT(Refusal(*data, change), HasSubstr("permission denied")) << change;
  }
  auto native = db::OpenDatabase(deskUrl);
  ASSERT_EQ(native->Query("SELECT current_user").rows.at(0).at(0).Text(), desk);
  for (const char* change : {"TRUNCATE l_audittrail", "DROP TRIGGER l_audittrail_append_only ON l_audittrail",
                             "ALTER TABLE l_audittrail DISABLE TRIGGER ALL", "DROP TABLE l_audittrail"}) {
    // Any refusal will do, since the wording differs: TRUNCATE lacks a right, while the other
    // three need the table's owner.
    EXPECT_NE(NativeRefusal(*native, change), "") << change;
  }
  EXPECT_EQ(Count(*data), 1);
  EXPECT_EQ(Triggers(demo.Url()), 1);

  // Without the trigger (a database older than it) the role, which may not add it, still works;
  // the owner's next program adds it.
  db::OpenDatabase(demo.Url())->Execute("DROP TRIGGER l_audittrail_append_only ON l_audittrail");
  auto older = db::OpenDataCtl(deskUrl);
  Exec(*older, kAppend);
  EXPECT_THAT(Refusal(*older, "delete from l_AuditTrail"), HasSubstr("permission denied"));
  // Still 0, so the desktop role's opening succeeded without adding the trigger. The owner's
  // opening below is closed at once and still leaves the trigger behind.
  EXPECT_EQ(Triggers(demo.Url()), 0);
  db::OpenDataCtl(demo.Url());
  EXPECT_EQ(Triggers(demo.Url()), 1);
}

TEST_F(AuditTrailGuard, TheGrantRefusesRolesTheRightsWouldNotBind) {
  dbtest::ServerRoles roles;
  const std::string member = roles.Add("owner_member");
  const std::string grouped = roles.Add("grouped");
  const std::string group = roles.Add("changers");
  dbtest::DemoDatabase demo(dbtest::Engine::kPostgres);
  {
    auto owner = db::OpenDatabase(demo.Url());
    // Membership does not pass on the superuser attribute, so this role has to be caught by whom
    // it can act as, not by the check that stops postgres.
    owner->Execute("GRANT postgres TO " + member);
    owner->Execute("GRANT UPDATE ON l_audittrail TO " + group);
    owner->Execute("GRANT " + group + " TO " + grouped);
  }
  struct Case {
    std::string role;
    const char* says;
  } cases[] = {
      {"postgres", "is a superuser"},
      {member, "acts as their owner"},
      {grouped, "through another role"},
      {"quelvar_nobody_at_all", "does not exist"},
  };
  for (const auto& c : cases) {
    const AdminRun r = Admin({"grant", "--db", demo.Url(), c.role});
    EXPECT_EQ(r.status, 1) << c.role;
    EXPECT_THAT(r.err, HasSubstr(c.says)) << c.role;
  }
  // Nothing of a refused grant stays.
  auto owner = db::OpenDatabase(demo.Url());
  // The cast turns the answer into 1 or 0; 0 shows that the refused run left no right to read the
  // bills.
  const std::string reads = "SELECT has_table_privilege('" + grouped + "', 'o_cbmzzdb', 'SELECT')::int";
  EXPECT_EQ(owner->Query(reads).rows.at(0).at(0).AsInteger(), 0);

  dbtest::TempDir dir;
  const AdminRun sqlite = Admin({"grant", "--db", "sqlite:" + dbtest::FreshDemoCopy(dir), "desk"});
  EXPECT_EQ(sqlite.status, 1);
  EXPECT_THAT(sqlite.err, HasSubstr("PostgreSQL"));
}

}  // namespace

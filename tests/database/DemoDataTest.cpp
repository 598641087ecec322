// The demo database: deterministic from its seed, the states and restricted users it promises.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/LoginContext.h"
#include "database/Session.h"
#include "database/demo/DemoData.h"
#include "database/demo/PasswordHash.h"
#include "database/support/DemoDatabase.h"

namespace {

using ::testing::ElementsAre;

// Builds demo databases from chosen options and checks with plain queries what they hold.
// Databases from equal and unequal seeds are compared as one long text; the others are counted by
// state, size and fee sums, or read through the login lookup for the demo users. The o_ tables
// hold bills still in work and the s_ tables the completed ones, so totals need both.
std::string Dump(host::DataCtl& data) {
  std::string text;
  for (const char* table :
       {"p_XzQh", "p_yljg", "p_CbNhZhXx", "p_cbnhgrxx", "o_CbMzZdb", "o_CbMzBxDj", "o_CbMzTcGrDjZb",
        "s_cbmzzdb", "s_CbMzbxdj", "s_CbMzTcGrDjZb", "r_billchecklist"}) {
    std::string sql = std::string("select * from ") + table;
    for (const auto& row : data.OpenSql(sql).rows) {
      // The mark after each value keeps the columns apart: "ab","c" and "a","bc" would otherwise
      // give the same text.
      for (const auto& v : row) text += v.Text() + "|";
      text += "\n";
    }
  }
  return text;
}

std::shared_ptr<db::EngineDataCtl> Demo(const dbtest::TempDir& dir, const std::string& name,
                                        db::DemoOptions o) {
  // The file has to be created and filled before the opening below, which uses the same path as a
  // URL.
  db::CreateDemoDatabase(dir.File(name), o);
  return db::OpenDataCtl("sqlite:" + dir.File(name));
}

TEST(DemoData, SameSeedSameDataOtherSeedOtherData) {
  dbtest::TempDir dir;
  db::DemoOptions o;
  o.bills = 6;
  auto a = Demo(dir, "a.db", o);
  auto b = Demo(dir, "b.db", o);
  // Only the seed differs from the first two, so a difference in the text comes from the seed
  // alone.
  o.seed += 1;
  auto c = Demo(dir, "c.db", o);
  EXPECT_EQ(Dump(*a), Dump(*b));
  EXPECT_NE(Dump(*a), Dump(*c));
}

TEST(DemoData, ScaleGivesTheCountsAndEveryState) {
  dbtest::TempDir dir;
  db::DemoOptions o;
  o.bills = 9;
  o.claimsPerBill = 4;
  o.itemsPerClaim = 3;
  auto data = Demo(dir, "d.db", o);
  auto count = [&](std::string sql) { return data->OpenSql(sql).rows.at(0).at(0).AsInteger(); };
  // Nine bills fall evenly into three states, 3 each. With 4 claims a bill and 3 items a claim
  // that makes 9 * 4 = 36 claims and 36 * 3 = 108 items over both sets of tables.
  EXPECT_EQ(count("select count(*) from o_CbMzZdb where CheckStatus='2'"), 3);
  EXPECT_EQ(count("select count(*) from o_CbMzZdb where CheckStatus='3'"), 3);
  EXPECT_EQ(count("select count(*) from s_cbmzzdb where CheckStatus='4'"), 3);
  EXPECT_EQ(count("select count(*) from o_CbMzBxDj") + count("select count(*) from s_CbMzbxdj"), 36);
  EXPECT_EQ(count("select count(*) from o_CbMzTcGrDjZb") + count("select count(*) from s_CbMzTcGrDjZb"), 108);
  // State '3' bills have every claim past the first level; history claims are past both.
  EXPECT_EQ(
      count("select count(*) from o_CbMzBxDj a,o_CbMzZdb b where a.BillCode=b.BillCode and a.BillNo=b.BillNo "
            "and b.CheckStatus='3' and a.CheckerCode1 is null"),
      0);
  EXPECT_EQ(count("select count(*) from s_CbMzbxdj where CheckerCode is null or CheckerCode1 is null"), 0);
  // Fees add up: the claim's total is the sum of its items.
  EXPECT_EQ(
      count("select count(*) from o_CbMzBxDj c where c.TotalFee <> (select sum(i.Fee) from o_CbMzTcGrDjZb i "
            "where i.OrgCode=c.OrgCode and i.CoopMedCode=c.CoopMedCode and i.IDNo=c.IDNo and "
            "i.DiagNo=c.DiagNo)"),
      0);
}

TEST(DemoData, LargerScalesHaveBillsOfVariedSizesThatStillAddUp) {
  dbtest::TempDir dir;
  db::DemoOptions o = db::DemoOptionsForScale(3, db::DemoOptions{}.seed);
  // One item a claim keeps the larger database small; the test looks at claims per bill only.
  o.itemsPerClaim = 1;
  auto data = Demo(dir, "v.db", o);
  auto sizes = [&](const char* claims) {
    std::vector<std::int64_t> out;
    // The first county's bills (the other county adds a tenth as many, of the plain size).
    std::string sql = std::string("select count(*) from ") + claims +
                      " where BillCode not in ('4001','4002') group by BillCode, BillNo";
    for (const auto& row : data->OpenSql(sql).rows) out.push_back(row.at(0).AsInteger());
    return out;
  };
  std::vector<std::int64_t> all = sizes("o_CbMzBxDj");
  // Completed bills are added to those in work, so that the 90 covers the whole county.
  for (auto n : sizes("s_CbMzbxdj")) all.push_back(n);
  ASSERT_EQ(all.size(), 90u);
  const auto small = std::count_if(all.begin(), all.end(), [](auto n) { return n <= 12; });
  // More than two thirds of the 90 bills must have at most 12 claims, while the largest must pass
  // 150.
  EXPECT_GT(small, 60);  // most bills stay small
  EXPECT_GT(*std::max_element(all.begin(), all.end()), 150) << "no large bill at scale 3";
  // However large, every completed header still carries its claims' sums.
  auto count = [&](std::string sql) { return data->OpenSql(sql).rows.at(0).at(0).AsInteger(); };
  EXPECT_EQ(
      count("select count(*) from s_cbmzzdb h where h.CheckFee <> (select sum(c.CheckFee) from s_CbMzbxdj c "
            "where c.BillCode=h.BillCode and c.BillNo=h.BillNo)"),
      0);
}

TEST(DemoData, UsersShowTheRestrictedCases) {
  dbtest::DemoDataCtl demo;
  auto admin = db::ReadLoginContext(*demo.data, db::kDemoAdministrator);
  // Fatal, because the lines below dereference the result; for an unknown user the lookup gives an
  // empty one, as checked further down.
  ASSERT_TRUE(admin);
  EXPECT_EQ(admin->rights, "1&&2&&3&&4&&5&&6&&7");
  EXPECT_EQ(admin->isCheckAll, "1");
  EXPECT_EQ(admin->areaCode, "410721");
  EXPECT_EQ(admin->areaName, "清河县");
  EXPECT_TRUE(db::VerifyPassword(admin->passHash, db::kDemoPasswordDefault));
  EXPECT_FALSE(db::VerifyPassword(admin->passHash, "wrong"));

  auto first = db::ReadLoginContext(*demo.data, db::kDemoFirstLevel);
  EXPECT_EQ(first->rights, "1&&2&&3");
  EXPECT_EQ(first->isCheckAll, "2");
  EXPECT_EQ(db::ReadLoginContext(*demo.data, db::kDemoSecondLevel)->rights, "4&&5&&6");
  auto other = db::ReadLoginContext(*demo.data, db::kDemoOtherOrg);
  EXPECT_EQ(other->rights, "7");
  EXPECT_NE(other->orgCode, admin->orgCode);
  EXPECT_EQ(other->areaCode, "410722");
  EXPECT_EQ(other->isCheckAll, "2") << "restricted to the institutions of its role";
  EXPECT_FALSE(db::ReadLoginContext(*demo.data, "nobody"));

  // Follows the user's roles to the institutions listed for them. The order by is needed because
  // ElementsAre compares by position.
  std::string sql =
      "select b.OrgCode from r_userrights a,r_billchecklist b where a.rolecode=b.rolecode and "
      "a.usercode='003' order by b.OrgCode";
  std::vector<std::string> orgs;
  for (const auto& row : demo.data->OpenSql(sql).rows) orgs.push_back(row[0].Text());
  EXPECT_THAT(orgs, ElementsAre("1003", "2001"));

  // The other county's auditor audits the institutions of its own county, which have bills.
  sql =
      "select b.OrgCode,c.AreaCode from r_userrights a,r_billchecklist b,p_yljg c where "
      "a.rolecode=b.rolecode and b.OrgCode=c.OrgCode and a.usercode='004' order by b.OrgCode";
  std::vector<std::string> own;
  // Joins institution and area so that one comparison covers both. Area 41072201 lies within
  // county 410722, the user's own area code, as it starts with the same digits.
  for (const auto& row : demo.data->OpenSql(sql).rows) own.push_back(row[0].Text() + "@" + row[1].Text());
  EXPECT_THAT(own, ElementsAre("4001@41072201", "4002@410722"));
  sql = "select count(*) from o_CbMzZdb where BillCode in ('4001','4002')";
  EXPECT_GT(demo.data->OpenSql(sql).rows.at(0).at(0).AsInteger(), 0);
  sql = "select count(*) from s_cbmzzdb where BillCode in ('4001','4002')";
  EXPECT_GT(demo.data->OpenSql(sql).rows.at(0).at(0).AsInteger(), 0);
}

TEST(DemoData, PasswordSettingReplacesTheDefault) {
  ::setenv(db::kDemoPasswordSetting, "s3cret", 1);
  EXPECT_EQ(db::DemoPassword(), "s3cret");
  ::unsetenv(db::kDemoPasswordSetting);
  // Taking the setting away brings the default back, so the value is read at the call and not
  // kept. It also keeps the setting from reaching later tests in this process.
  EXPECT_EQ(db::DemoPassword(), "123456");
}

}  // namespace

// Several auditors at once on one database: each is a process of its own with its desktop window,
// choosing bills and committing, deleting, uploading and returning at random, a fixed number of
// commands each. Whatever interleaving the engine allows, the books must balance afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "database/support/DemoDatabase.h"
#include "workbench/support/Books.h"
#include "workbench/support/Desk.h"

namespace {

constexpr int kAuditors = 4;
constexpr int kCommandsEach = 30;

/// The bill nodes of a bill list.
std::vector<dx::TdxTreeListNode*> BillNodes(dx::TdxTreeList& list) {
  std::vector<dx::TdxTreeListNode*> bills;
  for (int i = 0; i < list.AbsoluteCount(); ++i) {
    if (list.AbsoluteItems(i)->Level() == 1) bills.push_back(list.AbsoluteItems(i));
  }
  return bills;
}

/// One auditor's random commands; returns the process's exit status.
int Audit(const std::string& url, const std::string& user, unsigned seed) {
  try {
    wbtest::Desk desk(url, user);
    std::mt19937 random(seed);
    auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
    for (int command = 0; command < kCommandsEach; ++command) {
      TFrmMzCheck& w = desk.Use();
      const int page = chance(50) ? 1 : 2;
      w.PageControl1->UserSelect(page - 1);
      dx::TdxTreeList& bills = page == 1 ? *w.TLstXzqh : *w.DTLYljg;
      const auto nodes = BillNodes(bills);
      if (nodes.empty()) continue;
      bills.UserFocus(nodes[random() % nodes.size()]);
      dx::TdxTreeList& claims = desk.Claims(page);
      if (claims.Count() == 0) continue;
      // The others go on meanwhile: what this auditor sees may be stale when it acts.
      usleep(random() % 3000);
      const int kind = static_cast<int>(random() % 20);
      if (kind < 9) {  // tick some open claims, sometimes through select-all, and commit the level
        if (chance(20)) {
          claims.UserMouseDown(vcl::TMouseButton::mbRight, {}, 10, 10);
          w.dxBarButton1->Click();
        } else {
          for (int i = 0; i < claims.Count(); ++i) {
            dx::TdxTreeListNode* row = claims.Items(i);
            if (wbtest::Cell(claims, row, "ChoiceOld") != "N" || !chance(60)) continue;
            claims.UserFocus(row);
            claims.UserToggle(row, wbtest::Column(claims, "Choice"));
          }
        }
        claims.UserFocus(claims.Items(0));
        (page == 1 ? w.BtnSave : w.BtnCheck)->Click();
      } else if (kind < 15) {  // delete one claim
        claims.UserFocus(claims.Items(static_cast<int>(random() % claims.Count())));
        (page == 1 ? w.BtnDel : w.BtnClear)->Click();
      } else if (kind < 17) {  // upload one claim or the bill
        claims.UserFocus(claims.Items(static_cast<int>(random() % claims.Count())));
        if (chance(50)) {
          (page == 1 ? w.BtnUp : w.BtnTwoUp)->Click();
        } else {
          (page == 1 ? w.N4 : w.N5)->Click();
        }
      } else if (kind < 19) {  // return the bill
        (page == 1 ? w.MenuItem3 : w.MenuItem2)->Click();
      } else {  // delete the bill
        (page == 1 ? w.N2 : w.N3)->Click();
      }
      desk.Messages();
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "auditor %s: %s\n", user.c_str(), error.what());
    return 1;
  }
}

class ManyAuditors : public ::testing::TestWithParam<dbtest::Engine> {};

TEST_P(ManyAuditors, RandomCommandsOfSeveralProcessesLeaveTheBooksBalanced) {
  QUELVAR_REQUIRE_ENGINE(GetParam());
  dbtest::DemoDatabase database(GetParam());
  const std::string url = database.Url();
  {
    auto setup = db::OpenDataCtl(url);  // user 003 may do everything as well
    std::string sql = "update P_user set isCheckAll='1' where UserCode='003'";
    setup->ExecSql(sql);
    sql = "insert into r_userrights (UserCode,RoleCode) values ('003','01')";
    setup->ExecSql(sql);
  }
  const wbtest::Books before = wbtest::Books::Read(url);

  // No connection is open here: each process opens its own.
  std::vector<pid_t> auditors;
  for (int i = 0; i < kAuditors; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(Audit(url, i % 2 == 0 ? "001" : "003", 1000 + static_cast<unsigned>(i)));
    auditors.push_back(pid);
  }
  for (const pid_t pid : auditors) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "auditor process " << pid;
  }

  wbtest::ExpectBooksBalance(url, before, 6);  // the demo users' MzTcFlag "1"
  // The auditors did change the books (the test would show nothing otherwise).
  EXPECT_NE(wbtest::Books::Read(url).claims.size(), before.claims.size());
}

INSTANTIATE_TEST_SUITE_P(Engines, ManyAuditors, ::testing::ValuesIn(dbtest::AllEngines()),
                         dbtest::EngineName);

}  // namespace

// Two auditors on one database: two desktops, each with its own DataCtl connection and its own
// workbench window, both load their lists before either writes. Each pair of commands ends with
// both applied or the later one refused with the message, never with lost work or money moved twice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/DataCtlImpl.h"
#include "database/LoginContext.h"
#include "database/support/DemoDatabase.h"
#include "detail/UDjDetail.h"
#include "host/support/RecordingHost.h"
#include "workbench/LoadedBillCheck.h"
#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"
#include "workbench/support/Books.h"
#include "workbench/support/Desk.h"
#include "workbench/support/Workbench.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A shared demo database on the engine and two desktops on it, A of user 001 and B of user 003
/// (the demo's second-level auditor, given every right and institution here so that both can do
/// everything).
class Office {
 public:
  explicit Office(dbtest::Engine engine) : database(engine) {
    auto setup = db::OpenDataCtl(url);
    std::string sql = "update P_user set isCheckAll='1' where UserCode='003'";
    setup->ExecSql(sql);
    sql = "insert into r_userrights (UserCode,RoleCode) values ('003','01')";
    setup->ExecSql(sql);
    setup.reset();
    a = std::make_unique<wbtest::Desk>(url, "001");
    b = std::make_unique<wbtest::Desk>(url, "003");
    before = wbtest::Books::Read(url);
  }
  ~Office() {
    b.reset();
    a.reset();
    ModuleParams().Release();
  }
  std::string One(const std::string& sql) {
    const auto rows = wbtest::Rows(url, sql);
    return rows.empty() ? "<none>" : rows[0][0];
  }
  /// DiagNos of a bill's claims that pass the test, ascending.
  std::vector<std::string> Open(const std::string& code, const std::string& no, const std::string& test) {
    std::vector<std::string> out;
    for (const auto& row : wbtest::Rows(url, "select DiagNo from o_CbMzBxDj where BillCode='" + code +
                                                 "' and BillNo=" + no + " and " + test + " order by DiagNo"))
      out.push_back(row[0]);
    return out;
  }
  void ExpectBalanced() { wbtest::ExpectBooksBalance(url, before, 6); }  // the demo users' MzTcFlag "1"

  dbtest::DemoDatabase database;
  std::string url = database.Url();
  std::unique_ptr<wbtest::Desk> a, b;
  wbtest::Books before;
};

/// Each test runs on both engines (PostgreSQL when the test run has a server).
class TwoAuditors : public ::testing::TestWithParam<dbtest::Engine> {
 protected:
  void SetUp() override {
    QUELVAR_REQUIRE_ENGINE(GetParam());
    office = std::make_unique<Office>(GetParam());
    a = office->a.get();
    b = office->b.get();
  }
  void TearDown() override { office.reset(); }
  std::string One(const std::string& sql) { return office->One(sql); }
  std::vector<std::string> Open(const std::string& code, const std::string& no, const std::string& test) {
    return office->Open(code, no, test);
  }
  void ExpectBalanced() { office->ExpectBalanced(); }

  std::unique_ptr<Office> office;
  wbtest::Desk* a = nullptr;
  wbtest::Desk* b = nullptr;
};

// Demo bills: 1001/1 is in first-level audit (three of six claims audited); 1002/1 has passed the
// first level, two of its claims the second as well.

TEST_P(TwoAuditors, BothCommitTheSameClaimAtTheFirstLevelAndTheLaterIsRefused) {
  const std::string claim = Open("1001", "1", "CheckerCode1 is null")[0];
  a->Choose(1, "1001", "1");
  b->Choose(1, "1001", "1");
  a->Use(), a->Tick(1, claim), a->Type(1, claim, "CheckOneFee", "11");
  b->Use(), b->Tick(1, claim), b->Type(1, claim, "CheckOneFee", "22");

  a->Use().BtnSave->Click();
  b->Use().BtnSave->Click();

  EXPECT_THAT(a->Messages(), ElementsAre("一级审核成功"));
  EXPECT_THAT(b->Messages(), ElementsAre(kBillChangedText));
  EXPECT_THAT(wbtest::Rows(office->url,
                           "select CheckerCode1,CheckOneFee from o_CbMzBxDj where BillCode='1001' "
                           "and BillNo=1 and DiagNo=" +
                               claim),
              ElementsAre(ElementsAre("001", "11")));
  // B's page is loaded anew: the bill must be chosen again.
  EXPECT_EQ(b->window->DTLCheckOne->Count(), 0);
  EXPECT_NE(wbtest::BillNode(*b->window->TLstXzqh, "1001", "1"), nullptr);
  ExpectBalanced();
}

TEST_P(TwoAuditors, BothCompleteTheFirstLevelAndTheHeaderIsTheSumOfTheStoredClaims) {
  const auto open = Open("1001", "1", "CheckerCode1 is null");
  a->Choose(1, "1001", "1");
  b->Choose(1, "1001", "1");
  a->Use();
  for (const auto& claim : open) a->Tick(1, claim);
  b->Use();
  for (const auto& claim : open) b->Tick(1, claim), b->Type(1, claim, "CheckOneFee", "1");

  b->Use().BtnSave->Click();
  a->Use().BtnSave->Click();

  EXPECT_THAT(b->Messages(), ElementsAre("一级审核成功"));
  EXPECT_THAT(a->Messages(), ElementsAre(kBillChangedText));
  EXPECT_EQ(One("select count(*) from o_CbMzBxDj where BillCode='1001' and BillNo=1 and CheckerCode1='003'"),
            std::to_string(open.size()));
  ExpectBalanced();
}

TEST_P(TwoAuditors, BothCommitAtTheSecondLevelAndTheLaterIsRefused) {
  const auto open = Open("1002", "1", "CheckerCode is null");
  ASSERT_GE(open.size(), 2u);
  a->Choose(2, "1002", "1");
  b->Choose(2, "1002", "1");
  a->Use(), a->Focus(2, open[0]), a->Tick(2, open[0]);
  b->Use(), b->Focus(2, open[1]), b->Tick(2, open[1]);

  a->Use().BtnCheck->Click();
  b->Use().BtnCheck->Click();

  EXPECT_THAT(a->Messages(), ElementsAre("二级审核成功"));
  EXPECT_THAT(b->Messages(), ElementsAre(kBillChangedText));
  const auto left = Open("1002", "1", "CheckerCode is null");
  EXPECT_EQ(left.size(), open.size() - 1);
  EXPECT_THAT(left, Contains(open[1]));
  EXPECT_EQ(
      One("select CheckerCode from o_CbMzBxDj where BillCode='1002' and BillNo=1 and DiagNo=" + open[0]),
      "001");
  ExpectBalanced();
}

// A desktop still showing a bill that the other auditor has completed.
TEST_P(TwoAuditors, CommandsOnABillCompletedMeanwhileAreRefusedAndMoveNoMoney) {
  a->Choose(2, "1002", "1");
  b->Choose(1, "1002", "1");
  const auto open = Open("1002", "1", "CheckerCode is null");
  a->Use();
  a->window->DTLCheckTwo->UserFocus(wbtest::ClaimRow(*a->window->DTLCheckTwo, open[0]));
  a->window->DTLCheckTwo->UserMouseDown(vcl::TMouseButton::mbRight, {}, 10, 10);
  a->window->dxBarButton1->Click();
  a->window->BtnCheck->Click();
  ASSERT_THAT(a->Messages(), ElementsAre("二级审核成功"));
  ASSERT_EQ(One("select count(*) from s_cbmzzdb where BillCode='1002' and BillNo=1"), "1");

  // B's page one still lists the bill and its claims: the delete removes nothing and moves no money.
  b->Use(), b->Focus(1, open[0]);
  b->window->BtnDel->Click();
  EXPECT_THAT(b->Messages(), ElementsAre(kBillChangedText));
  EXPECT_EQ(One("select count(*) from s_CbMzbxdj where BillCode='1002' and BillNo=1 and DiagNo=" + open[0]),
            "1");
  EXPECT_EQ(wbtest::BillNode(*b->window->TLstXzqh, "1002", "1"), nullptr);
  ExpectBalanced();
}

TEST_P(TwoAuditors, BothDeleteTheSameClaimAndTheMoneyMovesOnce) {
  for (const int page : {1, 2}) {
    SCOPED_TRACE(page);
    const std::string claim = Open("1001", "1", "1=1")[page];
    a->Choose(page, "1001", "1");
    b->Choose(page, "1001", "1");
    a->Use(), a->Focus(page, claim);
    b->Use(), b->Focus(page, claim);

    (page == 1 ? a->Use().BtnDel : a->Use().BtnClear)->Click();
    (page == 1 ? b->Use().BtnDel : b->Use().BtnClear)->Click();

    EXPECT_THAT(a->Messages(), ElementsAre("删除成功！"));
    EXPECT_THAT(b->Messages(), ElementsAre(kBillChangedText));
    EXPECT_EQ(One("select count(*) from o_CbMzBxDj where BillCode='1001' and BillNo=1 and DiagNo=" + claim),
              "0");
    ExpectBalanced();
  }
}

TEST_P(TwoAuditors, AnUploadOfAClaimDeletedMeanwhileIsRefusedAnUploadBesideACommitApplies) {
  const auto claims = Open("1001", "1", "CheckerCode1 is null");
  a->Choose(1, "1001", "1");
  b->Choose(1, "1001", "1");
  b->Use(), b->Focus(1, claims[0]);
  a->Use(), a->Focus(1, claims[0]);
  a->Use().BtnDel->Click();
  b->Use().BtnUp->Click();
  EXPECT_THAT(b->Messages(), ElementsAre(kBillChangedText));

  // The bill upload asks only that the bill is still pending: beside a commit both apply.
  a->Messages();
  a->Choose(1, "1001", "1");
  b->Choose(1, "1001", "1");
  a->Use(), a->Tick(1, claims[1]);
  a->Use().BtnSave->Click();
  b->Use().N4->Click();
  EXPECT_THAT(a->Messages(), ElementsAre("一级审核成功"));
  EXPECT_THAT(b->Messages(), ElementsAre("数据上传成功！"));
  EXPECT_EQ(One("select If_Modified from o_CbMzZdb where BillCode='1001' and BillNo=1"), "1");
  ExpectBalanced();
}

struct BatchCase {
  const char* label;
  int page;
  vcl::TMenuItem* TFrmMzCheck::*item;
};

TEST_P(TwoAuditors, AReturnOrDeleteAfterAnotherUsersCommitIsRefused) {
  const BatchCase cases[] = {{"return from page one", 1, &TFrmMzCheck::MenuItem3},
                             {"delete from page one", 1, &TFrmMzCheck::N2},
                             {"return from page two", 2, &TFrmMzCheck::MenuItem2},
                             {"delete from page two", 2, &TFrmMzCheck::N3}};
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.label);
    office.reset();
    office = std::make_unique<Office>(GetParam());  // a fresh database for each command
    a = office->a.get(), b = office->b.get();
    const auto open = Open("1001", "1", "CheckerCode1 is null");
    a->Choose(1, "1001", "1");
    b->Choose(c.page, "1001", "1");
    a->Use(), a->Tick(1, open[0]);
    a->Use().BtnSave->Click();
    ((b->Use()).*(c.item))->Click();

    EXPECT_THAT(a->Messages(), ElementsAre("一级审核成功"));
    EXPECT_THAT(b->Messages(), ElementsAre(kBillChangedText));
    EXPECT_EQ(One("select CheckStatus from o_CbMzZdb where BillCode='1001' and BillNo=1"), "2");
    EXPECT_EQ(
        One("select CheckerCode1 from o_CbMzBxDj where BillCode='1001' and BillNo=1 and DiagNo=" + open[0]),
        "001");
    ExpectBalanced();
  }
}

/// The fee detail window of one desk on a claim, at the page's level, loaded.
std::unique_ptr<TFrmDjDetail> OpenFeeWindow(wbtest::Desk& desk, const std::string& diagNo, int level,
                                            const std::string& url) {
  desk.Use();
  const auto key =
      wbtest::Rows(url, "select OrgCode,CoopMedCode,IDNo from o_CbMzBxDj where DiagNo=" + diagNo +
                            " and BillCode='1001' and BillNo=1")[0];
  auto window = std::make_unique<TFrmDjDetail>(nullptr);
  window->OrgCode = key[0];
  window->CoopMedCode = key[1];
  window->IDNo = key[2];
  window->DiagNo = diagNo;
  window->CheckLevel = level;
  window->Show();
  return window;
}

TEST_P(TwoAuditors, AFeeSaveAfterAnotherUsersChangeOfTheClaimIsRefusedBeforeIsApplied) {
  const auto open = Open("1001", "1", "CheckerCode1 is null");
  // The first-level deductions of a claim of 1001/1.
  const std::string deductions =
      "select sum(isnull(i.KnockOffFee1,0)) as d from o_CbMzTcGrDjZb i where exists (select 1 from "
      "o_CbMzBxDj c where "
      "c.BillCode='1001' and c.BillNo=1 and c.OrgCode=i.OrgCode and c.CoopMedCode=i.CoopMedCode and "
      "c.IDNo=i.IDNo and c.DiagNo=i.DiagNo) and i.DiagNo=";
  auto deduct = [](TFrmDjDetail& w) {
    dx::TdxTreeListNode* item = nullptr;  // the first item included in compensation
    for (int i = 0; i < w.dxTLFeeInfo->Count() && item == nullptr; ++i) {
      if (w.dxTLFeeInfo->Items(i)->Values(w.dxTLFeeInfoIfPass->Index()) == "1")
        item = w.dxTLFeeInfo->Items(i);
    }
    ASSERT_NE(item, nullptr);
    w.dxTLFeeInfo->UserFocus(item);
    if (item->Values(w.dxTLFeeInfoCheck->Index()) != "1") w.dxTLFeeInfo->UserToggle(item, w.dxTLFeeInfoCheck);
    w.dxTLFeeInfo->UserEdit(item, w.dxTLFeeInfoOneFee, "0.5");
    w.btnSave->Click();
  };
  // Another auditor commits the bill while the window is open: the claim's items are unchanged, so
  // the save applies beside the commit.
  {
    auto window = OpenFeeWindow(*a, open[0], 0, office->url);
    b->Choose(1, "1001", "1");
    b->Use(), b->Tick(1, open[1]);
    b->Use().BtnSave->Click();
    a->Use();
    deduct(*window);
    EXPECT_THAT(a->Messages(), ElementsAre("保存费用信息成功！"));
    EXPECT_THAT(b->Messages(), ElementsAre("一级审核成功"));
    EXPECT_GT(wbtest::Number(One(deductions + open[0])), 0);
  }
  // Another auditor saved the claim's deductions meanwhile: the later save is refused, the earlier stays.
  {
    auto first = OpenFeeWindow(*a, open[2], 0, office->url);
    auto second = OpenFeeWindow(*b, open[2], 0, office->url);
    a->Use(), deduct(*first);
    b->Use(), deduct(*second);
    EXPECT_THAT(a->Messages(), ElementsAre("保存费用信息成功！"));
    EXPECT_THAT(b->Messages(), ElementsAre(kBillChangedText));
  }
  // The bill was returned meanwhile (its deductions cleared): the save is refused.
  {
    auto window = OpenFeeWindow(*a, open[0], 0, office->url);
    b->Choose(1, "1001", "1");
    b->Use().MenuItem3->Click();
    ASSERT_THAT(b->Messages(), ElementsAre("退单成功！"));
    a->Use(), deduct(*window);
    EXPECT_THAT(a->Messages(), ElementsAre(kBillChangedText));
    EXPECT_EQ(wbtest::Number(One(deductions + open[0])), 0);
  }
  ExpectBalanced();
}

INSTANTIATE_TEST_SUITE_P(Engines, TwoAuditors, ::testing::ValuesIn(dbtest::AllEngines()), dbtest::EngineName);

}  // namespace

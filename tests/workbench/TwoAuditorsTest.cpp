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
#include "workbench/support/Workbench.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using wbtest::FileQuery;

/// One auditor's desktop on the shared database file. The module keeps one set of host objects, as
/// one process does; Use() makes this desktop's the module's before it acts.
class Desk {
 public:
  Desk(const std::string& path, const std::string& user) : data_(db::OpenDataCtl("sqlite:" + path)) {
    const auto login = db::ReadLoginContext(*data_, user);
    if (!login) throw std::runtime_error("no demo user " + user);
    for (const auto& [key, value] : {std::pair<const char*, std::string>{"AreaCode", login->areaCode},
                                     {"AreaName", login->areaName},
                                     {"OrgCode", login->orgCode},
                                     {"Year", login->year},
                                     {"RightCode", login->rightCode},
                                     {"isCheckAll", login->isCheckAll},
                                     {"MzTcFlag", login->mzTcFlag},
                                     {"Color-5", "15793151"}}) {
      host.Param(key, value);
    }
    host.funcs->rights = login->rights;
    host.funcs->userid = login->userCode;
    host.funcs->username = login->userName;
    ole::RegisterProgId(host::kDataCtlProgId, [d = data_] { return d; });
    window = wbtest::CreateWorkbench();
    window->Show();
    Save();
  }

  TFrmMzCheck& Use() {
    TModuleParams& p = ModuleParams();
    p.FuncStorage = host.funcs;
    p.DataCtl = data_;
    p.CodeSearch = host.search;
    p.AreaCode = saved_.AreaCode, p.AreaName = saved_.AreaName, p.OrgCode = saved_.OrgCode;
    p.Year = saved_.Year, p.RightCode = saved_.RightCode, p.isCheckAll = saved_.isCheckAll;
    p.MzTcFlag = saved_.MzTcFlag, p.ConnStyle = saved_.ConnStyle, p.UserId = saved_.UserId;
    p.UserName = saved_.UserName, p.OrgFilter = saved_.OrgFilter;
    return *window;
  }

  /// The auditor chooses a bill on page 1 or 2 (its claims load).
  void Choose(int page, const std::string& code, const std::string& no) {
    TFrmMzCheck& w = Use();
    dx::TdxTreeList* bills = page == 1 ? w.TLstXzqh : w.DTLYljg;
    w.PageControl1->UserSelect(page - 1);
    dx::TdxTreeListNode* bill = wbtest::BillNode(*bills, code, no);
    if (bill == nullptr) throw std::runtime_error("bill " + code + "/" + no + " is not listed");
    bills->UserFocus(bill);
  }
  dx::TdxTreeList& Claims(int page) { return page == 1 ? *window->DTLCheckOne : *window->DTLCheckTwo; }
  void Focus(int page, const std::string& diagNo) {
    Claims(page).UserFocus(wbtest::ClaimRow(Claims(page), diagNo));
  }
  void Tick(int page, const std::string& diagNo) {
    dx::TdxTreeList& list = Claims(page);
    list.UserToggle(wbtest::ClaimRow(list, diagNo), wbtest::Column(list, "Choice"));
  }
  void Type(int page, const std::string& diagNo, const std::string& field, const std::string& text) {
    dx::TdxTreeList& list = Claims(page);
    list.UserEdit(wbtest::ClaimRow(list, diagNo), wbtest::Column(list, field), text);
  }
  /// Messages shown since the last call.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& call : host.log.Calls()) {
      if (call.operation == "Alert" || call.operation == "ShowHint") out.push_back(call.args.front());
    }
    host.log.Clear();
    return out;
  }

  hosttest::RecordingHost host;
  std::unique_ptr<TFrmMzCheck> window;

 private:
  void Save() {
    const TModuleParams& p = ModuleParams();
    saved_.AreaCode = p.AreaCode, saved_.AreaName = p.AreaName, saved_.OrgCode = p.OrgCode,
    saved_.Year = p.Year;
    saved_.RightCode = p.RightCode, saved_.isCheckAll = p.isCheckAll, saved_.MzTcFlag = p.MzTcFlag;
    saved_.ConnStyle = p.ConnStyle, saved_.UserId = p.UserId, saved_.UserName = p.UserName;
    saved_.OrgFilter = p.OrgFilter;
  }
  struct {
    std::string AreaCode, AreaName, OrgCode, Year, RightCode, isCheckAll, MzTcFlag, UserId, UserName,
        OrgFilter;
    int ConnStyle = 0;
  } saved_;
  std::shared_ptr<db::EngineDataCtl> data_;
};

/// A shared demo database and two desktops on it, A of user 001 and B of user 003 (the demo's
/// second-level auditor, given every right and institution here so that both can do everything).
class TwoAuditors : public ::testing::Test {
 protected:
  TwoAuditors() {
    auto setup = db::OpenDataCtl("sqlite:" + path);
    std::string sql = "update P_user set isCheckAll='1' where UserCode='003'";
    setup->ExecSql(sql);
    sql = "insert into r_userrights (UserCode,RoleCode) values ('003','01')";
    setup->ExecSql(sql);
    setup.reset();
    a = std::make_unique<Desk>(path, "001");
    b = std::make_unique<Desk>(path, "003");
    before = wbtest::Books::Read(path);
  }
  ~TwoAuditors() override {
    b.reset();
    a.reset();
    ModuleParams().Release();
  }
  std::string One(const std::string& sql) {
    const auto rows = FileQuery(path, sql);
    return rows.empty() ? "<none>" : rows[0][0];
  }
  std::vector<std::string> Open(const std::string& code, const std::string& no, const std::string& test) {
    std::vector<std::string> out;
    for (const auto& row : FileQuery(path, "select DiagNo from o_CbMzBxDj where BillCode='" + code +
                                               "' and BillNo=" + no + " and " + test + " order by DiagNo"))
      out.push_back(row[0]);
    return out;
  }
  void ExpectBalanced() { wbtest::ExpectBooksBalance(path, before, 6); }  // the demo users' MzTcFlag "1"

  dbtest::TempDir dir;
  std::string path = dbtest::FreshDemoCopy(dir);
  std::unique_ptr<Desk> a, b;
  wbtest::Books before;
};

// Demo bills: 1001/1 is in first-level audit (three of six claims audited); 1002/1 has passed the
// first level, two of its claims the second as well.

TEST_F(TwoAuditors, BothCommitTheSameClaimAtTheFirstLevelAndTheLaterIsRefused) {
  const std::string claim = Open("1001", "1", "CheckerCode1 is null")[0];
  a->Choose(1, "1001", "1");
  b->Choose(1, "1001", "1");
  a->Use(), a->Tick(1, claim), a->Type(1, claim, "CheckOneFee", "11");
  b->Use(), b->Tick(1, claim), b->Type(1, claim, "CheckOneFee", "22");

  a->Use().BtnSave->Click();
  b->Use().BtnSave->Click();

  EXPECT_THAT(a->Messages(), ElementsAre("一级审核成功"));
  EXPECT_THAT(b->Messages(), ElementsAre(kBillChangedText));
  EXPECT_EQ(
      One("select CheckerCode1||'|'||CheckOneFee from o_CbMzBxDj where BillCode='1001' and BillNo=1 and "
          "DiagNo=" +
          claim),
      "001|11");
  // B's page is loaded anew: the bill must be chosen again.
  EXPECT_EQ(b->window->DTLCheckOne->Count(), 0);
  EXPECT_NE(wbtest::BillNode(*b->window->TLstXzqh, "1001", "1"), nullptr);
  ExpectBalanced();
}

TEST_F(TwoAuditors, BothCompleteTheFirstLevelAndTheHeaderIsTheSumOfTheStoredClaims) {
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

TEST_F(TwoAuditors, BothCommitAtTheSecondLevelAndTheLaterIsRefused) {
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
TEST_F(TwoAuditors, CommandsOnABillCompletedMeanwhileAreRefusedAndMoveNoMoney) {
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

TEST_F(TwoAuditors, BothDeleteTheSameClaimAndTheMoneyMovesOnce) {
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

TEST_F(TwoAuditors, AnUploadOfAClaimDeletedMeanwhileIsRefusedAnUploadBesideACommitApplies) {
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

class TwoAuditorsBatch : public TwoAuditors, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(TwoAuditorsBatch, AReturnOrDeleteAfterAnotherUsersCommitIsRefused) {
  const BatchCase& c = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Commands, TwoAuditorsBatch,
                         ::testing::Values(BatchCase{"ReturnFromPageOne", 1, &TFrmMzCheck::MenuItem3},
                                           BatchCase{"DeleteFromPageOne", 1, &TFrmMzCheck::N2},
                                           BatchCase{"ReturnFromPageTwo", 2, &TFrmMzCheck::MenuItem2},
                                           BatchCase{"DeleteFromPageTwo", 2, &TFrmMzCheck::N3}),
                         [](const ::testing::TestParamInfo<BatchCase>& param) {
                           return std::string(param.param.label);
                         });

/// The fee detail window of one desk on a claim, at the page's level, loaded.
std::unique_ptr<TFrmDjDetail> OpenFeeWindow(Desk& desk, const std::string& diagNo, int level,
                                            const std::string& path) {
  desk.Use();
  const auto key = FileQuery(path, "select OrgCode,CoopMedCode,IDNo from o_CbMzBxDj where DiagNo=" + diagNo +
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

TEST_F(TwoAuditors, AFeeSaveAfterAnotherUsersChangeOfTheClaimIsRefusedBeforeIsApplied) {
  const auto open = Open("1001", "1", "CheckerCode1 is null");
  // The first-level deductions of a claim of 1001/1.
  const std::string deductions =
      "select total(KnockOffFee1) from o_CbMzTcGrDjZb i where exists (select 1 from o_CbMzBxDj c where "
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
    auto window = OpenFeeWindow(*a, open[0], 0, path);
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
    auto first = OpenFeeWindow(*a, open[2], 0, path);
    auto second = OpenFeeWindow(*b, open[2], 0, path);
    a->Use(), deduct(*first);
    b->Use(), deduct(*second);
    EXPECT_THAT(a->Messages(), ElementsAre("保存费用信息成功！"));
    EXPECT_THAT(b->Messages(), ElementsAre(kBillChangedText));
  }
  // The bill was returned meanwhile (its deductions cleared): the save is refused.
  {
    auto window = OpenFeeWindow(*a, open[0], 0, path);
    b->Choose(1, "1001", "1");
    b->Use().MenuItem3->Click();
    ASSERT_THAT(b->Messages(), ElementsAre("退单成功！"));
    a->Use(), deduct(*window);
    EXPECT_THAT(a->Messages(), ElementsAre(kBillChangedText));
    EXPECT_EQ(wbtest::Number(One(deductions + open[0])), 0);
  }
  ExpectBalanced();
}

}  // namespace

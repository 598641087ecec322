// The single-claim delete and upload commands: the statements they send, in order, as the recording
// host receives them, on small lists built by hand with the workbench's column names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/support/RecordingHost.h"
#include "platform/vcl/Forms.h"
#include "workbench/AuditCommit.h"
#include "workbench/SingleClaimCommands.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Claim {
  std::string org, card, idNo, diagNo, freeFee, area;
};

/// A claim list of one page with its rows, the last one focused, and a bill list with one focused
/// bill; the recording host behind. The reloads are logged as "Window.afterDelete".
class SingleFixture {
 public:
  SingleFixture(int page, const std::vector<Claim>& claims, std::string billNo = "7") {
    const std::string list = page == 1 ? "DTLCheckOne" : "DTLCheckTwo";
    const std::string billList = page == 1 ? "TLstXzqh" : "DTLYljg";
    claims_->SetName(list);
    for (const char* field : {"OrgCode", "CoopMedCode", "IDNo", "DiagNo", "FreeFee", "AreaCode"})
      claims_->CreateColumn<dx::TdxTreeListColumn>()->SetName(list + "_" + field);
    for (const Claim& c : claims) {
      dx::TdxTreeListNode* row = claims_->Add();
      const std::vector<std::string> values{c.org, c.card, c.idNo, c.diagNo, c.freeFee, c.area};
      for (int i = 0; i < static_cast<int>(values.size()); ++i) row->SetValues(i, values[i]);
      claims_->SetFocusedNode(row);
    }
    bills_->SetName(billList);
    for (const char* field : {"_WriteDate", "_BillNo", "_BillCode"})
      bills_->CreateColumn<dx::TdxTreeListColumn>()->SetName(billList + field);
    dx::TdxTreeListNode* bill = bills_->Add()->AddChild();
    bill->SetValues(1, billNo);
    bill->SetValues(2, "10'01");
    bills_->SetFocusedNode(bill);
  }

  SingleClaimWindow Window() {
    return {*claims_, *bills_, *host.funcs, *host.data, mzTcFlag, [this](bool billDeleted) {
              host.log.Add("Window", "afterDelete", {billDeleted ? "bill" : "claim"});
              if (failReload) throw vcl::EOleError("reload failed");
            }};
  }
  void DeleteOne() {
    SingleClaimWindow w = Window();
    DeleteFirstLevelClaim(w);
  }
  void DeleteTwo() {
    SingleClaimWindow w = Window();
    DeleteSecondLevelClaim(w);
  }
  void Upload(int page) {
    SingleClaimWindow w = Window();
    UploadClaim(w, page);
  }

  hosttest::RecordingHost host;
  std::string mzTcFlag = "1";
  bool failReload = false;
  std::unique_ptr<vcl::TForm> form = std::make_unique<vcl::TForm>(nullptr);
  dx::TdxTreeList* claims_ = new dx::TdxTreeList(form.get());
  dx::TdxTreeList* bills_ = new dx::TdxTreeList(form.get());
};

const Claim kFirst{"1001", "410721000001", "1", "11", "20", "410721010101"};
const Claim kSecond{"1001", "410721000002", "2", "12", "17.20", "410721010102"};

constexpr const char* kDeleteQuestion = "FuncStorage.Confirm 您确认要删除当前记录吗？";
constexpr const char* kUploadQuestion = "FuncStorage.Confirm 您确认要上传此行数据吗？";

TEST(SingleClaimDelete, FirstLevelChargesTheAreaLevelOfMzTcFlag) {
  const std::string deletes[] = {
      "DataCtl.ExecSql delete from o_CbMzTcGrDjZb where orgcode='1001' and coopmedcode='410721000002' and "
      "idNo =2 and DiagNo=12",
      "DataCtl.ExecSql delete from o_cbMzbxdj where orgcode='1001' and coopmedcode='410721000002' and idNo =2 "
      "and DiagNo=12"};
  const std::string area =
      "DataCtl.ExecSql update p_XzQh set MzTcCheckFee=isnull(MzTcCheckFee,0)-17.2 where "
      "AreaCode=substring('410721010102";
  struct Case {
    std::string flag, ending;
  };
  for (const Case& c : {Case{"1", "',1,6)"}, Case{"2", "',1,8)"}, Case{"3", "',1,10)"}, Case{"4", "',1,12)"},
                        Case{"", ""}, Case{"5", ""}, Case{"01", ""}}) {
    SCOPED_TRACE("MzTcFlag " + c.flag);
    SingleFixture f(1, {kFirst, kSecond});
    f.mzTcFlag = c.flag;
    f.DeleteOne();
    std::vector<std::string> expected{kDeleteQuestion, "DataCtl.BeginTran", deletes[0], deletes[1]};
    if (!c.ending.empty()) expected.push_back(area + c.ending);
    expected.insert(expected.end(),
                    {"DataCtl.CommitTran", "FuncStorage.ShowHint 删除成功！", "Window.afterDelete claim"});
    EXPECT_EQ(f.host.log.Trace(), expected);
  }
}

TEST(SingleClaimDelete, FirstLevelLastClaimTakesTheHeaderThroughExecProcAndAZeroAmountStillCharges) {
  SingleFixture f(1, {{"O'1", "4107'21", " 3", "4 ", "0", "41'0721"}});
  f.DeleteOne();
  EXPECT_THAT(f.host.log.Trace(),
              ElementsAre(kDeleteQuestion, "DataCtl.BeginTran",
                          "DataCtl.ExecSql delete from o_CbMzTcGrDjZb where orgcode='O''1' and "
                          "coopmedcode='4107''21' and idNo =3 and DiagNo=4",
                          "DataCtl.ExecSql delete from o_cbMzbxdj where orgcode='O''1' and "
                          "coopmedcode='4107''21' and idNo =3 and DiagNo=4",
                          "DataCtl.ExecProc delete from o_CbMzZdb where BillCode='10''01' and BillNo=7 ",
                          "DataCtl.ExecSql update p_XzQh set MzTcCheckFee=isnull(MzTcCheckFee,0)-0 where "
                          "AreaCode=substring('41''0721',1,6)",
                          "DataCtl.CommitTran", "FuncStorage.ShowHint 删除成功！", "Window.afterDelete bill"));
}

TEST(SingleClaimDelete, SecondLevelCreditsTheHouseholdOrRunsTheBillProcedureForTheLastClaim) {
  SingleFixture several(2, {kFirst, kSecond});
  several.DeleteTwo();
  EXPECT_THAT(several.host.log.Trace(),
              ElementsAre(kDeleteQuestion, "DataCtl.BeginTran",
                          "DataCtl.ExecSql delete from o_cbmzbxdj where CoopMedCode='410721000002' and IDNo=2 "
                          "and OrgCode='1001' and DiagNo=12",
                          "DataCtl.ExecSql update p_CbNhZhXx set HomeAccount =isnull(HomeAccount,0) + 17.20 "
                          "where coopmedcode='410721000002'",
                          "DataCtl.CommitTran", "FuncStorage.ShowHint 删除成功！", "Window.afterDelete claim"));

  SingleFixture last(2, {kFirst}, "12");
  last.DeleteTwo();
  EXPECT_THAT(last.host.log.Trace(),
              ElementsAre(kDeleteQuestion, "DataCtl.BeginTran", "DataCtl.ExecProc Pro_MzCheck '7','10''01',12 ",
                          "DataCtl.CommitTran", "FuncStorage.ShowHint 删除成功！", "Window.afterDelete bill"));
}

TEST(SingleClaimUpload, FlagsClaimAndBillWithOneBlankOnPageOneAndTwoOnPageTwo) {
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    SingleFixture f(page, {kFirst, {"10'02", "41'07", "02", "+9", "5", ""}}, "07");
    f.Upload(page);
    EXPECT_THAT(f.host.log.Trace(),
                ElementsAre(kUploadQuestion, "DataCtl.BeginTran",
                            "DataCtl.ExecSql update o_CbMzBxDj set If_Modified = '1' where CoopMedCode='41''07' "
                            "and IDNo=2 and OrgCode='10''02' and DiagNo=9",
                            std::string("DataCtl.ExecSql update o_cbmzzdb set If_Modified = '1' where") +
                                (page == 1 ? " " : "  ") + "BillCode='10''01' and BillNo=7 ",
                            "DataCtl.CommitTran", "FuncStorage.ShowHint 数据上传成功"));
  }
}

TEST(SingleClaimCommands, AnEmptyListOrADeclinedQuestionSendsNothing) {
  SingleFixture empty(1, {});
  empty.DeleteOne();
  empty.DeleteTwo();
  empty.Upload(1);
  EXPECT_THAT(empty.host.log.Trace(), IsEmpty());

  SingleFixture declined(1, {kFirst, kSecond});
  declined.host.funcs->confirmAnswers = {0, 0, 0};
  declined.DeleteOne();
  declined.DeleteTwo();
  declined.Upload(2);
  EXPECT_THAT(declined.host.log.Trace(), ElementsAre(kDeleteQuestion, kDeleteQuestion, kUploadQuestion));
}

TEST(SingleClaimCommands, AFailingStatementRollsBackAndShowsTheCommandsFailureText) {
  SingleFixture del(1, {kFirst, kSecond});
  del.host.data->FailWhen("ExecSql", "o_cbMzbxdj", "locked");
  del.DeleteOne();
  EXPECT_THAT(del.host.log.Operations(),
              ElementsAre("FuncStorage.Confirm", "DataCtl.BeginTran", "DataCtl.ExecSql", "DataCtl.ExecSql",
                          "DataCtl.RollbackTran", "FuncStorage.Alert"));
  EXPECT_THAT(del.host.log.ArgsOf("Alert"), ElementsAre("删除失败！"));

  SingleFixture up(2, {kFirst});
  up.host.data->FailWhen("CommitTran", "", "lost connection");
  up.Upload(2);
  EXPECT_THAT(up.host.log.ArgsOf("Alert"), ElementsAre("数据上传失败"));
  EXPECT_EQ(up.host.log.Count("RollbackTran"), 1u);
  EXPECT_THAT(up.host.log.ArgsOf("ShowHint"), IsEmpty());
}

TEST(SingleClaimCommands, ValuesThatAreNotNumbersSendNoStatementWithThem) {
  // Page one reads the claim before the transaction: nothing is begun.
  for (const Claim& bad : {Claim{"1001", "4107", "1 or 1=1", "11", "20", "41"},
                           Claim{"1001", "4107", "1", "11", "20;drop", "41"}}) {
    SingleFixture f(1, {kFirst, bad});
    f.DeleteOne();
    EXPECT_THAT(f.host.log.Trace(), ElementsAre(kDeleteQuestion, "FuncStorage.Alert 删除失败！"));
  }
  // Page two carries the amount in the list's text form, which must be a plain number.
  for (const std::string amount : {"1,5", "1 ", "0) or (1", "", "-"}) {
    SingleFixture f(2, {kFirst, {"1001", "4107", "1", "11", amount, ""}});
    f.DeleteTwo();
    EXPECT_THAT(f.host.log.Operations(), ElementsAre("FuncStorage.Confirm", "DataCtl.BeginTran", "DataCtl.ExecSql",
                                                     "DataCtl.RollbackTran", "FuncStorage.Alert"))
        << amount;
  }
  SingleFixture up(1, {kFirst}, "7x");
  up.Upload(1);
  EXPECT_THAT(up.host.log.Operations(), ElementsAre("FuncStorage.Confirm", "DataCtl.BeginTran", "DataCtl.ExecSql",
                                                    "DataCtl.RollbackTran", "FuncStorage.Alert"));
}

TEST(SingleClaimCommands, AReloadFailingAfterTheCommitIsNotReportedAsAFailedDelete) {
  SingleFixture f(2, {kFirst, kSecond});
  f.failReload = true;
  f.DeleteTwo();
  EXPECT_EQ(f.host.log.Count("RollbackTran"), 0u);
  const auto ops = f.host.log.Trace();
  ASSERT_GE(ops.size(), 3u);
  EXPECT_THAT(std::vector<std::string>(ops.end() - 4, ops.end()),
              ElementsAre("DataCtl.CommitTran", "FuncStorage.ShowHint 删除成功！", "Window.afterDelete claim",
                          std::string("FuncStorage.Alert ") + kReloadFailedText));
}

}  // namespace

// The single-claim delete and upload commands: the statements they send, in order, as the recording
// host receives them, on small lists built by hand with the workbench's column names; then the
// buttons of the window on a demo database, driven through user actions, and the rows afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/LoginContext.h"
#include "database/support/DemoDatabase.h"
#include "database/support/FaultingDataCtl.h"
#include "host/support/RecordingHost.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "workbench/AuditCommit.h"
#include "workbench/AuditTrail.h"
#include "workbench/SingleClaimCommands.h"
#include "workbench/UnitMain.h"
#include "workbench/support/LoadedBill.h"
#include "workbench/support/Workbench.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// All fields are texts, as list cells hold them, so a test can also pass identity numbers and
// amounts that are not numbers.
struct Claim {
  std::string org, card, idNo, diagNo, freeFee, area;
};

/// A claim list of one page with its rows, the last one focused, and a bill list with one focused
/// bill; the recording host behind. The reloads are logged as "Window.afterDelete".
class SingleFixture {
 public:
  SingleFixture(int page, const std::vector<Claim>& claims, std::string billNo = "7") {
    // The page decides the names of both lists, and the column names start with the list's name.
    // The statements are tested with the same names the window uses.
    const std::string list = page == 1 ? "DTLCheckOne" : "DTLCheckTwo";
    const std::string billList = page == 1 ? "TLstXzqh" : "DTLYljg";
    claims_->SetName(list);
    // The columns are created in the order of the values array below, which fills them by index.
    // The audit stamp columns come after them, so indexes 0 to 5 stay those of the claim's fields.
    for (const char* field : {"OrgCode", "CoopMedCode", "IDNo", "DiagNo", "FreeFee", "AreaCode"})
      claims_->CreateColumn<dx::TdxTreeListColumn>()->SetName(list + "_" + field);
    wbtest::AddAuditStampColumns(*claims_);
    for (const Claim& c : claims) {
      dx::TdxTreeListNode* row = claims_->Add();
      const std::vector<std::string> values{c.org, c.card, c.idNo, c.diagNo, c.freeFee, c.area};
      for (int i = 0; i < static_cast<int>(values.size()); ++i) row->SetValues(i, values[i]);
      // Moves the focus with each row added, so it ends on the last claim, the one the commands
      // act on.
      claims_->SetFocusedNode(row);
    }
    // The stored bill is as the list shows it, unless a test says otherwise.
    host.data->QueueOpenSql(wbtest::StoredAsListed(*claims_));
    // The code is passed as an SQL literal: the bill 10'01 is written '10''01'. The bill number
    // goes in as the test gave it.
    lock = wbtest::BillLockText("'10''01'", billNo);
    check = wbtest::BillCheckText(list, "'10''01'", billNo);
    bills_->SetName(billList);
    // The creation order fixes the indexes used below: 1 is the bill number and 2 the bill code.
    for (const char* field : {"_WriteDate", "_BillNo", "_BillCode"})
      bills_->CreateColumn<dx::TdxTreeListColumn>()->SetName(billList + field);
    // The bill is a child of a top-level node, as bills in the window's lists also have a parent.
    dx::TdxTreeListNode* bill = bills_->Add()->AddChild();
    bill->SetValues(1, billNo);
    bill->SetValues(2, "10'01");
    bills_->SetFocusedNode(bill);
  }

  SingleClaimWindow Window() {
    return {*claims_,
            *bills_,
            *host.funcs,
            *host.data,
            mzTcFlag,
            [this](bool billDeleted) {
              // Logged before the failure is raised, so the trace shows the attempted reload even
              // when it fails. The argument tells whether the command reported the whole bill gone
              // or just the claim.
              host.log.Add("Window", "afterDelete", {billDeleted ? "bill" : "claim"});
              if (failReload) throw vcl::EOleError("reload failed");
            },
            [this] { host.log.Add("Window", "afterRefusal"); }};
  }
  void DeleteOne() {
    // The window is put together anew for each command, after the test has set mzTcFlag. Its
    // callbacks use this fixture, so it must not outlive it.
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
  std::string lock, check;  ///< the check's statements for this fixture's bill
  std::string mzTcFlag = "1";
  bool failReload = false;
  // Declared before the two lists because they take it as their owner when they are created. The
  // form frees them, so the raw pointers below are never deleted here.
  std::unique_ptr<vcl::TForm> form = std::make_unique<vcl::TForm>(nullptr);
  dx::TdxTreeList* claims_ = new dx::TdxTreeList(form.get());
  dx::TdxTreeList* bills_ = new dx::TdxTreeList(form.get());
};

const Claim kFirst{"1001", "410721000001", "1", "11", "20", "410721010101"};
// The area differs from the first claim's only in the last digits. The fee "17.20" is read as a
// number and appears as 17.2 in the expected statements.
const Claim kSecond{"1001", "410721000002", "2", "12", "17.20", "410721010102"};

/// After a claim left its bill (not its last one), the header follows the remaining claims.
constexpr const char* kHeaderAfterDelete =
    "DataCtl.ExecSql update o_CbMzZdb set CheckStatus='3',CheckFee1=(select sum(isnull(CheckOneFee,0)) from "
    "o_CbMzBxDj where BillCode='10''01' and BillNo=7) where BillCode='10''01' and BillNo=7 and (select "
    "count(*) "
    "from o_CbMzBxDj where BillCode='10''01' and BillNo=7 and CheckerCode1 is null)=0";
constexpr const char* kDeleteQuestion = "FuncStorage.Confirm 您确认要删除当前记录吗？";

/// The trail row of one claim the command changes, before it changes it.
std::string Trail(const char* action, const std::string& where, const char* oldFee, const char* oldRemark) {
  // The expected text is built by the production function itself. The tests thus check where the
  // trail row comes in the order and with which action, key and columns it is written, not the
  // wording of its SQL.
  return "DataCtl.ExecSql " + workbench::TrailClaims(action, "o_CbMzBxDj", where, oldFee, oldRemark);
}
const std::string kSecondKey = "b.OrgCode='1001' and b.CoopMedCode='410721000002' and b.IDNo=2 and b.DiagNo=12";
constexpr const char* kUploadQuestion = "FuncStorage.Confirm 您确认要上传此行数据吗？";

TEST(SingleClaimDelete, FirstLevelChargesTheAreaLevelOfMzTcFlag) {
  // The fee items go before the claim they belong to, and both statements use the same four-part
  // key.
  const std::string deletes[] = {
      "DataCtl.ExecSql delete from o_CbMzTcGrDjZb where orgcode='1001' and coopmedcode='410721000002' and "
      "idNo =2 and DiagNo=12",
      "DataCtl.ExecSql delete from o_cbMzbxdj where orgcode='1001' and coopmedcode='410721000002' and idNo "
      "=2 "
      "and DiagNo=12"};
  const std::string area =
      "DataCtl.ExecSql update p_XzQh set MzTcCheckFee=isnull(MzTcCheckFee,0)-17.2 where "
      "AreaCode=substring('410721010102";
  struct Case {
    std::string flag, ending;
  };
  // The flag picks how much of the area code is charged: 6, 8, 10 or 12 characters. With flag 2,
  // 410721010102 is cut to 41072101. An empty flag, 5 and 01 send no area statement at all; 01 is
  // not taken as 1.
  for (const Case& c : {Case{"1", "',1,6)"}, Case{"2", "',1,8)"}, Case{"3", "',1,10)"}, Case{"4", "',1,12)"},
                        Case{"", ""}, Case{"5", ""}, Case{"01", ""}}) {
    SCOPED_TRACE("MzTcFlag " + c.flag);
    SingleFixture f(1, {kFirst, kSecond});
    f.mzTcFlag = c.flag;
    f.DeleteOne();
    // The order matters: the lock and the check come first in the transaction, the trail row is
    // written while the claim still exists, and the header is recomputed once the claim is gone.
    std::vector<std::string> expected{kDeleteQuestion,
                                      "DataCtl.BeginTran",
                                      f.lock,
                                      f.check,
                                      Trail("单笔删除", kSecondKey, "b.FreeFee", "b.CheckRemark1"),
                                      deletes[0],
                                      deletes[1],
                                      kHeaderAfterDelete};
    if (!c.ending.empty()) expected.push_back(area + c.ending);
    // The hint and the reload come after the commit. The reload is told "claim" because the first
    // claim still belongs to the bill.
    expected.insert(expected.end(),
                    {"DataCtl.CommitTran", "FuncStorage.ShowHint 删除成功！", "Window.afterDelete claim"});
    EXPECT_EQ(f.host.log.Trace(), expected);
  }
}

TEST(SingleClaimDelete, FirstLevelLastClaimTakesTheHeaderThroughExecProcAndAZeroAmountStillCharges) {
  // The only claim in the list, so the header row is deleted instead of recomputed and the reload
  // is told "bill". Quotes in the texts are doubled, the blanks around 3 and 4 disappear, and the
  // zero fee still sends its area update.
  SingleFixture f(1, {{"O'1", "4107'21", " 3", "4 ", "0", "41'0721"}});
  f.DeleteOne();
  EXPECT_THAT(
      f.host.log.Trace(),
      ElementsAre(kDeleteQuestion, "DataCtl.BeginTran", f.lock, f.check,
                  Trail("单笔删除", "b.OrgCode='O''1' and b.CoopMedCode='4107''21' and b.IDNo=3 and b.DiagNo=4",
                        "b.FreeFee", "b.CheckRemark1"),
                  "DataCtl.ExecSql delete from o_CbMzTcGrDjZb where orgcode='O''1' and "
                  "coopmedcode='4107''21' and idNo =3 and DiagNo=4",
                  "DataCtl.ExecSql delete from o_cbMzbxdj where orgcode='O''1' and "
                  "coopmedcode='4107''21' and idNo =3 and DiagNo=4",
                  "DataCtl.ExecProc delete from o_CbMzZdb where BillCode='10''01' and BillNo=7 ",
                  "DataCtl.ExecSql update p_XzQh set MzTcCheckFee=isnull(MzTcCheckFee,0)-0 where "
                  "AreaCode=substring('41''0721',1,6)",
                  "DataCtl.CommitTran", "FuncStorage.ShowHint 删除成功！", "Window.afterDelete bill"));
}

TEST(SingleClaimDelete, SecondLevelTakesFeeItemsAndChargesTheAreaOrRunsTheBillProcedureForTheLastClaim) {
  // Two claims are listed, so only the focused one goes. Page two writes the same steps as page
  // one, but its trail row keeps the second-level remark.
  SingleFixture several(2, {kFirst, kSecond});
  several.DeleteTwo();
  EXPECT_THAT(
      several.host.log.Trace(),
      ElementsAre(
          kDeleteQuestion, "DataCtl.BeginTran", several.lock, several.check,
          Trail("单笔删除", kSecondKey, "b.FreeFee", "b.CheckRemark2"),
          "DataCtl.ExecSql delete from o_CbMzTcGrDjZb where orgcode='1001' and coopmedcode='410721000002' "
          "and idNo =2 and DiagNo=12",
          "DataCtl.ExecSql delete from o_cbmzbxdj where CoopMedCode='410721000002' and IDNo=2 "
          "and OrgCode='1001' and DiagNo=12",
          kHeaderAfterDelete,
          "DataCtl.ExecSql update p_XzQh set MzTcCheckFee=isnull(MzTcCheckFee,0)-17.2 where "
          "AreaCode=substring('410721010102',1,6)",
          "DataCtl.CommitTran", "FuncStorage.ShowHint 删除成功！", "Window.afterDelete claim"));

  // For the last claim the second level hands the whole bill to Pro_MzCheck, so no separate
  // delete, header or area statement is sent. The trail row then covers the bill, and the bill
  // number 12 goes into the procedure's arguments.
  SingleFixture last(2, {kFirst}, "12");
  last.DeleteTwo();
  EXPECT_THAT(last.host.log.Trace(),
              ElementsAre(kDeleteQuestion, "DataCtl.BeginTran", last.lock, last.check,
                          "DataCtl.ExecSql " + workbench::TrailBillClaims("单笔删除", "10'01", "12", false,
                                                                          "b.FreeFee", "b.CheckRemark2"),
                          "DataCtl.ExecProc Pro_MzCheck '7','10''01',12,'1' ", "DataCtl.CommitTran",
                          "FuncStorage.ShowHint 删除成功！", "Window.afterDelete bill"));
}

TEST(SingleClaimUpload, FlagsClaimAndBillWithOneBlankOnPageOneAndTwoOnPageTwo) {
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    // Numbers are written in plain form whatever the cell holds: "02" becomes 2, "+9" becomes 9
    // and the bill number "07" becomes 7. Texts keep their content with the quotes doubled.
    SingleFixture f(page, {kFirst, {"10'02", "41'07", "02", "+9", "5", ""}}, "07");
    f.Upload(page);
    EXPECT_THAT(
        f.host.log.Trace(),
        ElementsAre(kUploadQuestion, "DataCtl.BeginTran", f.lock, f.check,
                    Trail("单笔上传", "b.OrgCode='10''02' and b.CoopMedCode='41''07' and b.IDNo=2 and b.DiagNo=9",
                          "null", "null"),
                    "DataCtl.ExecSql update o_CbMzBxDj set If_Modified = '1' where CoopMedCode='41''07' "
                    "and IDNo=2 and OrgCode='10''02' and DiagNo=9",
                    std::string("DataCtl.ExecSql update o_cbmzzdb set If_Modified = '1' where") +
                        (page == 1 ? " " : "  ") + "BillCode='10''01' and BillNo=7 ",
                    "DataCtl.CommitTran", "FuncStorage.ShowHint 数据上传成功"));
  }
}

TEST(SingleClaimCommands, AnEmptyListOrADeclinedQuestionSendsNothing) {
  // With no focused claim the commands return before they ask anything, so not even the question
  // is logged.
  SingleFixture empty(1, {});
  empty.DeleteOne();
  empty.DeleteTwo();
  empty.Upload(1);
  EXPECT_THAT(empty.host.log.Trace(), IsEmpty());

  SingleFixture declined(1, {kFirst, kSecond});
  // One answer for each of the three commands, 0 meaning no. After it, not even a transaction is
  // begun.
  declined.host.funcs->confirmAnswers = {0, 0, 0};
  declined.DeleteOne();
  declined.DeleteTwo();
  declined.Upload(2);
  EXPECT_THAT(declined.host.log.Trace(), ElementsAre(kDeleteQuestion, kDeleteQuestion, kUploadQuestion));
}

TEST(SingleClaimCommands, AFailingStatementRollsBackAndShowsTheCommandsFailureText) {
  SingleFixture del(1, {kFirst, kSecond});
  // This is the spelling used in the delete of the claim itself. The lock, the check, the trail
  // row and the fee items' delete therefore go through, and the third ExecSql after the check is
  // the one that fails.
  del.host.data->FailWhen("ExecSql", "o_cbMzbxdj", "locked");
  del.DeleteOne();
  EXPECT_THAT(del.host.log.Operations(),
              ElementsAre("FuncStorage.Confirm", "DataCtl.BeginTran", "DataCtl.ExecSql", "DataCtl.OpenSql",
                          "DataCtl.ExecSql", "DataCtl.ExecSql", "DataCtl.ExecSql", "DataCtl.RollbackTran",
                          "FuncStorage.Alert"));
  EXPECT_THAT(del.host.log.ArgsOf("Alert"), ElementsAre("删除失败！"));

  SingleFixture up(2, {kFirst});
  // Here the statements succeed and the commit itself fails. That still has to end in one rollback
  // and the failure text, without a success hint.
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
    // The bad claim is added last and so is the focused one. Its text must never reach a
    // statement, whether it is the identity number or the diagnosis number that does not parse.
    SingleFixture f(1, {kFirst, bad});
    f.DeleteOne();
    EXPECT_THAT(f.host.log.Trace(), ElementsAre(kDeleteQuestion, "FuncStorage.Alert 删除失败！"));
  }
  // Page two reads the claim inside the transaction: an amount that is no number sends nothing
  // after the check.
  for (const std::string amount : {"1,5", "0) or (1", "", "-"}) {
    SingleFixture f(2, {kFirst, {"1001", "4107", "1", "11", amount, ""}});
    // The lock and the check have already run when the amount is read. The transaction is rolled
    // back before the trail row or any delete is sent.
    f.DeleteTwo();
    EXPECT_THAT(f.host.log.Operations(),
                ElementsAre("FuncStorage.Confirm", "DataCtl.BeginTran", "DataCtl.ExecSql", "DataCtl.OpenSql",
                            "DataCtl.RollbackTran", "FuncStorage.Alert"))
        << amount;
  }
  // A bill number that is no number fails the check's lock already.
  SingleFixture up(1, {kFirst}, "7x");
  // The transaction is begun, but "7x" cannot be turned into a number for the lock, so no
  // statement lies between the begin and the rollback.
  up.Upload(1);
  EXPECT_THAT(up.host.log.Operations(), ElementsAre("FuncStorage.Confirm", "DataCtl.BeginTran",
                                                    "DataCtl.RollbackTran", "FuncStorage.Alert"));
}

TEST(SingleClaimCommands, AReloadFailingAfterTheCommitIsNotReportedAsAFailedDelete) {
  SingleFixture f(2, {kFirst, kSecond});
  // The callback throws after the commit and the success hint. The delete is final by then, so it
  // must lead neither to a rollback nor to the text for a failed delete.
  f.failReload = true;
  f.DeleteTwo();
  EXPECT_EQ(f.host.log.Count("RollbackTran"), 0u);
  const auto ops = f.host.log.Trace();
  ASSERT_GE(ops.size(), 3u);
  EXPECT_THAT(std::vector<std::string>(ops.end() - 4, ops.end()),
              ElementsAre("DataCtl.CommitTran", "FuncStorage.ShowHint 删除成功！", "Window.afterDelete claim",
                          std::string("FuncStorage.Alert ") + kReloadFailedText));
}

using Rows = std::vector<std::vector<std::string>>;

/// The workbench of the demo administrator over a fresh demo copy of the engine, behind a DataCtl that can fail
/// its k-th call; the other host objects record. MzTcFlag is the login context's unless given.
class DemoBench {
 public:
  explicit DemoBench(dbtest::Engine engine, const std::string& mzTcFlag = "") : demo(engine) {
    // Takes the place of the recording host's own DataCtl, so it runs in the body, when the host
    // already exists. Every object the window creates under this ProgId is the same one, so calls
    // are counted together.
    ole::RegisterProgId(host::kDataCtlProgId, [d = data] { return d; });
    // Read from the demo DataCtl directly and not through the faulting one, so the login does not
    // count as one of its calls.
    const auto login = db::ReadLoginContext(*demo.data, db::kDemoAdministrator);
    if (!login) throw std::runtime_error("no demo administrator");
    host.Param("AreaCode", login->areaCode);
    host.Param("AreaName", login->areaName);
    host.Param("OrgCode", login->orgCode);
    host.Param("Year", login->year);
    host.Param("RightCode", login->rightCode);
    host.Param("isCheckAll", login->isCheckAll);
    // A test that checks the area funds sets the flag itself, since the flag decides which area
    // level is charged.
    host.Param("MzTcFlag", mzTcFlag.empty() ? login->mzTcFlag : mzTcFlag);
    for (const char* colour : {"Color-1", "Color-2", "Color-3", "Color-4", "Color-5", "Color-7"})
      host.Param(colour, "16777215");
    host.funcs->userid = login->userCode;
    host.funcs->username = login->userName;
    host.funcs->rights = login->rights;
  }
  /// Changes the demo data before the window opens.
  void Sql(std::string text) { demo.data->ExecSql(text); }
  TFrmMzCheck& Open() {
    window = wbtest::CreateWorkbench();
    window->Show();
    return *window;
  }

  /// The auditor chooses a bill of page 1 or 2, then clicks the claim with that DiagNo.
  void FocusClaim(int page, const std::string& code, const std::string& no, const std::string& diagNo) {
    dx::TdxTreeList* bills = page == 1 ? window->TLstXzqh : window->DTLYljg;
    dx::TdxTreeList* claims = page == 1 ? window->DTLCheckOne : window->DTLCheckTwo;
    window->PageControl1->UserSelect(page - 1);
    dx::TdxTreeListNode* bill = wbtest::BillNode(*bills, code, no);
    // A missing bill or claim ends the test with its name in the message instead of passing a null
    // node on to the list.
    if (bill == nullptr) throw std::runtime_error("bill " + code + "/" + no + " is not listed");
    // Focusing the bill loads its claims, so the row can be looked up only after this.
    bills->UserFocus(bill);
    dx::TdxTreeListNode* row = wbtest::ClaimRow(*claims, diagNo);
    if (row == nullptr) throw std::runtime_error("no claim " + diagNo);
    claims->UserFocus(row);
  }

  // Goes to the database past the faulting DataCtl. Reading in a test therefore neither shifts the
  // call at which a fault is due nor appears in that log.
  Rows Query(const std::string& sql) { return dbtest::QueryTexts(demo.database, sql); }
  std::string One(const std::string& sql) {
    const Rows rows = Query(sql);
    // Keeps "no row" apart from an empty value, so a comparison cannot succeed just because the
    // row is missing.
    return rows.empty() ? std::string("<none>") : rows[0][0];
  }
  // A missing row or a text that is no number counts as 0.
  double Amount(const std::string& sql) { return vcl::StrToFloatDef(One(sql), 0); }
  std::map<std::string, Rows> Snapshot() { return dbtest::Snapshot(demo.database); }
  /// The bill's claims matching a condition, as DiagNo, CoopMedCode, FreeFee, AreaCode.
  Rows Claims(const std::string& code, const std::string& no, const std::string& where) {
    return Query("select DiagNo,CoopMedCode,FreeFee,AreaCode from o_CbMzBxDj where BillCode='" + code +
                 "' and BillNo=" + no + " and " + where + " order by DiagNo");
  }
  std::string FeeItems(const std::string& diagNo, const std::string& card) {
    return One("select count(*) from o_CbMzTcGrDjZb where DiagNo=" + diagNo + " and CoopMedCode='" + card +
               "'");
  }

  dbtest::DemoDataCtl demo;
  hosttest::RecordingHost host;
  // Wraps demo.data, so it must be declared after demo. Members are destroyed in reverse order:
  // the window goes first, while the data and the host objects it uses still exist.
  std::shared_ptr<db::FaultingDataCtl> data = std::make_shared<db::FaultingDataCtl>(demo.data);
  std::unique_ptr<TFrmMzCheck> window;
};

// Demo bills: 1001/1 is in first-level audit, 1002/1 has passed the first level.
constexpr const char* kAreaFee = "select MzTcCheckFee from p_XzQh where AreaCode='";

class SingleClaimScenario : public wbtest::OnEachEngine {};
QUELVAR_ON_EVERY_ENGINE(SingleClaimScenario);

TEST_P(SingleClaimScenario, FirstLevelDeleteOfOneClaimLowersTheVillageTotalAndReloadsTheBillsClaims) {
  // Flag 3 charges the first ten characters of the area code, the village. The county, the first
  // six, is read as well, to show that its fund stays the same.
  DemoBench bench(GetParam(), "3");
  TFrmMzCheck& w = bench.Open();
  const Rows claims = bench.Claims("1001", "1", "1=1");
  ASSERT_GE(claims.size(), 2u);
  const std::string diagNo = claims[0][0], card = claims[0][1], area = claims[0][3];
  ASSERT_EQ(area.size(), 12u);
  // There must be fee items at the start; otherwise the zero count after the delete would prove
  // nothing.
  ASSERT_NE(bench.FeeItems(diagNo, card), "0");
  const double village = bench.Amount(kAreaFee + area.substr(0, 10) + "'");
  const double county = bench.Amount(kAreaFee + area.substr(0, 6) + "'");
  bench.FocusClaim(1, "1001", "1", diagNo);
  // Read before the delete, because the row is gone from the list afterwards.
  const double fee = vcl::StrToFloat(wbtest::Cell(*w.DTLCheckOne, w.DTLCheckOne->FocusedNode(), "FreeFee"));
  bench.host.funcs->confirmAnswers = {1};

  w.BtnDel->Click();

  EXPECT_THAT(bench.host.log.ArgsOf("ShowHint"), ElementsAre("删除成功！"));
  EXPECT_THAT(bench.host.log.ArgsOf("Alert"), IsEmpty());
  EXPECT_EQ(bench.Claims("1001", "1", "DiagNo=" + diagNo).size(), 0u);
  EXPECT_EQ(bench.FeeItems(diagNo, card), "0");
  // Amounts are compared as floating-point numbers with a tolerance of half a cent.
  EXPECT_NEAR(bench.Amount(kAreaFee + area.substr(0, 10) + "'"), village - fee, 0.005);
  EXPECT_NEAR(bench.Amount(kAreaFee + area.substr(0, 6) + "'"), county, 0.005);
  EXPECT_EQ(bench.One("select count(*) from o_CbMzZdb where BillCode='1001' and BillNo=1"), "1");
  // The bill's remaining claims are shown again; page two was reloaded and its claims emptied.
  EXPECT_EQ(w.DTLCheckOne->Count(), static_cast<int>(claims.size()) - 1);
  EXPECT_EQ(wbtest::ClaimRow(*w.DTLCheckOne, diagNo), nullptr);
  EXPECT_EQ(w.DTLCheckTwo->Count(), 0);
}

// The header follows the claims that remain: once the open claims are deleted, the bill has passed
// the first level, with the sum of the stored amounts.
TEST_P(SingleClaimScenario, DeletingTheOpenClaimsOfABillLeavesItPassedWithTheStoredSum) {
  DemoBench bench(GetParam());
  TFrmMzCheck& w = bench.Open();
  // Read once before the loop. These are the claims still without a first-level checker, so the
  // bill can pass only when the last of them is gone.
  const Rows open = bench.Claims("1001", "1", "CheckerCode1 is null");
  ASSERT_GE(open.size(), 2u);
  for (std::size_t i = 0; i < open.size(); ++i) {  // the first on page one, the others on page two
    // Checked before each delete: as long as one open claim remains, the header must keep its
    // status.
    EXPECT_EQ(bench.One("select CheckStatus from o_CbMzZdb where BillCode='1001' and BillNo=1"), "2");
    const int page = i == 0 ? 1 : 2;
    // The bill is chosen anew each time, because the delete before it reloaded the lists.
    bench.FocusClaim(page, "1001", "1", open[i][0]);
    (page == 1 ? w.BtnDel : w.BtnClear)->Click();
  }
  EXPECT_THAT(bench.host.log.ArgsOf("Alert"), IsEmpty());
  EXPECT_THAT(
      bench.Query("select CheckStatus,CheckFee1 from o_CbMzZdb where BillCode='1001' and BillNo=1"),
      ElementsAre(ElementsAre(
          "3", bench.One("select sum(CheckOneFee) from o_CbMzBxDj where BillCode='1001' and BillNo=1"))));
}

TEST_P(SingleClaimScenario, FirstLevelDeleteOfABillsOnlyClaimTakesTheBillOffTheList) {
  DemoBench bench(GetParam());
  const Rows claims = bench.Claims("1001", "1", "1=1");
  ASSERT_GE(claims.size(), 2u);
  // Removes the other claims before the window opens, so the list shows a single claim and the
  // command treats it as the bill's last one.
  bench.Sql("delete from o_CbMzBxDj where BillCode='1001' and BillNo=1 and DiagNo<>" + claims[0][0]);
  TFrmMzCheck& w = bench.Open();
  bench.FocusClaim(1, "1001", "1", claims[0][0]);

  w.BtnDel->Click();

  EXPECT_THAT(bench.host.log.ArgsOf("ShowHint"), ElementsAre("删除成功！"));
  EXPECT_EQ(bench.One("select count(*) from o_CbMzZdb where BillCode='1001' and BillNo=1"), "0");
  EXPECT_EQ(bench.FeeItems(claims[0][0], claims[0][1]), "0");
  EXPECT_EQ(wbtest::BillNode(*w.TLstXzqh, "1001", "1"), nullptr);
  EXPECT_EQ(w.DTLCheckOne->Count(), 0);
}

TEST_P(SingleClaimScenario, SecondLevelDeleteTakesTheFeeItemsAndLowersTheAreaFundNotTheHousehold) {
  DemoBench bench(GetParam(), "3");
  TFrmMzCheck& w = bench.Open();
  // A claim already audited at the second level would disable the delete button, so one without a
  // checker is chosen.
  const Rows open = bench.Claims("1002", "1", "CheckerCode is null");
  ASSERT_FALSE(open.empty());
  const std::string diagNo = open[0][0], card = open[0][1], area = open[0][3];
  const std::string account = "select HomeAccount from p_CbNhZhXx where CoopMedCode='" + card + "'";
  const std::string household = bench.One(account);
  const double village = bench.Amount(kAreaFee + area.substr(0, 10) + "'");
  ASSERT_NE(bench.FeeItems(diagNo, card), "0");
  const int rows = static_cast<int>(bench.Claims("1002", "1", "1=1").size());
  bench.FocusClaim(2, "1002", "1", diagNo);
  const double fee = vcl::StrToFloat(wbtest::Cell(*w.DTLCheckTwo, w.DTLCheckTwo->FocusedNode(), "FreeFee"));
  // With a fee of zero, the comparison of the village fund below would hold even if nothing had
  // been charged.
  ASSERT_GT(fee, 0);

  w.BtnClear->Click();

  EXPECT_THAT(bench.host.log.ArgsOf("ShowHint"), ElementsAre("删除成功！"));
  EXPECT_EQ(bench.Claims("1002", "1", "DiagNo=" + diagNo).size(), 0u);
  EXPECT_EQ(bench.FeeItems(diagNo, card), "0");
  // The delete lowers the area's fund only; the household's account is compared as text and must
  // be exactly what it was.
  EXPECT_EQ(bench.One(account), household);
  EXPECT_NEAR(bench.Amount(kAreaFee + area.substr(0, 10) + "'"), village - fee, 0.005);
  EXPECT_EQ(w.DTLCheckTwo->Count(), rows - 1);
  EXPECT_EQ(w.DTLCheckOne->Count(), 0);
}

// Deleting a bill claim by claim on either page, or whole from either page, moves the same money:
// the areas' funds fall by the claims' amounts and no household account changes.
TEST_P(SingleClaimScenario, ClaimByClaimAndWholeBillDeletesMoveTheSameMoney) {
  const std::string money =
      "select AreaCode,MzTcCheckFee from p_XzQh union all select CoopMedCode,HomeAccount from p_CbNhZhXx";
  // Flag 2 charges the first eight characters of the area code, so the whole change must show in
  // the areas whose code has eight.
  const std::string townships = "select sum(MzTcCheckFee) from p_XzQh where length(AreaCode)=8";
  const std::string households = "select CoopMedCode,HomeAccount from p_CbNhZhXx order by CoopMedCode";
  // way 0: page one claim by claim, 1: page two claim by claim, 2: 整批删除 on page one, 3: on page two.
  auto deleteBill = [&](int way) {
    // Each way starts on a fresh demo copy, so the results can be compared with one another.
    DemoBench bench(GetParam(), "2");
    TFrmMzCheck& w = bench.Open();
    const double funds = bench.Amount(townships);
    const Rows accounts = bench.Query(households);
    // Summed before anything is deleted; afterwards the claims that carry the fees no longer
    // exist.
    const double fees =
        bench.Amount("select sum(FreeFee) from o_CbMzBxDj where BillCode='1001' and BillNo=1");
    if (way < 2) {
      // The claims are read once and then deleted one after another. The last round meets a bill
      // with one claim left and so also runs the path that removes the bill.
      for (const auto& claim : bench.Claims("1001", "1", "1=1")) {
        bench.FocusClaim(way + 1, "1001", "1", claim[0]);
        (way == 0 ? w.BtnDel : w.BtnClear)->Click();
      }
    } else {
      // Way 2 becomes page 1 and way 3 page 2. The commands act on the whole bill, so focusing its
      // first claim is enough.
      bench.FocusClaim(way - 1, "1001", "1", bench.Claims("1001", "1", "1=1")[0][0]);
      (way == 2 ? w.N2 : w.N3)->Click();
    }
    EXPECT_THAT(bench.host.log.ArgsOf("Alert"), IsEmpty()) << way;
    EXPECT_EQ(bench.One("select count(*) from o_CbMzBxDj where BillCode='1001' and BillNo=1"), "0") << way;
    EXPECT_EQ(bench.One("select count(*) from o_CbMzZdb where BillCode='1001' and BillNo=1"), "0") << way;
    // Counts fee items whose claim no longer exists, over the whole table. The result must be 0
    // whichever way the bill was deleted.
    EXPECT_EQ(
        bench.One("select count(*) from o_CbMzTcGrDjZb where not exists (select 1 from o_CbMzBxDj c where "
                  "c.OrgCode=o_CbMzTcGrDjZb.OrgCode and c.CoopMedCode=o_CbMzTcGrDjZb.CoopMedCode and "
                  "c.IDNo=o_CbMzTcGrDjZb.IDNo and c.DiagNo=o_CbMzTcGrDjZb.DiagNo)"),
        "0")
        << way;
    EXPECT_NEAR(bench.Amount(townships), funds - fees, 0.005) << way;
    EXPECT_EQ(bench.Query(households), accounts) << way;
    return bench.Query(money);
  };
  const Rows pageOne = deleteBill(0);
  // Page one, claim by claim, is the reference. The other three ways must leave the same figures
  // in every area and household, not just the same sums.
  EXPECT_EQ(deleteBill(1), pageOne);
  EXPECT_EQ(deleteBill(2), pageOne);
  EXPECT_EQ(deleteBill(3), pageOne);
}

TEST_P(SingleClaimScenario, UploadOnPageTwoFlagsTheClaimAndItsBillOnly) {
  DemoBench bench(GetParam());
  TFrmMzCheck& w = bench.Open();
  const Rows claims = bench.Claims("1002", "1", "1=1");
  bench.FocusClaim(2, "1002", "1", claims[1][0]);
  const int rows = w.DTLCheckTwo->Count();

  w.BtnTwoUp->Click();

  EXPECT_THAT(bench.host.log.ArgsOf("ShowHint"), ElementsAre("数据上传成功"));
  // Searches the whole table without naming the bill, so a flag set on any other claim would show
  // up as an extra row.
  EXPECT_THAT(bench.Query("select DiagNo from o_CbMzBxDj where If_Modified='1'"),
              ElementsAre(ElementsAre(claims[1][0])));
  EXPECT_THAT(bench.Query("select BillCode,BillNo from o_CbMzZdb where If_Modified='1'"),
              ElementsAre(ElementsAre("1002", "1")));
  // The upload leaves the list as it is: the number of rows and the focused claim are those from
  // before the click.
  EXPECT_EQ(w.DTLCheckTwo->Count(), rows);
  EXPECT_EQ(wbtest::Cell(*w.DTLCheckTwo, w.DTLCheckTwo->FocusedNode(), "DiagNo"), claims[1][0]);
}

TEST_P(SingleClaimScenario, AFailingStatementLeavesTheDatabaseAsItWas) {
  DemoBench bench(GetParam(), "1");
  TFrmMzCheck& w = bench.Open();
  const Rows claims = bench.Claims("1001", "1", "1=1");
  bench.FocusClaim(1, "1001", "1", claims[1][0]);
  // Taken after the claim is focused and right before the click, so any difference comes from the
  // command.
  const auto tables = bench.Snapshot();
  // Counted from the calls made so far, since opening the window and choosing the bill have used
  // some. Flag 1 makes the command send an area statement; without it the eighth call would be the
  // commit.
  bench.data->FailAt(bench.data->Calls() +
                     8);  // BeginTran, lock, check, trail, two deletes, header, then the area statement

  w.BtnDel->Click();

  EXPECT_THAT(bench.host.log.ArgsOf("Alert"), ElementsAre("删除失败！"));
  EXPECT_THAT(bench.host.log.ArgsOf("ShowHint"), IsEmpty());
  // The rollback is the last database call, so no list was read again after the failure.
  EXPECT_EQ(bench.data->Log().back(), "RollbackTran");
  EXPECT_EQ(bench.Snapshot(), tables);
  EXPECT_NE(wbtest::ClaimRow(*w.DTLCheckOne, claims[1][0]), nullptr);  // nothing reloaded
}

TEST_P(SingleClaimScenario, AReloadFailingAfterTheCommitKeepsTheDeleteAndSaysSo) {
  DemoBench bench(GetParam(), "1");
  TFrmMzCheck& w = bench.Open();
  const Rows claims = bench.Claims("1001", "1", "1=1");
  bench.FocusClaim(1, "1001", "1", claims[1][0]);
  // Call 8 is the area statement and call 9 the commit, so the tenth is the first one of the
  // reload. A statement added to the delete would shift this number and the one in the test above.
  bench.data->FailAt(bench.data->Calls() + 10);  // the first statement after CommitTran

  w.BtnDel->Click();

  EXPECT_THAT(bench.host.log.ArgsOf("ShowHint"), ElementsAre("删除成功！"));
  EXPECT_THAT(bench.host.log.ArgsOf("Alert"), ElementsAre(kReloadFailedText));
  // After the commit there is nothing left to roll back. The claim stays deleted, and the auditor
  // sees the success hint as well as the alert about the reload.
  EXPECT_THAT(bench.data->Log(), Not(Contains("RollbackTran")));
  EXPECT_EQ(bench.Claims("1001", "1", "DiagNo=" + claims[1][0]).size(), 0u);
}

}  // namespace

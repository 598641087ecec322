// The fee detail window and the drill-down from the audit pages: an auditor's session on a demo
// database, then the statements the window and the drill-down send, and saves that fail.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "detail/UDjDetail.h"
#include "workbench/AuditTrail.h"
#include "host/support/RecordingHost.h"
#include "platform/support/ScriptedApplication.h"
#include "workbench/AuditCommit.h"
#include "workbench/LoadedBillCheck.h"
#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"
#include "workbench/support/Workbench.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Rows = std::vector<std::vector<std::string>>;

// Looks a cell up by the window's column object, where wbtest::Cell takes a list and a field name.
// It returns a reference, so text to be compared after an edit or reload must be copied first.
const std::string& Cell(const dx::TdxTreeListNode* row, const dx::TdxTreeListColumn* column) {
  return row->Values(column->Index());
}

/// The first claim of the first pending bill on page one, with its fee items replaced by three
/// known ones: two included in compensation (100 and 50 reimbursable) and one not.
struct DrillDownScenario {
  // Opens the workbench, focuses a bill so that its claims load, then swaps the fee items of the
  // first claim. The swap can follow the load because the detail window queries the items itself
  // when it opens.
  explicit DrillDownScenario(dbtest::Engine engine) : wb(engine) {
    TFrmMzCheck& w = wb.Open();
    for (int i = 0; i < w.TLstXzqh->AbsoluteCount(); ++i) {
      // Level 0 holds the institutions and level 1 the bills; AbsoluteItems runs through both, so
      // the first node on level 1 is the first bill.
      if (w.TLstXzqh->AbsoluteItems(i)->Level() == 1) {
        w.TLstXzqh->UserFocus(w.TLstXzqh->AbsoluteItems(i));
        break;
      }
    }
    claim = w.DTLCheckOne->Items(0);
    auto cell = [&](const char* field) { return wbtest::Cell(*w.DTLCheckOne, claim, field); };
    // Kept as text because tests query the claim again after the list has been reloaded. It starts
    // with a blank and can be put straight behind a table name.
    key = " where OrgCode='" + cell("OrgCode") + "' and CoopMedCode='" + cell("CoopMedCode") +
          "' and IDNo=" + cell("IDNo") + " and DiagNo=" + cell("DiagNo");
    wb.demo.Sql("delete from o_CbMzTcGrDjZb" + key);
    const std::string columns =
        "insert into o_CbMzTcGrDjZb (OrgCode,CoopMedCode,IDNo,DiagNo,FeeNo,ItemCode,ItemName,FeeTypeCode,"
        "FeeTypeName,IfPass,Unit,Price,Num,Fee,CanFreeFee,KnockOffFee1,KnockOffFee,YyDate,InputDate) "
        "values('" +
        cell("OrgCode") + "','" + cell("CoopMedCode") + "'," + cell("IDNo") + "," + cell("DiagNo") + ",";
    wb.demo.Sql(columns +
                "1,'X1','药一','01','西药','1','盒',10,10,100,100,null,null,'2024-03-01','2024-03-02')");
    wb.demo.Sql(columns + "2,'X2','药二','01','西药','1','盒',5,10,50,50,4,null,'2024-03-01','2024-03-02')");
    // Item 3 has IfPass '2' and nothing reimbursable: it must refuse ticks and deductions and stay
    // out of the recalculation.
    wb.demo.Sql(columns +
                "3,'Z1','检查','02','检查','2','次',20,1,20,0,null,null,'2024-03-01','2024-03-02')");
    // The claim's own FreeFee need not equal the 150 of the items. The expected amounts scale it
    // by the undeducted share, freeFee * (150 - deductions) / 150.
    freeFee = vcl::StrToFloat(cell("FreeFee"));
  }
  Rows Deductions() {
    return wb.demo.Query("select FeeNo,KnockOffFee1 from o_CbMzTcGrDjZb" + key + " order by FeeNo");
  }

  // Declared before the workbench, so it is in place when the window opens and outlives it on
  // destruction.
  vcltest::ScriptedApplication app;
  wbtest::DemoWorkbench wb;
  dx::TdxTreeListNode* claim = nullptr;
  std::string key;
  double freeFee = 0;
};

class FeeDetailScenario : public wbtest::OnEachEngine {};
QUELVAR_ON_EVERY_ENGINE(FeeDetailScenario);

TEST_P(FeeDetailScenario, DeductionSavedInTheWindowGivesTheClaimItsRecalculatedAmount) {
  DrillDownScenario s(GetParam());
  TFrmMzCheck& w = *s.wb.window;
  s.wb.demo.host.funcs->params["Color-5"] = "15793151";
  w.DTLCheckOne->UserEdit(s.claim, w.DTLCheckOne_CheckOneFee, "1.00");  // typed before: replaced

  std::vector<std::string> shown;
  // The script is only registered here; it runs inside UserDblClick further down, when the modal
  // window opens. The expectations within it therefore belong to the middle of that call.
  s.app.OnModal<TFrmDjDetail>([&](TFrmDjDetail& d) {
    EXPECT_EQ(d.CheckLevel, 0);
    EXPECT_FALSE(d.dxTLFeeInfoTwoFee->Visible());
    ASSERT_EQ(d.dxTLFeeInfo->Count(), 3);
    // Only the item carrying a first-level deduction arrives ticked.
    for (int i = 0; i < 3; ++i) shown.push_back(Cell(d.dxTLFeeInfo->Items(i), d.dxTLFeeInfoCheck));
    // An excluded item must refuse both ways in, the tick and the typed amount, or money that was
    // never reimbursable could be deducted.
    dx::TdxTreeListNode* excluded = d.dxTLFeeInfo->Items(2);
    EXPECT_FALSE(d.dxTLFeeInfo->UserToggle(excluded, d.dxTLFeeInfoCheck));
    EXPECT_FALSE(d.dxTLFeeInfo->UserEdit(excluded, d.dxTLFeeInfoOneFee, "5"));
    dx::TdxTreeListNode* first = d.dxTLFeeInfo->Items(0);
    EXPECT_TRUE(d.dxTLFeeInfo->UserEdit(first, d.dxTLFeeInfoOneFee, "30"));
    d.dxTLFeeInfo->UserEdit(d.dxTLFeeInfo->Items(1), d.dxTLFeeInfoOneFee, "");  // written as 0
    d.btnSave->Click();
    EXPECT_THAT(s.wb.demo.host.log.ArgsOf("ShowHint"), ElementsAre("保存费用信息成功！"));
    EXPECT_THAT(s.wb.demo.host.log.ArgsOf("Alert"), IsEmpty());
    // The reload ticks the saved deduction.
    EXPECT_EQ(Cell(d.dxTLFeeInfo->Items(0), d.dxTLFeeInfoCheck), "1");
    d.btnExit->Click();
  });
  w.DTLCheckOne->UserDblClick(s.claim);

  EXPECT_THAT(shown, ElementsAre("", "1", ""));
  EXPECT_THAT(s.Deductions(),
              ElementsAre(ElementsAre("1", "30"), ElementsAre("2", "0"), ElementsAre("3", "")));
  // Deductions of 30 and 0 leave 120 of 150, a factor of 0.8: a FreeFee of 80 would become 64.
  // Multiplying by 100, rounding and dividing again rounds to cents.
  const double expected = std::round(s.freeFee * 120.0 / 150.0 * 100) / 100;
  EXPECT_DOUBLE_EQ(vcl::StrToFloat(wbtest::Cell(*w.DTLCheckOne, s.claim, "CheckOneFee")), expected);
  EXPECT_EQ(wbtest::Cell(*w.DTLCheckOne, s.claim, "Choice"), "Y");
  double ticked = 0;  // the page's totals follow the new amount
  for (int i = 0; i < w.DTLCheckOne->Count(); ++i) {
    if (wbtest::Cell(*w.DTLCheckOne, w.DTLCheckOne->Items(i), "Choice") == "Y")
      ticked += vcl::StrToFloat(wbtest::Cell(*w.DTLCheckOne, w.DTLCheckOne->Items(i), "CheckOneFee"));
  }
  EXPECT_NEAR(vcl::StrToFloat(w.EdtCheckOne->Text()), ticked, 1e-6);
  // A script still pending would mean that the window never opened and none of the checks inside
  // the lambda ran.
  EXPECT_EQ(s.app.PendingModalScripts(), 0);
}

// Recalculation follows the closing of the window and not the save, so the deduction of 4 already
// stored is enough to change the amount and tick the claim.
TEST_P(FeeDetailScenario, ClosingWithoutSavingStillRecalculatesAndNoRowOpensNothing) {
  DrillDownScenario s(GetParam());
  TFrmMzCheck& w = *s.wb.window;
  s.wb.demo.host.funcs->params["Color-5"] = "15793151";
  w.DTLCheckOne->UserDblClick(s.claim);  // unscripted: closed at once
  EXPECT_EQ(s.app.UnscriptedModalRuns(), 1);
  // Item 2 carries 4 of the 150 reimbursable.
  const double expected = std::round(s.freeFee * 146.0 / 150.0 * 100) / 100;
  EXPECT_DOUBLE_EQ(vcl::StrToFloat(wbtest::Cell(*w.DTLCheckOne, s.claim, "CheckOneFee")), expected);
  EXPECT_EQ(wbtest::Cell(*w.DTLCheckOne, s.claim, "Choice"), "Y");

  w.DTLCheckOne->SetFocusedNode(nullptr);
  s.wb.demo.host.log.Clear();
  w.DTLCheckOne->UserDblClick();
  EXPECT_EQ(s.app.ModalForms().size(), 1u);
}

TEST_P(FeeDetailScenario, TheDrillDownsTickAndAmountAreStoredByTheNextCommit) {
  DrillDownScenario s(GetParam());
  TFrmMzCheck& w = *s.wb.window;
  const std::string diagNo = wbtest::Cell(*w.DTLCheckOne, s.claim, "DiagNo");
  w.DTLCheckOne->UserDblClick(s.claim);  // closed at once: the amount is recalculated all the same
  const std::string amount = wbtest::Cell(*w.DTLCheckOne, s.claim, "CheckOneFee");

  w.BtnSave->Click();

  EXPECT_THAT(s.wb.demo.host.log.ArgsOf("ShowHint"), ElementsAre("一级审核成功"));
  // The commit stores the amount shown in the row, so what the drill-down calculated reaches the
  // database together with the auditor's code.
  EXPECT_THAT(s.wb.demo.Query("select CheckerCode1,CheckOneFee from o_CbMzBxDj" + s.key),
              ElementsAre(ElementsAre("001", amount)));
  EXPECT_EQ(wbtest::Cell(*w.DTLCheckOne, wbtest::ClaimRow(*w.DTLCheckOne, diagNo), "ChoiceOld"), "Y");
}

// A second-level checker code freezes the claim's deductions, so opening it must neither accept an
// entry nor replace the amount in the row.
TEST_P(FeeDetailScenario, AClaimPastTheSecondLevelIsShownReadOnlyAndItsRowStaysAsStored) {
  DrillDownScenario s(GetParam());
  TFrmMzCheck& w = *s.wb.window;
  const std::string diagNo = wbtest::Cell(*w.DTLCheckOne, s.claim, "DiagNo");
  s.wb.demo.Sql("update o_CbMzBxDj set CheckerCode1='002',CheckOneFee=12.5,CheckerCode='003'" + s.key);
  dx::TdxTreeListNode* bill = w.TLstXzqh->FocusedNode();
  // Leaving the bill for its institution and returning forces the claims to be loaded again;
  // without it the list would still show them as they were before the update. s.claim is stale
  // after that, hence the new lookup.
  w.TLstXzqh->UserFocus(bill->Parent());
  w.TLstXzqh->UserFocus(bill);  // the claims as stored now
  dx::TdxTreeListNode* claim = wbtest::ClaimRow(*w.DTLCheckOne, diagNo);
  ASSERT_NE(claim, nullptr);
  bool readOnly = false;
  s.app.OnModal<TFrmDjDetail>([&](TFrmDjDetail& d) {
    // True only if the save button is off and the cell refuses an edit; a disabled button alone
    // would still let the user type.
    readOnly =
        !d.btnSave->Enabled() && !d.dxTLFeeInfo->UserEdit(d.dxTLFeeInfo->Items(0), d.dxTLFeeInfoOneFee, "1");
    d.btnExit->Click();
  });
  w.DTLCheckOne->UserDblClick(claim);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(
      wbtest::Cell(*w.DTLCheckOne, claim, "CheckOneFee") + "|" + wbtest::Cell(*w.DTLCheckOne, claim, "Bj"),
      "12.5|0");
  // The next commit of the page is not refused for the frozen claim.
  for (int i = 0; i < w.DTLCheckOne->Count(); ++i) {
    // The commit needs a claim that it can audit, so the first one not audited when loaded gets
    // ticked. Success then shows that the frozen row on the same page does not block it.
    if (wbtest::Cell(*w.DTLCheckOne, w.DTLCheckOne->Items(i), "ChoiceOld") == "N") {
      w.DTLCheckOne->UserToggle(w.DTLCheckOne->Items(i), wbtest::Column(*w.DTLCheckOne, "Choice"));
      break;
    }
  }
  w.BtnSave->Click();
  EXPECT_THAT(s.wb.demo.host.log.ArgsOf("ShowHint"), ElementsAre("一级审核成功"));
  EXPECT_THAT(s.Deductions(), ElementsAre(ElementsAre("1", ""), ElementsAre("2", "4"), ElementsAre("3", "")));
}

TEST_P(FeeDetailScenario, ADeductionOutsideTheItemIsRefusedWithAMessageAndTheAmountStaysInsideTheClaim) {
  DrillDownScenario s(GetParam());
  TFrmMzCheck& w = *s.wb.window;
  s.app.OnModal<TFrmDjDetail>([&](TFrmDjDetail& d) {
    dx::TdxTreeListNode* first = d.dxTLFeeInfo->Items(0);  // 100 reimbursable
    // Both sides of the range 0 to 100 are probed by a cent, next to texts that are no number,
    // including one with a decimal comma.
    const std::vector<const char*> refusedEntries = {"-100", "-0.01", "100.01", "abc", "1,5"};
    for (const char* refused : refusedEntries) {
      EXPECT_FALSE(d.dxTLFeeInfo->UserEdit(first, d.dxTLFeeInfoOneFee, refused)) << refused;
    }
    EXPECT_THAT(s.wb.demo.host.log.ArgsOf("Alert"),
                testing::Each(testing::StrEq("剔除金额须在0与可报销金额之间！")));
    // testing::Each also passes on an empty list, so the count is checked separately: one message
    // for each refused entry.
    EXPECT_EQ(s.wb.demo.host.log.ArgsOf("Alert").size(), refusedEntries.size());
    EXPECT_EQ(Cell(first, d.dxTLFeeInfoOneFee), "");
    EXPECT_TRUE(d.dxTLFeeInfo->UserEdit(first, d.dxTLFeeInfoOneFee, "99.995"));  // rounds to the whole item
    EXPECT_EQ(Cell(first, d.dxTLFeeInfoOneFee), "100");
    d.btnSave->Click();
    EXPECT_THAT(s.wb.demo.host.log.ArgsOf("ShowHint"), ElementsAre("保存费用信息成功！"));
    d.btnExit->Click();
  });
  w.DTLCheckOne->UserDblClick(s.claim);

  EXPECT_THAT(s.Deductions(),
              ElementsAre(ElementsAre("1", "100"), ElementsAre("2", "4"), ElementsAre("3", "")));
  // 100 plus 4 deducted leave 46 of 150, so a FreeFee of 75 would give 23.
  const double expected = std::round(s.freeFee * 46.0 / 150.0 * 100) / 100;
  EXPECT_DOUBLE_EQ(vcl::StrToFloat(wbtest::Cell(*w.DTLCheckOne, s.claim, "CheckOneFee")), expected);
}

TEST_P(FeeDetailScenario, TheWindowIsReadOnlyForALevelWhoseAuditCommandTheRightsDisable) {
  struct Case {
    const char* user;
    int page;
  };
  // 002 holds rights 1-3 (no second-level audit), 003 rights 4-6 (no first-level audit).
  for (const Case& c : {Case{db::kDemoFirstLevel, 2}, Case{db::kDemoSecondLevel, 1}}) {
    SCOPED_TRACE(c.user);
    vcltest::ScriptedApplication app;
    wbtest::DemoWorkbench wb(GetParam(), c.user);
    TFrmMzCheck& w = wb.Open();
    w.PageControl1->UserSelect(c.page - 1);
    dx::TdxTreeList& bills = c.page == 1 ? *w.TLstXzqh : *w.DTLYljg;
    dx::TdxTreeList& claims = c.page == 1 ? *w.DTLCheckOne : *w.DTLCheckTwo;
    ASSERT_GT(bills.Count(), 0);
    bills.UserFocus(bills.Items(0)->Items(0));
    ASSERT_GT(claims.Count(), 0);
    const std::string items = "select FeeNo,KnockOffFee1,KnockOffFee from o_CbMzTcGrDjZb where OrgCode='" +
                              wbtest::Cell(claims, claims.Items(0), "OrgCode") +
                              "' and DiagNo=" + wbtest::Cell(claims, claims.Items(0), "DiagNo");
    const Rows before = wb.demo.Query(items);
    bool shown = false;
    app.OnModal<TFrmDjDetail>([&](TFrmDjDetail& d) {
      shown = true;
      EXPECT_FALSE(d.btnSave->Enabled());
      ASSERT_GT(d.dxTLFeeInfo->Count(), 0);
      dx::TdxTreeListNode* item = d.dxTLFeeInfo->Items(0);
      dx::TdxTreeListColumn* deduction = c.page == 1 ? d.dxTLFeeInfoOneFee : d.dxTLFeeInfoTwoFee;
      EXPECT_FALSE(d.dxTLFeeInfo->UserEdit(item, deduction, "1"));
      EXPECT_FALSE(d.dxTLFeeInfo->UserToggle(item, d.dxTLFeeInfoCheck));
      // Goes through the motions anyway: select all, save and exit must write nothing at this
      // level. The rows are compared before and after, and no success hint may appear.
      d.N1->Click();
      d.btnSave->Click();
      d.btnExit->Click();
    });
    wb.demo.host.log.Clear();
    claims.UserDblClick(claims.Items(0));
    EXPECT_TRUE(shown);
    EXPECT_EQ(wb.demo.Query(items), before);
    EXPECT_THAT(wb.demo.host.log.ArgsOf("ShowHint"), IsEmpty());
  }
}

/// The window alone on the recording host, on claim O'1 / 7 / 3 at a level.
struct RecordedDetail {
  // ModuleParams is shared state through which the window reaches its host, so it is filled before
  // the window is created. The quote in claim code O'1 makes the statements show whether quotes
  // are doubled.
  explicit RecordedDetail(int level) {
    wbtest::StandardContext(host);
    ModuleParams().FuncStorage = host.funcs;
    ModuleParams().DataCtl = host.data;
    window = std::make_unique<TFrmDjDetail>(nullptr);
    window->OrgCode = "1001";
    window->CoopMedCode = "O'1";
    window->IDNo = "7";
    window->DiagNo = "3";
    window->CheckLevel = level;
  }
  // Takes the recording host out of the shared parameters again, so the next test cannot reach it
  // through them. This body runs before the members are destroyed, so the window goes with the
  // parameters already empty.
  ~RecordedDetail() {
    ModuleParams().FuncStorage.reset();
    ModuleParams().DataCtl.reset();
  }
  /// Items: FeeNo, IfPass, OneFee, TwoFee and optionally the fee type (else "01"); the fee types
  /// listed are those given.
  void Items(const std::vector<std::vector<std::string>>& items, const std::vector<std::string>& types = {}) {
    std::vector<std::vector<vcl::Variant>> rows;
    // The amounts arrive as padded four-decimal texts like those of Str(x,15,4) in the query, so
    // the window has to cope with the leading blanks. An item of four values gets fee type 01.
    for (const auto& item : items)
      rows.push_back({item[0], "I" + item[0], "item", item[1], "盒", "  1.0000", "  1.0000", " 10.0000",
                      " 10.0000", item[2], item[3], item.size() > 4 ? item[4] : "01", "2024-03-01",
                      "2024-03-02"});
    std::vector<std::vector<vcl::Variant>> typeRows;
    for (const std::string& type : types) typeRows.push_back({type, "type " + type, 10.0});
    // Answers are handed out in the order queued, and the window asks for the fee types before the
    // items; swapping the two would give each query the other's columns.
    host.data->QueueOpenSql(hosttest::Packet({"FeeTypeCode", "FeeTypeName", "Fee"}, typeRows));
    host.data->QueueOpenSql(
        hosttest::Packet({"FeeNo", "ItemCode", "ItemName", "IfPass", "Unit", "Price", "Num", "Fee",
                          "CanFreeFee", "OneFee", "TwoFee", "FeeTypeCode", "YyDate", "InputDate"},
                         rows));
    items_ = items;
  }
  /// The next OpenSql (the save's check) finds the items stored as they were loaded, the bill in
  /// the given state; change(rows) may alter them first.
  void QueueStoredItems(const std::string& state = "2",
                        const std::function<void(std::vector<std::vector<vcl::Variant>>&)>& change = {}) {
    std::vector<std::vector<vcl::Variant>> rows;
    // Same deduction texts as loaded, so the save finds nothing changed unless change alters the
    // rows or the bill is given state '1'.
    for (const auto& item : items_) rows.push_back({item[0], item[2], item[3], state});
    if (change) change(rows);
    host.data->QueueOpenSql(hosttest::Packet({"FeeNo", "OneFee", "TwoFee", "CheckStatus"}, rows));
  }
  /// The lock of the claim's bill that the save takes first.
  static constexpr const char* kLock =
      "DataCtl.ExecSql update o_CbMzZdb set CheckStatus=CheckStatus where exists (select 1 from o_CbMzBxDj c "
      "where c.BillCode=o_CbMzZdb.BillCode and c.BillNo=o_CbMzZdb.BillNo and c.OrgCode='1001' and "
      "c.CoopMedCode='O''1' and c.IDNo=7 and c.DiagNo=3)";
  std::vector<std::vector<std::string>> items_;
  void Show() {
    app.OnModal<TFrmDjDetail>([this](TFrmDjDetail&) { shown = true; });
    window->ShowModal();
  }
  // Fetched by index each time, because filters and reloads refill the list and a node kept from
  // before could be stale.
  dx::TdxTreeListNode* Row(int i) { return window->dxTLFeeInfo->Items(i); }

  vcltest::ScriptedApplication app;
  hosttest::RecordingHost host;
  std::unique_ptr<TFrmDjDetail> window;
  bool shown = false;
};

// Pins the exact statements and their order at level 1, where deductions go to KnockOffFee and
// item 2, though ticked, is skipped for its IfPass '2'.
TEST(FeeDetailStatements, LoadAndSaveAtTheSecondLevelWriteTheCountyDeductionOfIncludedItems) {
  RecordedDetail d(1);
  d.Items({{"1", "1", "    0.0000", "    2.5000"}, {"2", "2", "", "    1.0000"}, {"3", "1", "", ""}});
  d.window->Show();
  EXPECT_THAT(d.host.log.Sql(),
              ElementsAre(" select FeeTypeCode,FeeTypeName,sum(Fee) as Fee  from o_CbMzTcGrDjZb  where "
                          "OrgCode='1001' and CoopMedCode='O''1'   and IDNo=7 and DiagNo=3 group by "
                          "FeeTypeCode,FeeTypeName  order by FeeTypeCode ",
                          " select a.FeeNo,a.ItemCode,a.ItemName,a.IfPass,a.Unit, Str(a.Price,15,4) as "
                          "Price,Str(a.Num,15,4) as Num, Str(a.Fee,15,4) as Fee,Str(a.CanFreeFee,15,4) as "
                          "CanFreeFee, Str(a.KnockOffFee1,15,4) as OneFee,Str(a.KnockOffFee,15,4) as "
                          "TwoFee,a.FeeTypeCode, convert(varchar(10),a.YyDate,126) as "
                          "YyDate,convert(varchar(10),a.InputDate,126) as InputDate  from o_CbMzTcGrDjZb a "
                          "where a.OrgCode='1001' and a.CoopMedCode='O''1'   and a.IDNo=7 and a.DiagNo=3 "
                          "order by a.FeeNo "));
  EXPECT_EQ(d.host.log.Count("CloseSql"), 1u);
  TFrmDjDetail& w = *d.window;
  EXPECT_TRUE(w.dxTLFeeInfoTwoFee->Visible());
  EXPECT_EQ(Cell(d.Row(0), w.dxTLFeeInfoCheck), "1");
  EXPECT_EQ(Cell(d.Row(1), w.dxTLFeeInfoCheck), "1");  // ticked by the load rule, never written
  EXPECT_EQ(Cell(d.Row(2), w.dxTLFeeInfoCheck), "");
  w.dxTLFeeInfo->UserFocus(d.Row(2));
  EXPECT_FALSE(w.dxTLFeeInfo->UserEdit(d.Row(2), w.dxTLFeeInfoOneFee, "9"));  // the other level's column
  EXPECT_TRUE(w.dxTLFeeInfo->UserEdit(d.Row(2), w.dxTLFeeInfoTwoFee, "0.75"));

  // Select all leaves the excluded item alone; cancel all then unticks the others.
  w.N2->Click();
  // Cancel all leaves a 2, not the blank of an untouched row. The trace below shows item 1 still
  // being written afterwards, with the deduction it carries.
  EXPECT_EQ(Cell(d.Row(0), w.dxTLFeeInfoCheck), "2");
  EXPECT_EQ(Cell(d.Row(1), w.dxTLFeeInfoCheck), "1");
  d.host.log.Clear();
  // The order of the queue is the order of the save's queries: first the stored items for its
  // check, then an empty answer for the reload after the commit.
  d.QueueStoredItems();
  d.host.data->QueueOpenSql({});
  w.btnSave->Click();
  // The lock sets CheckStatus to itself: no value changes, but the bill's row stays locked until
  // the transaction ends. Only then are the stored deductions compared, so no other save taking
  // the same lock can slip in between check and update.
  EXPECT_THAT(
      d.host.log.Trace(),
      ElementsAre(
          "DataCtl.BeginTran", RecordedDetail::kLock,
          "DataCtl.OpenSql  select a.FeeNo,Str(a.KnockOffFee1,15,4) as OneFee,Str(a.KnockOffFee,15,4) as "
          "TwoFee,b.CheckStatus from o_CbMzTcGrDjZb a,o_CbMzBxDj c,o_CbMzZdb b where a.OrgCode='1001' and "
          "a.CoopMedCode='O''1'   and a.IDNo=7 and a.DiagNo=3 and c.OrgCode=a.OrgCode and "
          "c.CoopMedCode=a.CoopMedCode and c.IDNo=a.IDNo and c.DiagNo=a.DiagNo and b.BillCode=c.BillCode "
          "and b.BillNo=c.BillNo ",
          // Each written item's trail row (only a deduction that changes gives one) before its update.
          "DataCtl.ExecSql " + workbench::TrailDeduction(1, "'1001'", "'O''1'", "7", "3", "1", "2.5"),
          "DataCtl.ExecSql  update o_CbMzTcGrDjZb set KnockOffFee=2.5 where OrgCode='1001' and "
          "CoopMedCode='O''1'   and IDNo=7 and DiagNo=3 and FeeNo=1",
          "DataCtl.ExecSql " + workbench::TrailDeduction(1, "'1001'", "'O''1'", "7", "3", "3", "0.75"),
          "DataCtl.ExecSql  update o_CbMzTcGrDjZb set KnockOffFee=0.75 where OrgCode='1001' and "
          "CoopMedCode='O''1'   and IDNo=7 and DiagNo=3 and FeeNo=3",
          "DataCtl.CommitTran", "FuncStorage.ShowHint 保存费用信息成功！",
          testing::StartsWith("DataCtl.OpenSql  select a.FeeNo"), "DataCtl.CloseSql"));
}

TEST(FeeDetailStatements, AnItemNotIncludedInCompensationStaysUntickableAfterSelectAll) {
  for (int level : {0, 1}) {
    SCOPED_TRACE(level);
    RecordedDetail d(level);
    d.Items({{"1", "1", "", ""}, {"2", "2", "", ""}});
    d.window->Show();
    TFrmDjDetail& w = *d.window;
    w.dxTLFeeInfo->UserFocus(d.Row(1));
    w.N1->Click();
    EXPECT_EQ(Cell(d.Row(0), w.dxTLFeeInfoCheck), "1");
    EXPECT_FALSE(w.dxTLFeeInfo->UserToggle(d.Row(1), w.dxTLFeeInfoCheck));
    EXPECT_FALSE(w.dxTLFeeInfo->UserEdit(d.Row(1), w.dxTLFeeInfoCheck, "1"));
    EXPECT_EQ(Cell(d.Row(1), w.dxTLFeeInfoCheck), "");
    w.N2->Click();
    EXPECT_FALSE(w.dxTLFeeInfo->UserToggle(d.Row(1), w.dxTLFeeInfoCheck));
    EXPECT_EQ(Cell(d.Row(1), w.dxTLFeeInfoCheck), "");
  }
}

TEST(FeeDetailStatements, TheCurrentFeeTypeFilterFollowsAClickInTheTypeGridOnly) {
  RecordedDetail d(0);
  // Fee type 01 has item 1; type 02 has items 2 and 3, and item 3 is not included. Each filter
  // used below therefore yields a different list.
  d.Items({{"1", "1", "", "", "01"}, {"2", "1", "", "", "02"}, {"3", "2", "", "", "02"}}, {"01", "02"});
  d.window->Show();
  TFrmDjDetail& w = *d.window;
  auto feeNos = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < w.dxTLFeeInfo->Count(); ++i) out.push_back(Cell(d.Row(i), w.dxTLFeeInfoFeeNo));
    return out;
  };
  EXPECT_THAT(feeNos(), ElementsAre("1", "2", "3"));
  w.rbLocal->Click();
  EXPECT_THAT(feeNos(), ElementsAre("1"));
  w.DBGFeeType->SetFocusedNode(w.DBGFeeType->Items(1));  // the keyboard: no refill
  EXPECT_THAT(feeNos(), ElementsAre("1"));
  w.DBGFeeType->UserFocus(w.DBGFeeType->Items(1));
  w.DBGFeeType->Click();
  EXPECT_THAT(feeNos(), ElementsAre("2", "3"));
  // A press alone is no click yet: the list refills on the click that follows it, once.
  w.DBGFeeType->UserFocus(w.DBGFeeType->Items(0));
  w.DBGFeeType->UserMouseDown(vcl::TMouseButton::mbLeft, {vcl::ssLeft}, 5, 30);
  EXPECT_THAT(feeNos(), ElementsAre("2", "3"));
  w.DBGFeeType->Click();
  EXPECT_THAT(feeNos(), ElementsAre("1"));
  w.rbPass->Click();
  EXPECT_THAT(feeNos(), ElementsAre("1", "2"));
}

TEST(FeeDetailStatements, NothingTickedAlertsAndAnEmptyListDoesNothing) {
  RecordedDetail d(0);
  d.Items({{"1", "1", "", ""}});
  d.window->Show();
  d.host.log.Clear();
  d.window->btnSave->Click();
  EXPECT_THAT(d.host.log.Trace(), ElementsAre("FuncStorage.Alert 没有要保存的记录，请打勾选择！"));

  d.window->rbUPass->Click();  // no excluded items: the list empties
  EXPECT_EQ(d.window->dxTLFeeInfo->Count(), 0);
  d.host.log.Clear();
  d.window->btnSave->Click();
  d.window->N1->Click();
  // On an empty list the save ends before the tick check, so not even the alert above appears.
  EXPECT_THAT(d.host.log.Trace(), IsEmpty());
}

// The commit is the dividing line: an error before it must undo everything, and an error after it
// must not be reported as a failed save, because the deductions are already stored.
TEST(FeeDetailStatements, AFailingUpdateRollsBackAndAFailingReloadAfterTheCommitDoesNot) {
  for (const bool reloadFails : {false, true}) {
    SCOPED_TRACE(reloadFails ? "reload fails" : "update fails");
    RecordedDetail d(0);
    d.Items({{"1", "1", "    3.0000", ""}, {"2", "1", "", ""}});
    d.window->Show();
    d.host.log.Clear();
    d.QueueStoredItems();
    if (reloadFails) {
      // The stored items queued above answer the save's check, so this error strikes the query
      // after it, the reload.
      d.host.data->QueueOpenSqlError("connection lost");
    } else {
      // Item 2 carries no deduction and so no tick, yet this failure can only strike if the save
      // writes it too. Item 1 comes first, and its update has to be rolled back.
      d.host.data->FailWhen("ExecSql", "FeeNo=2", "disk full");
    }
    d.window->btnSave->Click();
    const std::vector<std::string> operations = d.host.log.Operations();
    if (reloadFails) {
      EXPECT_THAT(operations, Not(testing::Contains("DataCtl.RollbackTran")));
      EXPECT_THAT(d.host.log.ArgsOf("ShowHint"), ElementsAre("保存费用信息成功！"));
      EXPECT_THAT(d.host.log.ArgsOf("Alert"), ElementsAre(kReloadFailedText));
    } else {
      EXPECT_THAT(operations, Not(testing::Contains("DataCtl.CommitTran")));
      // With the alert as the last operation the rollback lies before it, so the bill is not kept
      // locked while the auditor reads the message.
      EXPECT_EQ(operations.back(), "FuncStorage.Alert");
      EXPECT_THAT(d.host.log.ArgsOf("Alert"), ElementsAre("保存费用信息失败！\r\ndisk full"));
      EXPECT_THAT(operations, testing::Contains("DataCtl.RollbackTran"));
    }
  }
}

// Another user saved a deduction of the claim, or the bill moved on, after the window was loaded:
// nothing is written, the auditor is told, and the items are shown as they are stored.
TEST(FeeDetailStatements, ASaveAfterAnotherUsersChangeWritesNothingAndReloadsTheItems) {
  // change edits the rows the save finds, and state gives the bill's status; each case departs
  // from what was loaded in one respect only.
  struct Case {
    const char* label;
    std::string state;
    std::function<void(std::vector<std::vector<vcl::Variant>>&)> change;
  };
  const Case cases[] = {
      {"deduction saved by another user", "2", [](auto& rows) { rows[1][1] = vcl::Variant("    4.0000"); }},
      {"claim deleted", "2", [](auto& rows) { rows.clear(); }},
      {"bill returned", "1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RecordedDetail d(0);
    d.Items({{"1", "1", "    3.0000", ""}, {"2", "1", "", ""}});
    d.window->Show();
    d.host.log.Clear();
    d.QueueStoredItems(c.state, c.change);

    d.window->btnSave->Click();

    // substr(16) cuts "DataCtl.ExecSql " off kLock, as ArgsOf lists statements without the
    // operation name. The lock is the one statement executed: no trail row and no update.
    EXPECT_THAT(d.host.log.ArgsOf("ExecSql"), ElementsAre(std::string(RecordedDetail::kLock).substr(16)));
    EXPECT_EQ(d.host.log.Count("CommitTran"), 0u);
    // Although nothing was written, the transaction has to end, or the lock on the bill would
    // stay.
    EXPECT_EQ(d.host.log.Count("RollbackTran"), 1u);
    EXPECT_THAT(d.host.log.ArgsOf("Alert"), ElementsAre(kBillChangedText));
    // The check begins with a.FeeNo,Str and the item load with a.FeeNo,a.ItemCode, so the prefix
    // proves that the last query is the reload.
    EXPECT_THAT(d.host.log.ArgsOf("OpenSql").back(), testing::StartsWith(" select a.FeeNo,a.ItemCode"));
  }
}

TEST(FeeDetailPainting, StripesDeductedItemsAndTheLevelsDeductionCells) {
  RecordedDetail d(0);
  // Distinct numbers tell the rules apart: 111 marks the focused row, 222 the striped rows and 777
  // the rows with a positive deduction.
  d.host.Param("Color-1", "111");
  d.host.Param("Color-2", "222");
  d.host.Param("Color-7", "777");
  d.Items(
      {{"1", "1", "", ""}, {"2", "1", "    2.0000", ""}, {"3", "1", "   -1.0000", ""}, {"4", "2", "", ""}});
  d.window->Show();
  TFrmDjDetail& w = *d.window;
  w.dxTLFeeInfo->SetFocusedNode(nullptr);
  auto colour = [&](int row, dx::TdxTreeListColumn* column) {
    return w.dxTLFeeInfo->CellStyle(d.Row(row), column).color;
  };
  // Row 1 carries a positive deduction; row 2 a negative one is painted as any even row.
  EXPECT_THAT((std::vector<vcl::TColor>{colour(0, w.dxTLFeeInfoItemName), colour(1, w.dxTLFeeInfoItemName),
                                        colour(2, w.dxTLFeeInfoItemName), colour(3, w.dxTLFeeInfoItemName)}),
              ElementsAre(vcl::clWindow, 777, vcl::clWindow, 222));
  // The deduction cell of the window's level stands out on an included item; on the excluded item
  // 4 it keeps the row's stripe, since nothing can be entered there.
  EXPECT_EQ(colour(0, w.dxTLFeeInfoOneFee), vcl::clInfoBk);
  EXPECT_EQ(colour(3, w.dxTLFeeInfoOneFee), 222);  // not included in compensation
  w.dxTLFeeInfo->SetFocusedNode(d.Row(1));
  const dx::TdxCellStyle focused = w.dxTLFeeInfo->CellStyle(d.Row(1), w.dxTLFeeInfoItemName);
  EXPECT_EQ(focused.color, 111);
  EXPECT_EQ(focused.fontColor, vcl::clWindow);
}

TEST(FeeDetailStatements, AFailingLoadFreesTheWindowAndLeavesTheClaimRowUnchanged) {
  vcltest::ScriptedApplication app;
  hosttest::RecordingHost host;
  wbtest::StandardContext(host);
  std::unique_ptr<TFrmMzCheck> w = wbtest::CreateWorkbench();
  w->Show();
  dx::TdxTreeList* list = w->DTLCheckOne;
  dx::TdxTreeListNode* row = list->Add();
  for (const auto& [field, text] : std::map<std::string, std::string>{
           {"IDNo", "7"}, {"DiagNo", "3"}, {"FreeFee", "80"}, {"CheckOneFee", "5.00"}, {"Choice", "N"}})
    row->SetValues(wbtest::Column(*list, field)->Index(), text);
  // Queued only after Show, or the workbench's own loading could use up the error meant for the
  // detail window's first query.
  host.data->QueueOpenSqlError("table missing");
  std::vector<std::string> reported;
  // The double-click hands the error to the application's handler and does not throw into the
  // test, so a handler collects the text. It refers to a local vector and is therefore removed
  // right after use.
  vcl::Application()->OnException = [&](vcl::TObject*, const std::exception& e) {
    reported.push_back(e.what());
  };
  list->UserDblClick(row);
  vcl::Application()->OnException = nullptr;
  EXPECT_THAT(reported, ElementsAre("table missing"));
  EXPECT_EQ(host.log.Count("ExecProc"), 0u);
  EXPECT_EQ(wbtest::Cell(*list, row, "CheckOneFee"), "5.00");
  EXPECT_EQ(wbtest::Cell(*list, row, "Choice"), "N");
  EXPECT_EQ(vcl::Application()->ModalLevel(), 0);
}

/// A workbench on the recording host with one claim row on page two whose texts carry quotes.
TEST(FeeDetailStatements, DrillDownSendsTheRecalculationOfThePageAndWritesItsResult) {
  vcltest::ScriptedApplication app;
  hosttest::RecordingHost host;
  wbtest::StandardContext(host);
  std::unique_ptr<TFrmMzCheck> w = wbtest::CreateWorkbench();
  w->Show();
  // The page decides the column written: CheckFee and not CheckOneFee receives the result here.
  w->PageControl1->UserSelect(1);
  dx::TdxTreeList* list = w->DTLCheckTwo;
  dx::TdxTreeListNode* row = list->Add();
  const std::map<std::string, std::string> cells = {
      {"OrgCode", "10'01"}, {"CoopMedCode", "C1"}, {"IDNo", "7"},   {"DiagNo", "3"}, {"AreaCode", "41'07"},
      {"FreeFee", "80.50"}, {"CheckFee", "12.00"}, {"Choice", "N"}, {"Bj", "0"}};
  for (const auto& [field, text] : cells) row->SetValues(wbtest::Column(*list, field)->Index(), text);
  // The procedure's output value; 64.4 differs from the 12.00 in the row, so a written result
  // cannot be mistaken for the old one.
  host.data->QueueProcResult(64.4);
  host.log.Clear();
  list->UserDblClick(row);
  ASSERT_EQ(app.ModalForms().size(), 1u);
  // Texts go out with their quotes doubled, 10'01 becoming 10''01, whereas the amount 80.50 passes
  // through a number and arrives as 80.5.
  EXPECT_THAT(host.log.ArgsOf("ExecProc"),
              ElementsAre(" Pro_MzTc_GetCanFee @OrgCode='10''01',@CoopMedCode='C1',@IDNo='7',@DiagNo='3',"
                          "@AreaCode='41''07',@FreeFeeOld=80.5,@MzTcFlag='8',@Type=3,@dFee=:dFee OutPut "));
  EXPECT_THAT(host.log.ArgsOf("OpenSql"), testing::Each(HasSubstr("CoopMedCode='C1'")));
  EXPECT_EQ(wbtest::Cell(*list, row, "CheckFee"), "64.4");
  EXPECT_EQ(wbtest::Cell(*list, row, "Choice"), "Y");
  EXPECT_EQ(wbtest::Cell(*list, row, "Bj"), "1") << "the row changed as by an edit";

  // A failing recalculation leaves the row as it was and goes to the default error report.
  std::vector<std::string> reported;
  vcl::Application()->OnException = [&](vcl::TObject*, const std::exception& e) {
    reported.push_back(e.what());
  };
  host.data->FailWhen("ExecProc", "", "procedure failed");
  // Set back to N, as the first drill-down left Y; otherwise a tick set in spite of the failure
  // would not show.
  row->SetValues(wbtest::Column(*list, "Choice")->Index(), "N");
  list->UserDblClick(row);
  vcl::Application()->OnException = nullptr;
  EXPECT_THAT(reported, ElementsAre("procedure failed"));
  EXPECT_EQ(wbtest::Cell(*list, row, "CheckFee"), "64.4");
  EXPECT_EQ(wbtest::Cell(*list, row, "Choice"), "N");
}

}  // namespace

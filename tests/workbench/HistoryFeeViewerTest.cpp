// The history fee detail viewer opened from the history grid: an auditor's look at a completed
// claim on a demo database, then the statements the viewer sends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "detail/UDjOld.h"
#include "host/support/RecordingHost.h"
#include "platform/support/ScriptedApplication.h"
#include "platform/vcl/SysUtils.h"
#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"
#include "workbench/support/Workbench.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Rows = std::vector<std::vector<std::string>>;

// Reads the stored values rather than the display text, in row order, through the index of the
// given column.
std::vector<std::string> Column(const dx::TdxTreeListControl& list, const dx::TdxTreeListColumn* column) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Items(i)->Values(column->Index()));
  return out;
}

/// Every cell of a list, row by row.
Rows AllCells(const dx::TdxTreeListControl& list) {
  Rows out;
  for (int i = 0; i < list.Count(); ++i) {
    out.emplace_back();
    for (int c = 0; c < list.ColumnCount(); ++c) out.back().push_back(list.Items(i)->Values(c));
  }
  return out;
}

/// The last claim of a history bill, its history fee items replaced by three known ones: item 7
/// with a county deduction of 5, item 2 with only a first-level deduction of 5, item 3 of another
/// fee type and not included in compensation.
struct HistoryScenario {
  // Walks the same path as a user: choose the history page, focus the bill, take the last claim.
  // It then swaps that claim's items in the database, which works because the viewer queries them
  // only when it opens.
  explicit HistoryScenario(dbtest::Engine engine) : wb(engine) {
    TFrmMzCheck& w = wb.Open();
    w.PageControl1->UserSelect(2);
    w.DTLYlfwdw->UserFocus(wbtest::BillNode(*w.DTLYlfwdw, "1003", "1"));
    // A fatal gtest assertion cannot be used in a constructor, so a missing claim is reported by
    // throwing; otherwise the index below would be -1.
    if (w.DBG_Query->Count() == 0) throw std::runtime_error("history bill 1003/1 has no claims");
    claim = w.DBG_Query->Items(w.DBG_Query->Count() - 1);
    auto cell = [&](const char* field) { return claim->Values(w.DBG_Query->ColumnByName(field)->Index()); };
    // The text starts with its own " where", so it can be appended directly to a delete or a
    // select. The two codes are quoted as text, and IDNo and DiagNo are inserted as numbers.
    key = " where OrgCode='" + cell("OrgCode") + "' and CoopMedCode='" + cell("Coopmedcode") +
          "' and IDNo=" + cell("IDNo") + " and DiagNo=" + cell("DiagNo");
    wb.demo.Sql("delete from s_CbMzTcGrDjZb" + key);
    const std::string insert =
        "insert into s_CbMzTcGrDjZb (OrgCode,CoopMedCode,IDNo,DiagNo,FeeNo,ItemCode,ItemName,FeeTypeCode,"
        "FeeTypeName,IfPass,Unit,Price,Num,Fee,CanFreeFee,KnockOffFee1,KnockOffFee,YyDate,InputDate) "
        "values('" +
        cell("OrgCode") + "','" + cell("Coopmedcode") + "'," + cell("IDNo") + "," + cell("DiagNo") + ",";
    // Items are inserted as 7, 2, 3 so that a list in item number order cannot pass by insertion
    // order alone. Here KnockOffFee1 is 0 and KnockOffFee is 5.
    wb.demo.Sql(insert + "7,'X1','药一','01','西药','1','盒',10,10,100,100,0,5,'2024-03-01','2024-03-02')");
    // KnockOffFee1 is 5 and KnockOffFee is null, the case that must not be coloured as a
    // deduction.
    wb.demo.Sql(insert +
                "2,'X2','药二','01','西药','1','盒',5,2,10.5,10.5,5,null,'2024-03-01','2024-03-02')");
    wb.demo.Sql(insert + "3,'Z1','检查','02','检查','2','次',20,1,20,0,null,null,'2024-03-01','2024-03-02')");
    // Three distinct numbers let a cell's colour show which parameter it came from.
    wb.demo.host.funcs->params["Color-1"] = "111";
    wb.demo.host.funcs->params["Color-2"] = "222";
    wb.demo.host.funcs->params["Color-7"] = "777";
  }
  Rows Items() { return wb.demo.Query("select * from s_CbMzTcGrDjZb" + key + " order by FeeNo"); }

  vcltest::ScriptedApplication app;
  wbtest::DemoWorkbench wb;
  // Points to a node owned by the grid, so it is usable only while the grid keeps its present
  // rows.
  dx::TdxTreeListNode* claim = nullptr;
  std::string key;
};

// The tests run once for each engine, which GetParam hands to the workbench.
class HistoryFeeViewerScenario : public wbtest::OnEachEngine {};
QUELVAR_ON_EVERY_ENGINE(HistoryFeeViewerScenario);

TEST_P(HistoryFeeViewerScenario, DoubleClickShowsTheClaimsItemsByFeeTypeReadOnlyAndChangesNothing) {
  HistoryScenario s(GetParam());
  TFrmMzCheck& w = *s.wb.window;
  // Items, claims and grid cells are captured before the viewer opens and compared after it
  // closes, so a write from any step in between shows up.
  const Rows itemsBefore = s.Items();
  const Rows claimsBefore =
      s.wb.demo.Query("select * from s_CbMzbxdj order by OrgCode,CoopMedCode,IDNo,DiagNo");
  const auto gridBefore = AllCells(*w.DBG_Query);

  bool ran = false;
  // The script must be registered before the double click, since it runs while the viewer is shown
  // modally. A failed ASSERT inside it leaves only the lambda, not the test.
  s.app.OnModal<TFrmDjOld>([&](TFrmDjOld& d) {
    ran = true;
    // The global points to the viewer while it is open and is null again after the double click
    // returns.
    EXPECT_EQ(FrmDjOld, &d);
    EXPECT_EQ(d.Caption(), "历史明细");
    EXPECT_EQ(d.dxTLFeeType->Color(), 15793151);
    // One row per fee type: name, amount as a number, and the code as a value no column shows.
    ASSERT_EQ(d.dxTLFeeType->Count(), 2);
    EXPECT_THAT(Column(*d.dxTLFeeType, d.dxTLFeeTypeName), ElementsAre("西药", "检查"));
    // Type 01 adds up items 7 and 2: 100 + 10.5 = 110.5.
    EXPECT_DOUBLE_EQ(vcl::StrToFloat(d.dxTLFeeType->Items(0)->Values(1)), 110.5);
    EXPECT_EQ(d.dxTLFeeType->Items(1)->Values(2), "02");

    // Every item in item number order; the number arrives as 4-decimal text and shows whole.
    ASSERT_EQ(d.dxTLFeeInfo->Count(), 3);
    EXPECT_THAT(Column(*d.dxTLFeeInfo, d.dxTLFeeInfoItemCode), ElementsAre("X2", "Z1", "X1"));
    const std::string seven = d.dxTLFeeInfo->Items(2)->Values(d.dxTLFeeInfoFeeNo->Index());
    // The text is 15 characters wide with 4 decimals: nine spaces followed by 7.0000.
    EXPECT_EQ(seven, "         7.0000");
    EXPECT_EQ(d.dxTLFeeInfoFeeNo->DisplayText(seven), "7");
    EXPECT_EQ(d.dxTLFeeInfo->Items(2)->Values(d.dxTLFeeInfoYyDate->Index()), "2024-03-01");

    // Only a county or city deduction marks an item; a first-level one alone does not.
    d.dxTLFeeInfo->SetFocusedNode(nullptr);
    // Row 0 is item 2, whose KnockOffFee is null, so it keeps the plain window colour.
    EXPECT_EQ(d.dxTLFeeInfo->CellStyle(d.dxTLFeeInfo->Items(0), d.dxTLFeeInfoItemName).color, vcl::clWindow);
    // Row 1 is item 3, with IfPass 2 and no deduction, and takes its colour from Color-2.
    EXPECT_EQ(d.dxTLFeeInfo->CellStyle(d.dxTLFeeInfo->Items(1), d.dxTLFeeInfoItemName).color, 222);
    // Row 2 is item 7, whose KnockOffFee of 5 selects Color-7.
    EXPECT_EQ(d.dxTLFeeInfo->CellStyle(d.dxTLFeeInfo->Items(2), d.dxTLFeeInfoItemName).color, 777);

    // Nothing can be edited.
    for (int c = 0; c < d.dxTLFeeInfo->ColumnCount(); ++c) {
      dx::TdxTreeListColumn* column = d.dxTLFeeInfo->Columns(c);
      EXPECT_FALSE(d.dxTLFeeInfo->UserEdit(d.dxTLFeeInfo->Items(0), column, "9")) << column->Name();
      EXPECT_FALSE(d.dxTLFeeInfo->UserToggle(d.dxTLFeeInfo->Items(0), column)) << column->Name();
    }

    // The filters: included, not included, then the clicked fee type.
    d.rbPass->Click();
    // Items 2 and 7 have IfPass 1 and item 3 has 2, so this filter and the next split the three
    // rows between them.
    EXPECT_THAT(Column(*d.dxTLFeeInfo, d.dxTLFeeInfoItemCode), ElementsAre("X2", "X1"));
    d.rbUPass->Click();
    EXPECT_THAT(Column(*d.dxTLFeeInfo, d.dxTLFeeInfoItemCode), ElementsAre("Z1"));
    // The fee type filter works from the focused row, so type 01 is focused before the filter is
    // chosen.
    d.dxTLFeeType->UserFocus(d.dxTLFeeType->Items(0));
    d.rbLocal->Click();
    EXPECT_THAT(Column(*d.dxTLFeeInfo, d.dxTLFeeInfoItemCode), ElementsAre("X2", "X1"));
    d.dxTLFeeType->UserKey(vcl::VK_DOWN);  // the keyboard moves the focus but does not refilter
    ASSERT_EQ(d.dxTLFeeType->FocusedNode(), d.dxTLFeeType->Items(1));
    EXPECT_THAT(Column(*d.dxTLFeeInfo, d.dxTLFeeInfoItemCode), ElementsAre("X2", "X1"));
    // The click applies the row the keyboard already moved to, so the list changes from type 01 to
    // type 02.
    d.dxTLFeeType->Click();
    EXPECT_THAT(Column(*d.dxTLFeeInfo, d.dxTLFeeInfoItemCode), ElementsAre("Z1"));
    d.rbAll->Click();
    EXPECT_EQ(d.dxTLFeeInfo->Count(), 3);

    d.btnExit->Click();
    // A modal result other than mrNone is what ends a modal form.
    EXPECT_NE(d.ModalResult(), vcl::mrNone);
  });
  w.DBG_Query->UserDblClick(s.claim);

  // Without this flag, a viewer that never opened would skip every check in the script and the
  // test would still pass.
  EXPECT_TRUE(ran);
  EXPECT_EQ(s.app.PendingModalScripts(), 0);
  EXPECT_EQ(FrmDjOld, nullptr);
  EXPECT_EQ(s.Items(), itemsBefore);
  EXPECT_EQ(s.wb.demo.Query("select * from s_CbMzbxdj order by OrgCode,CoopMedCode,IDNo,DiagNo"),
            claimsBefore);
  EXPECT_EQ(AllCells(*w.DBG_Query), gridBefore);
}

TEST_P(HistoryFeeViewerScenario, ClaimWithoutHistoryItemsShowsEmptyListsUnderEveryFilter) {
  HistoryScenario s(GetParam());
  // Removes the three items the scenario has just inserted; the claim row itself stays in the grid
  // and can still be double-clicked.
  s.wb.demo.Sql("delete from s_CbMzTcGrDjZb" + s.key);
  s.app.OnModal<TFrmDjOld>([&](TFrmDjOld& d) {
    EXPECT_EQ(d.dxTLFeeType->Count(), 0);
    // The fee type filter goes first, when there is no fee type row to take a code from.
    for (vcl::TRadioButton* filter : {d.rbLocal, d.rbPass, d.rbUPass, d.rbAll}) {
      filter->Click();
      EXPECT_EQ(d.dxTLFeeInfo->Count(), 0) << filter->Name();
    }
  });
  s.wb.window->DBG_Query->UserDblClick(s.claim);
  // Proves that the viewer was shown, and only once, so the checks in the script did run.
  EXPECT_EQ(s.app.ModalForms().size(), 1u);
}

// HistoryScenario is not used here because it focuses a bill; this test only selects the page,
// which leaves the claim grid without a focused row.
TEST_P(HistoryFeeViewerScenario, GridWithoutFocusedClaimOpensNothing) {
  vcltest::ScriptedApplication app;
  wbtest::DemoWorkbench wb(GetParam());
  TFrmMzCheck& w = wb.Open();
  w.PageControl1->UserSelect(2);
  ASSERT_EQ(w.DBG_Query->FocusedNode(), nullptr);
  w.DBG_Query->UserDblClick();
  EXPECT_THAT(app.ModalForms(), IsEmpty());
}

/// A viewer on recording host doubles, for the statements it sends.
struct RecordedViewer {
  // Puts the doubles straight into the shared module parameters and sets the claim key by hand, so
  // no window or database is needed. The quote in OrgCode is there to show how it is written into
  // the SQL.
  RecordedViewer() {
    wbtest::StandardContext(host);
    ModuleParams().FuncStorage = host.funcs;
    ModuleParams().DataCtl = host.data;
    viewer.OrgCode = "10'01";
    viewer.CoopMedCode = "4107210001";
    viewer.IDNo = "3";
    viewer.DiagNo = "12";
  }
  // The module parameters outlive this object, so the doubles are taken out again and do not reach
  // the next test.
  ~RecordedViewer() {
    ModuleParams().FuncStorage.reset();
    ModuleParams().DataCtl.reset();
  }
  // Keeps only the data control's calls, so reads from the function storage do not disturb the
  // expected statements.
  std::vector<std::string> DataCalls() const {
    std::vector<std::string> out;
    for (const auto& call : host.log.Calls())
      if (call.object == "DataCtl") out.push_back(call.Text());
    return out;
  }
  hosttest::RecordingHost host;
  // Declared after the host, so the viewer is destroyed before the doubles it works with.
  TFrmDjOld viewer{nullptr};
};

TEST(HistoryFeeViewerStatements, BothQueriesReadTheHistoryTableAndEachIsClosed) {
  RecordedViewer r;
  // Only the fee type query contains "group by", so the item query does not receive these rows.
  r.host.data->AnswerWhen("group by",
                          hosttest::Packet({"FeeTypeCode", "FeeTypeName", "Fee"}, {{"01", "西药", "110.5"}}));
  r.viewer.FormShow(nullptr);

  // Each query is closed before the next one opens. The quote in 10'01 arrives doubled as
  // '10''01', while 3 and 12 stand unquoted as numbers.
  EXPECT_THAT(
      r.DataCalls(),
      ElementsAre(
          "DataCtl.OpenSql  select FeeTypeCode,FeeTypeName,sum(Fee) as Fee  from s_CbMzTcGrDjZb  where "
          "OrgCode='10''01' and CoopMedCode='4107210001'   and IDNo=3 and DiagNo=12 group by "
          "FeeTypeCode,FeeTypeName  order by FeeTypeCode ",
          "DataCtl.CloseSql",
          "DataCtl.OpenSql  select Str(a.FeeNo,15,4) as FeeNo,a.ItemCode,a.ItemName,a.IfPass,a.Unit, "
          "Str(a.Price,15,4) as Price,Str(a.Num,15,4) as Num, Str(a.Fee,15,4) as Fee,"
          "Str(a.CanFreeFee,15,4) as CanFreeFee, Str(a.KnockOffFee1,15,4) as OneFee,"
          "Str(a.KnockOffFee,15,4) as TwoFee,a.FeeTypeCode, convert(varchar(10),a.YyDate,126) as "
          "YyDate,convert(varchar(10),a.InputDate,126) as InputDate  from s_CbMzTcGrDjZb a  where "
          "a.OrgCode='10''01' and a.CoopMedCode='4107210001'   and a.IDNo=3 and a.DiagNo=12 order by "
          "a.FeeNo ",
          "DataCtl.CloseSql"));
  EXPECT_EQ(r.viewer.dxTLFeeType->Items(0)->Values(2), "01");
}

TEST(HistoryFeeViewerStatements, ClaimNumberThatIsNotANumberSendsNothing) {
  RecordedViewer r;
  // DiagNo goes into the statement without quotes, so this text would turn the condition into one
  // that matches every row. The conversion throws before the first OpenSql, which is why the call
  // list stays empty.
  r.viewer.DiagNo = "1 or 1=1";
  EXPECT_THROW(r.viewer.FormShow(nullptr), vcl::EConvertError);
  EXPECT_THAT(r.DataCalls(), IsEmpty());
}

}  // namespace

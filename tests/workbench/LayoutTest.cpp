// The window as the layout builds it: the claim and history columns in their order, the command
// panels, menus and popup, and the exit buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "workbench/support/Workbench.h"

namespace {

using ::testing::ElementsAre;

/// "name|caption|shown or hidden|edit or fixed" of each column, in order.
std::vector<std::string> ClaimColumns(const dx::TdxTreeList& list) {
  // ClaimColumns and GridColumns flatten each column into one string, so a single vector
  // comparison pins the number of columns, their order and their properties, and a mismatch prints
  // the column concerned in readable form. Hidden columns are listed too, because the loop runs
  // over ColumnCount and not over what is visible.
  std::vector<std::string> out;
  for (int c = 0; c < list.ColumnCount(); ++c) {
    const dx::TdxTreeListColumn* column = list.Columns(c);
    // For the tick column of the first claim list this yields "DTLCheckOne_Choice|选择|shown|edit".
    // A column without a caption leaves its second part empty, as in
    // "DTLCheckOne_Bj||hidden|fixed".
    out.push_back(column->Name() + "|" + column->Caption() + "|" + (column->Visible() ? "shown" : "hidden") +
                  "|" + (column->CanEdit() ? "edit" : "fixed"));
  }
  return out;
}

/// "name|caption|shown or hidden|footer" of each grid column, in order; the field is the name.
std::vector<std::string> GridColumns(const dx::TdxDBGrid& grid) {
  std::vector<std::string> out;
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    const dx::TdxTreeListColumn* column = grid.Columns(c);
    const dx::TdxSummaryType footer = column->SummaryFooterType();
    // Only count and sum footers are told apart. Any other summary type, including no footer,
    // comes out as "-".
    const char* kind = footer == dx::TdxSummaryType::cstCount ? "count"
                       : footer == dx::TdxSummaryType::cstSum ? "sum"
                                                              : "-";
    // The expected strings have no part for the field, so the name stands for both and this check
    // ties the two together. It has to be an EXPECT: an ASSERT returns without a value, which does
    // not compile in a function that returns a vector.
    EXPECT_EQ(column->FieldName(), column->Name());
    out.push_back(column->Name() + "|" + column->Caption() + "|" + (column->Visible() ? "shown" : "hidden") +
                  "|" + kind);
  }
  return out;
}

// Each test gets a freshly created window that nobody has shown or clicked yet. Tests about
// initial state read it as it is, and those that need the window on screen call Show themselves.
class Layout : public ::testing::Test {
 protected:
  // The body runs after the member initialisers below, so the window is created before
  // StandardContext is applied to the host. Members are destroyed in reverse order, so the window
  // goes first while the host still exists; swapping the two declarations would turn that round.
  Layout() { wbtest::StandardContext(host); }
  hosttest::RecordingHost host;
  std::unique_ptr<TFrmMzCheck> window = wbtest::CreateWorkbench("1");
};

// Column names matter beyond this test. DataSetToTreeList fills a column when its name is the
// list's name, an underscore and the field, so a renamed column would no longer receive its field.
TEST_F(Layout, ClaimListsAndHistoryGridHoldTheirColumnsInOrder) {
  // Three columns can be edited at the first level: the tick, the first-level fee and the
  // first-level remark. ChoiceOld and Bj are hidden and have no caption, yet they must stay in
  // place, because their position shifts the index of every column after them.
  EXPECT_EQ(ClaimColumns(*window->DTLCheckOne),
            (std::vector<std::string>{"DTLCheckOne_ID|序|shown|fixed",
                                      "DTLCheckOne_CoopMedCode|合作医疗证号|shown|fixed",
                                      "DTLCheckOne_IDNo|序号|shown|fixed",
                                      "DTLCheckOne_PatientName|患者姓名|shown|fixed",
                                      "DTLCheckOne_HomeAccount|家庭帐户|shown|fixed",
                                      "DTLCheckOne_TotalFee|总费用|shown|fixed",
                                      "DTLCheckOne_FreeFee|报销费用|shown|fixed",
                                      "DTLCheckOne_Choice|选择|shown|edit",
                                      "DTLCheckOne_ChoiceOld||hidden|fixed",
                                      "DTLCheckOne_Bj||hidden|fixed",
                                      "DTLCheckOne_CheckOneFee|一级核销费用|shown|edit",
                                      "DTLCheckOne_CheckRemark1|一级审核意见|shown|edit",
                                      "DTLCheckOne_HouseHolder|户主姓名|shown|fixed",
                                      "DTLCheckOne_Sex|性别|shown|fixed",
                                      "DTLCheckOne_Age|年龄|shown|fixed",
                                      "DTLCheckOne_AgeUnit|年龄单位|shown|fixed",
                                      "DTLCheckOne_InDate|就诊时间|shown|fixed",
                                      "DTLCheckOne_IllCode|疾病代码|shown|fixed",
                                      "DTLCheckOne_IllName|疾病名称|shown|fixed",
                                      "DTLCheckOne_DoctorName|医生姓名|shown|fixed",
                                      "DTLCheckOne_InputerCode|录入人代码|hidden|fixed",
                                      "DTLCheckOne_InputerName|录入人姓名|hidden|fixed",
                                      "DTLCheckOne_HospitalCode|医疗服务单位代码|shown|fixed",
                                      "DTLCheckOne_HospitalName|医疗服务单位名称|shown|fixed",
                                      "DTLCheckOne_Remark|备注|shown|fixed",
                                      "DTLCheckOne_InterfaceIn|是否接口导入|hidden|fixed",
                                      "DTLCheckOne_AreaCode|行政区划|shown|fixed",
                                      "DTLCheckOne_InPutDate|录入时间|shown|fixed",
                                      "DTLCheckOne_OrgCode|OrgCode|hidden|fixed",
                                      "DTLCheckOne_DiagNo|DiagNo|hidden|fixed",
                                      "DTLCheckOne_CheckerCode1|一级审核人代码|shown|fixed",
                                      "DTLCheckOne_CheckerName1|一级审核人姓名|shown|fixed",
                                      "DTLCheckOne_CheckDate1|一级审核时间|shown|fixed",
                                      "DTLCheckOne_CheckerCode|二级审核人代码|hidden|fixed"}));
  // The second list is not a copy of the first with another prefix. CheckOneFee becomes fixed and
  // moves in front of the tick, while CheckFee and CheckRemark2 are the amounts and remarks edited
  // here. The checker columns at the end also differ: CheckerCode is shown in this list but hidden
  // in the first.
  EXPECT_EQ(ClaimColumns(*window->DTLCheckTwo),
            (std::vector<std::string>{"DTLCheckTwo_ID|序|shown|fixed",
                                      "DTLCheckTwo_CoopMedCode|合作医疗证号|shown|fixed",
                                      "DTLCheckTwo_IDNo|序号|shown|fixed",
                                      "DTLCheckTwo_PatientName|患者姓名|shown|fixed",
                                      "DTLCheckTwo_HomeAccount|家庭账户|shown|fixed",
                                      "DTLCheckTwo_TotalFee|总费用|shown|fixed",
                                      "DTLCheckTwo_FreeFee|报销费用|shown|fixed",
                                      "DTLCheckTwo_CheckOneFee|一级核销费用|shown|fixed",
                                      "DTLCheckTwo_Choice|选择|shown|edit",
                                      "DTLCheckTwo_ChoiceOld||hidden|fixed",
                                      "DTLCheckTwo_Bj||hidden|fixed",
                                      "DTLCheckTwo_CheckFee|二级核销费用|shown|edit",
                                      "DTLCheckTwo_CheckRemark2|二级审核意见|shown|edit",
                                      "DTLCheckTwo_HouseHolder|户主姓名|shown|fixed",
                                      "DTLCheckTwo_Sex|性别|shown|fixed",
                                      "DTLCheckTwo_Age|年龄|shown|fixed",
                                      "DTLCheckTwo_AgeUnit|年龄单位|shown|fixed",
                                      "DTLCheckTwo_InDate|就诊时间|shown|fixed",
                                      "DTLCheckTwo_IllCode|疾病代码|shown|fixed",
                                      "DTLCheckTwo_IllName|疾病名称|shown|fixed",
                                      "DTLCheckTwo_DoctorName|医生姓名|shown|fixed",
                                      "DTLCheckTwo_InputerCode|录入人代码|hidden|fixed",
                                      "DTLCheckTwo_InputerName|录入人姓名|hidden|fixed",
                                      "DTLCheckTwo_HospitalCode|医疗服务单位代码|shown|fixed",
                                      "DTLCheckTwo_HospitalName|医疗服务单位名称|shown|fixed",
                                      "DTLCheckTwo_Remark|备注|shown|fixed",
                                      "DTLCheckTwo_InterfaceIn|是否接口导入|hidden|fixed",
                                      "DTLCheckTwo_AreaCode|行政区划|shown|fixed",
                                      "DTLCheckTwo_InPutDate|录入时间|shown|fixed",
                                      "DTLCheckTwo_OrgCode|OrgCode|hidden|fixed",
                                      "DTLCheckTwo_DiagNo|DiagNo|hidden|fixed",
                                      "DTLCheckTwo_CheckerCode|二级审核人代码|shown|fixed",
                                      "DTLCheckTwo_CheckerName|二级审核人姓名|shown|fixed",
                                      "DTLCheckTwo_CheckDate2|二级审核时间|shown|fixed"}));
  // Grid columns carry the bare field name without a list prefix. Footers do not depend on
  // visibility: KeyID is hidden and still counts, CanFreeFee is hidden and still sums. Of the fee
  // columns TotalFee, CanFreeFee and FreeFee are summed, whereas CheckOneFee and CheckFee have no
  // footer.
  EXPECT_EQ(GridColumns(*window->DBG_Query),
            (std::vector<std::string>{"KeyID||hidden|count",
                                      "Coopmedcode|合作医疗证号|shown|count",
                                      "IDNo|序号|shown|-",
                                      "PatientName|患者姓名|shown|-",
                                      "HouseHolder|户主姓名|shown|-",
                                      "Sex|性别|shown|-",
                                      "Age|年龄|shown|-",
                                      "AgeUnit|年龄单位|shown|-",
                                      "InDate|就诊时间|shown|-",
                                      "TotalFee|总费用|shown|sum",
                                      "CanFreeFee|可报销费用|hidden|sum",
                                      "FreeFee|报销费用|shown|sum",
                                      "CheckOneFee|一级审核金额|shown|-",
                                      "CheckFee|二级审核金额|shown|-",
                                      "CheckRemark1|一级审核意见|shown|-",
                                      "CheckDate1|一级审核时间|shown|-",
                                      "CheckerCode1|一级审核人代码|shown|-",
                                      "CheckerName1|一级审核人姓名|shown|-",
                                      "CheckRemark2|二级审核意见|shown|-",
                                      "CheckDate2|二级审核时间|shown|-",
                                      "CheckerCode|二级审核人代码|shown|-",
                                      "CheckerName|二级审核人姓名|shown|-",
                                      "HospitalCode|医疗服务机构代码|shown|-",
                                      "HospitalName|医疗服务机构名称|shown|-",
                                      "IllCode|病种编码|shown|-",
                                      "IllName|病种名称|shown|-",
                                      "DoctorName|医生姓名|shown|-",
                                      "InputerCode|录入人代码|shown|-",
                                      "InputerName|录入人姓名|shown|-",
                                      "InputDate|录入时间|shown|-",
                                      "AreaCode|行政区划|shown|-",
                                      "InterfaceIn|是否接口导入|hidden|-",
                                      "Remark|备注|shown|-",
                                      "OrgCode||hidden|-",
                                      "DiagNo||hidden|-"}));
}

// The three bill lists share one set of checks, driven by a table of each list with its column
// names. The first name in a row has a double role: it is the first column and also the one
// expected to be visible, so reordering a row changes what is checked.
TEST_F(Layout, BillListsShowOnlyTheWriteDate) {
  // The names are written out in full because the lists do not follow one pattern: the columns of
  // DTLYlfwdw have no list prefix, and it has a fifth one, PrincipalName.
  for (const auto& [list, names] : std::vector<std::pair<dx::TdxTreeList*, std::vector<std::string>>>{
           {window->TLstXzqh,
            {"TLstXzqh_WriteDate", "TLstXzqh_BillNo", "TLstXzqh_BillCode", "TLstXzqh_BillName"}},
           {window->DTLYljg, {"DTLYljg_WriteDate", "DTLYljg_BillNo", "DTLYljg_BillCode", "DTLYljg_BillName"}},
           {window->DTLYlfwdw, {"WriteDate", "BillNo", "BillCode", "BillName", "PrincipalName"}}}) {
    SCOPED_TRACE(list->Name());
    // Two collections are needed because a hidden column must still exist. For TLstXzqh, "all"
    // ends with four names and "shown" with just TLstXzqh_WriteDate.
    std::vector<std::string> shown;
    std::vector<std::string> all;
    for (int c = 0; c < list->ColumnCount(); ++c) {
      all.push_back(list->Columns(c)->Name());
      if (list->Columns(c)->Visible()) shown.push_back(list->Columns(c)->Name());
    }
    EXPECT_EQ(all, names);
    EXPECT_THAT(shown, ElementsAre(names.front()));
    // The list shows a single column without a header, and it is still empty at this point:
    // creating the window alone puts no bills into it.
    EXPECT_FALSE(list->Options().showHeader);
    EXPECT_EQ(list->Count(), 0);
  }
  // Each bill list opens a menu of its own. The entries of these three menus are pinned in the
  // next test, so a swapped assignment here would offer one list the commands of another.
  EXPECT_EQ(window->TLstXzqh->PopupMenu(), window->PMOne);
  EXPECT_EQ(window->DTLYljg->PopupMenu(), window->PMTwo);
  EXPECT_EQ(window->DTLYlfwdw->PopupMenu(), window->PMHos);
}

TEST_F(Layout, CommandsCarryTheirCaptionsAndRightTags) {
  // Buttons and menu entries go into one list in a fixed order, panels first and menus after, so
  // the expected vector below must follow the same order. An entry reads "owner:name|caption|tag",
  // for example "PnlBtn:BtnDel|单笔删除(&D)|2".
  std::vector<std::string> commands;
  for (vcl::TPanel* panel : {window->PnlBtn, window->PnlBtnTwo, window->Panel27}) {
    for (int i = 0; i < panel->ControlCount(); ++i) {
      // Controls that are not TBitBtn are skipped, so a label or other decoration added to a
      // command panel does not change the result, while an added button does.
      if (auto* button = dynamic_cast<vcl::TBitBtn*>(panel->Controls(i)))
        commands.push_back(panel->Name() + ":" + button->Name() + "|" + button->Caption() + "|" +
                           std::to_string(button->Tag()));
    }
  }
  for (vcl::TPopupMenu* menu : {window->PMOne, window->PMTwo, window->PMHos}) {
    for (int i = 0; i < menu->Count(); ++i)
      commands.push_back(menu->Name() + ":" + menu->Items(i)->Name() + "|" + menu->Items(i)->Caption() + "|" +
                         std::to_string(menu->Items(i)->Tag()));
  }
  // Tags are not unique and cannot serve to identify a command: the single delete BtnDel and the
  // whole-bill delete N2 both carry 2, and BtnClear and N3 both carry 5. The ampersand in a
  // caption marks the access key and is part of the compared text.
  EXPECT_EQ(commands, (std::vector<std::string>{
                          "PnlBtn:BtnSave|一级审核(&S)|1", "PnlBtn:BtnDel|单笔删除(&D)|2",
                          "PnlBtn:BtnUp|单笔数据上传(&U)|0", "PnlBtn:BtnExit|退出(&X)|0",
                          "PnlBtnTwo:BtnCheck|二级审核(&C)|4", "PnlBtnTwo:BtnClear|单笔删除(&D)|5",
                          "PnlBtnTwo:BtnTwoUp|单笔数据上传(&U)|3", "PnlBtnTwo:BitBtn1|退出(&X)|0",
                          "Panel27:BitBtn2|退出(&X)|0", "PMOne:MenuItem3|整批退单|3", "PMOne:N2|整批删除|2",
                          "PMOne:N4|整批数据上传|0", "PMTwo:MenuItem2|整批退单|6", "PMTwo:N3|整批删除|5",
                          "PMTwo:N5|整批数据上传|0", "PMHos:MenuItem1|整批退单|7"}));
  // The two selection commands first, then the workbench's own export and print.
  ASSERT_EQ(window->PMnu1->ItemCount(), 5);
  // The count was asserted as fatal just before, so the indexes 0 to 4 used from here on exist.
  EXPECT_EQ(window->PMnu1->Items(0)->Caption(), "全部选定(&A)");
  EXPECT_EQ(window->PMnu1->Items(1)->Caption(), "全部取消(&C)");
  // These entries are compared as pointers: the menu must hold the very objects that the window's
  // members refer to, not look-alikes with the same caption.
  EXPECT_EQ(window->PMnu1->Items(2), window->BarExportXlsx);
  EXPECT_EQ(window->PMnu1->Items(3), window->BarPrintSheet);
  EXPECT_EQ(window->PMnu1->Items(4), window->BarAuditTrail);
  // Both edit boxes start out hidden on a newly created window.
  EXPECT_FALSE(window->EdtCheckOne->Visible());
  EXPECT_FALSE(window->EdtCheckTwo->Visible());
}

// Labels and boxes are read in the order in which the bar holds them, which is not necessarily
// their position on screen; the horizontal fit is measured in the next test.
TEST_F(Layout, TotalsBoxesFollowTheirLabelsAndCannotBeTyped) {
  std::vector<std::string> bars;
  for (vcl::TPanel* bar : {window->PnlFee, window->Panel16}) {
    for (int i = 0; i < bar->ControlCount(); ++i) {
      vcl::TControl* control = bar->Controls(i);
      // An edit box is recorded by name and any other control by caption, so a correct bar
      // alternates between the two, as in "一级审核人次" followed by "EdtCount". A label placed after
      // its box, or a box without one, breaks the alternation.
      bars.push_back(dynamic_cast<vcl::TEdit*>(control) ? control->Name() : control->Caption());
      if (auto* box = dynamic_cast<vcl::TEdit*>(control)) {
        EXPECT_FALSE(box->Enabled()) << box->Name();
      }
    }
  }
  // Both bars end up in one vector: four pairs from PnlFee, then five from Panel16, where the
  // second-level fee is added.
  EXPECT_EQ(bars, (std::vector<std::string>{"一级审核人次", "EdtCount", "一级审核总费用", "EdtTotalFee",
                                            "一级审核报销费用", "EdtFreeFee", "一级核销费用",
                                            "EdtCheckFeeOne", "审核人次", "EdtCount2", "审核总费用",
                                            "EdtTotalfee2", "审核报销费用", "EdtFreefee2", "一级审核费用",
                                            "EdtCheckfeeOne2", "二级审核费用", "EdtCheckfeeTwo"}));
}

TEST_F(Layout, EveryTotalsLabelAndBoxFitsInsideItsBar) {
  // Measuring needs a window that has been shown. Pages 0 and 1 are both selected first, so each
  // has been the active page before any width is read.
  window->Show();
  for (int page : {0, 1}) window->PageControl1->UserSelect(page);
  for (vcl::TPanel* bar : {window->PnlFee, window->Panel16}) {
    // A bar without width has not been laid out, and the comparisons below would then say nothing
    // useful, so the test stops here.
    ASSERT_GT(bar->Width(), 0) << bar->Name();
    for (int i = 0; i < bar->ControlCount(); ++i) {
      vcl::TControl* control = bar->Controls(i);
      // Left is relative to the bar, so Left plus Width is the right edge in the bar's own
      // coordinates. Touching the edge is allowed: in a bar 800 wide, a box at 700 may be 100 wide
      // but not 101.
      EXPECT_LE(control->Left() + control->Width(), bar->Width())
          << bar->Name() << " " << control->Name() << control->Caption();
    }
  }
}

TEST_F(Layout, EveryExitButtonHidesTheWindow) {
  // One window serves all three passes. Exit hides it without destroying it, which is why Visible
  // can still be read after the click and why Show is called again at the start of each pass.
  for (int page = 0; page < 3; ++page) {
    // Each page has an exit button of its own: BtnExit on page 0, BitBtn1 on page 1 and BitBtn2 on
    // page 2.
    vcl::TBitBtn* exit = page == 0 ? window->BtnExit : page == 1 ? window->BitBtn1 : window->BitBtn2;
    SCOPED_TRACE(exit->Name());
    window->Show();
    window->PageControl1->UserSelect(page);
    exit->Click();
    EXPECT_FALSE(window->Visible());
  }
}

}  // namespace

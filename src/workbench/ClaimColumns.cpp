// The columns of the two claim lists and of the history grid, in the order the claim rows are
// addressed by position.
#include <vector>

#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"

namespace {

// CreateColumn turns each kind into a column class. Two kinds share the check column but differ in
// stored values: "Y" and "N" for a tick, "1" and "2" for the interface flag.
enum class Kind { kText, kCurrency, kTick, kInterface, kTime, kDate };

/// One column: component name, caption, kind, band, width (0: the list's default), shown, editable.
struct ColumnDef {
  // The name is also the key under which the Build methods look the column up, so a rename has to
  // be made in both places.
  const char* name;
  const char* caption;
  Kind kind;
  // 0 is the band fixed at the left, 1 the band beside it; ClaimList adds them in this order.
  int band;
  int width;
  // A hidden column still holds a value in each row. The painting reads ChoiceOld this way,
  // although it is never shown.
  bool visible;
  bool editable;
};

// The same mask as the one in BillReport.cpp, so that totals and fee amounts in a sheet look like
// the amounts in the lists.
constexpr const char* kCurrencyFormat = "￥,0.00;-￥,0.00";
// A grey with 170 in each colour byte: 170 + 170 * 256 + 170 * 65536 = 11184810.
constexpr vcl::TColor kGridLineColor = 11184810;
// The work tables of the commits hold numeric(8,2) amounts and varchar(60) remarks: the editors
// accept nothing that a commit could not store.
constexpr double kLargestAmount = 999999.99;
constexpr int kLongestRemark = 60;
// Names the limits that ClaimList sets on the amount editors, 0 and kLargestAmount, and has to
// change with them.
constexpr const char* kAmountRangeText = "请输入0至999999.99之间的金额！";

// clang-format off
const std::vector<ColumnDef> kClaimColumnsOne = {
    {"DTLCheckOne_ID", "序", Kind::kText, 0, 35, true, false},
    {"DTLCheckOne_CoopMedCode", "合作医疗证号", Kind::kText, 0, 94, true, false},
    {"DTLCheckOne_IDNo", "序号", Kind::kText, 0, 33, true, false},
    {"DTLCheckOne_PatientName", "患者姓名", Kind::kText, 0, 56, true, false},
    {"DTLCheckOne_HomeAccount", "家庭帐户", Kind::kCurrency, 0, 82, true, false},
    {"DTLCheckOne_TotalFee", "总费用", Kind::kCurrency, 0, 88, true, false},
    {"DTLCheckOne_FreeFee", "报销费用", Kind::kCurrency, 0, 80, true, false},
    {"DTLCheckOne_Choice", "选择", Kind::kTick, 0, 34, true, true},
    {"DTLCheckOne_ChoiceOld", "", Kind::kText, 0, 0, false, false},
    {"DTLCheckOne_Bj", "", Kind::kText, 1, 102, false, false},
    {"DTLCheckOne_CheckOneFee", "一级核销费用", Kind::kCurrency, 1, 85, true, true},
    {"DTLCheckOne_CheckRemark1", "一级审核意见", Kind::kText, 1, 140, true, true},
    {"DTLCheckOne_HouseHolder", "户主姓名", Kind::kText, 1, 55, true, false},
    {"DTLCheckOne_Sex", "性别", Kind::kText, 1, 38, true, false},
    {"DTLCheckOne_Age", "年龄", Kind::kText, 1, 41, true, false},
    {"DTLCheckOne_AgeUnit", "年龄单位", Kind::kText, 1, 59, true, false},
    {"DTLCheckOne_InDate", "就诊时间", Kind::kText, 1, 71, true, false},
    {"DTLCheckOne_IllCode", "疾病代码", Kind::kText, 1, 54, true, false},
    {"DTLCheckOne_IllName", "疾病名称", Kind::kText, 1, 118, true, false},
    {"DTLCheckOne_DoctorName", "医生姓名", Kind::kText, 1, 71, true, false},
    {"DTLCheckOne_InputerCode", "录入人代码", Kind::kText, 1, 101, false, false},
    {"DTLCheckOne_InputerName", "录入人姓名", Kind::kText, 1, 103, false, false},
    {"DTLCheckOne_HospitalCode", "医疗服务单位代码", Kind::kText, 1, 102, true, false},
    {"DTLCheckOne_HospitalName", "医疗服务单位名称", Kind::kText, 1, 102, true, false},
    {"DTLCheckOne_Remark", "备注", Kind::kText, 1, 172, true, false},
    {"DTLCheckOne_InterfaceIn", "是否接口导入", Kind::kInterface, 1, 79, false, false},
    {"DTLCheckOne_AreaCode", "行政区划", Kind::kText, 1, 76, true, false},
    {"DTLCheckOne_InPutDate", "录入时间", Kind::kText, 1, 0, true, false},
    {"DTLCheckOne_OrgCode", "OrgCode", Kind::kText, 1, 101, false, false},
    {"DTLCheckOne_DiagNo", "DiagNo", Kind::kText, 1, 101, false, false},
    {"DTLCheckOne_CheckerCode1", "一级审核人代码", Kind::kText, 1, 0, true, false},
    {"DTLCheckOne_CheckerName1", "一级审核人姓名", Kind::kText, 1, 0, true, false},
    {"DTLCheckOne_CheckDate1", "一级审核时间", Kind::kTime, 1, 0, true, false},
    {"DTLCheckOne_CheckerCode", "二级审核人代码", Kind::kText, 1, 0, false, false},
};

// The order differs from the first list: the first-level fee stands at position 7 in the fixed
// band and is read-only, which moves Choice to 8 and ChoiceOld to 9, against 7 and 8 there. A
// position taken from one list is therefore wrong for the other. The editable columns are the
// tick, the second-level fee and its remark.
const std::vector<ColumnDef> kClaimColumnsTwo = {
    {"DTLCheckTwo_ID", "序", Kind::kText, 0, 35, true, false},
    {"DTLCheckTwo_CoopMedCode", "合作医疗证号", Kind::kText, 0, 94, true, false},
    {"DTLCheckTwo_IDNo", "序号", Kind::kText, 0, 31, true, false},
    {"DTLCheckTwo_PatientName", "患者姓名", Kind::kText, 0, 55, true, false},
    {"DTLCheckTwo_HomeAccount", "家庭账户", Kind::kCurrency, 0, 73, true, false},
    {"DTLCheckTwo_TotalFee", "总费用", Kind::kCurrency, 0, 88, true, false},
    {"DTLCheckTwo_FreeFee", "报销费用", Kind::kCurrency, 0, 80, true, false},
    {"DTLCheckTwo_CheckOneFee", "一级核销费用", Kind::kCurrency, 0, 85, true, false},
    {"DTLCheckTwo_Choice", "选择", Kind::kTick, 0, 27, true, true},
    {"DTLCheckTwo_ChoiceOld", "", Kind::kText, 1, 0, false, false},
    {"DTLCheckTwo_Bj", "", Kind::kText, 1, 102, false, false},
    {"DTLCheckTwo_CheckFee", "二级核销费用", Kind::kCurrency, 1, 85, true, true},
    {"DTLCheckTwo_CheckRemark2", "二级审核意见", Kind::kText, 1, 140, true, true},
    {"DTLCheckTwo_HouseHolder", "户主姓名", Kind::kText, 1, 55, true, false},
    {"DTLCheckTwo_Sex", "性别", Kind::kText, 1, 38, true, false},
    {"DTLCheckTwo_Age", "年龄", Kind::kText, 1, 41, true, false},
    {"DTLCheckTwo_AgeUnit", "年龄单位", Kind::kText, 1, 59, true, false},
    {"DTLCheckTwo_InDate", "就诊时间", Kind::kText, 1, 71, true, false},
    {"DTLCheckTwo_IllCode", "疾病代码", Kind::kText, 1, 54, true, false},
    {"DTLCheckTwo_IllName", "疾病名称", Kind::kText, 1, 118, true, false},
    {"DTLCheckTwo_DoctorName", "医生姓名", Kind::kText, 1, 71, true, false},
    {"DTLCheckTwo_InputerCode", "录入人代码", Kind::kText, 1, 101, false, false},
    {"DTLCheckTwo_InputerName", "录入人姓名", Kind::kText, 1, 103, false, false},
    {"DTLCheckTwo_HospitalCode", "医疗服务单位代码", Kind::kText, 1, 102, true, false},
    {"DTLCheckTwo_HospitalName", "医疗服务单位名称", Kind::kText, 1, 102, true, false},
    {"DTLCheckTwo_Remark", "备注", Kind::kText, 1, 172, true, false},
    {"DTLCheckTwo_InterfaceIn", "是否接口导入", Kind::kInterface, 1, 79, false, false},
    {"DTLCheckTwo_AreaCode", "行政区划", Kind::kText, 1, 76, true, false},
    {"DTLCheckTwo_InPutDate", "录入时间", Kind::kText, 1, 0, true, false},
    {"DTLCheckTwo_OrgCode", "OrgCode", Kind::kText, 1, 101, false, false},
    {"DTLCheckTwo_DiagNo", "DiagNo", Kind::kText, 1, 101, false, false},
    {"DTLCheckTwo_CheckerCode", "二级审核人代码", Kind::kText, 1, 0, true, false},
    {"DTLCheckTwo_CheckerName", "二级审核人姓名", Kind::kText, 1, 0, true, false},
    {"DTLCheckTwo_CheckDate2", "二级审核时间", Kind::kTime, 1, 0, true, false},
};

/// History grid columns: the field is the column's name. Footer: count or sum.
struct GridColumnDef {
  const char* name;
  const char* caption;
  Kind kind;
  int band;
  int width;
  bool visible;
  // What the footer shows under the column; kNoFooter leaves the place empty.
  dx::TdxSummaryType footer;
};

constexpr auto kNoFooter = dx::TdxSummaryType::cstNone;
constexpr auto kCount = dx::TdxSummaryType::cstCount;
constexpr auto kSum = dx::TdxSummaryType::cstSum;

// There is no editable flag here, unlike in the claim tables. The sums cover total, reimbursable
// and reimbursed fees, while the two audited amounts have no footer. InterfaceIn is plain text
// here, not a check column. Hidden columns such as OrgCode and DiagNo still get a field name, so
// their values remain reachable by column.
const std::vector<GridColumnDef> kHistoryColumns = {
    {"KeyID", "", Kind::kText, 0, 78, false, kCount},
    {"Coopmedcode", "合作医疗证号", Kind::kText, 0, 104, true, kCount},
    {"IDNo", "序号", Kind::kText, 0, 40, true, kNoFooter},
    {"PatientName", "患者姓名", Kind::kText, 0, 60, true, kNoFooter},
    {"HouseHolder", "户主姓名", Kind::kText, 1, 61, true, kNoFooter},
    {"Sex", "性别", Kind::kText, 1, 30, true, kNoFooter},
    {"Age", "年龄", Kind::kText, 1, 30, true, kNoFooter},
    {"AgeUnit", "年龄单位", Kind::kText, 1, 57, true, kNoFooter},
    {"InDate", "就诊时间", Kind::kText, 1, 67, true, kNoFooter},
    {"TotalFee", "总费用", Kind::kCurrency, 1, 80, true, kSum},
    {"CanFreeFee", "可报销费用", Kind::kCurrency, 1, 93, false, kSum},
    {"FreeFee", "报销费用", Kind::kCurrency, 1, 79, true, kSum},
    {"CheckOneFee", "一级审核金额", Kind::kCurrency, 1, 78, true, kNoFooter},
    {"CheckFee", "二级审核金额", Kind::kCurrency, 1, 78, true, kNoFooter},
    {"CheckRemark1", "一级审核意见", Kind::kText, 1, 100, true, kNoFooter},
    {"CheckDate1", "一级审核时间", Kind::kTime, 1, 78, true, kNoFooter},
    {"CheckerCode1", "一级审核人代码", Kind::kText, 1, 90, true, kNoFooter},
    {"CheckerName1", "一级审核人姓名", Kind::kText, 1, 90, true, kNoFooter},
    {"CheckRemark2", "二级审核意见", Kind::kText, 1, 100, true, kNoFooter},
    {"CheckDate2", "二级审核时间", Kind::kTime, 1, 78, true, kNoFooter},
    {"CheckerCode", "二级审核人代码", Kind::kText, 1, 90, true, kNoFooter},
    {"CheckerName", "二级审核人姓名", Kind::kText, 1, 90, true, kNoFooter},
    {"HospitalCode", "医疗服务机构代码", Kind::kText, 1, 102, true, kNoFooter},
    {"HospitalName", "医疗服务机构名称", Kind::kText, 1, 102, true, kNoFooter},
    {"IllCode", "病种编码", Kind::kText, 1, 68, true, kNoFooter},
    {"IllName", "病种名称", Kind::kText, 1, 124, true, kNoFooter},
    {"DoctorName", "医生姓名", Kind::kText, 1, 54, true, kNoFooter},
    {"InputerCode", "录入人代码", Kind::kText, 1, 89, true, kNoFooter},
    {"InputerName", "录入人姓名", Kind::kText, 1, 66, true, kNoFooter},
    {"InputDate", "录入时间", Kind::kDate, 1, 99, true, kNoFooter},
    {"AreaCode", "行政区划", Kind::kText, 1, 77, true, kNoFooter},
    {"InterfaceIn", "是否接口导入", Kind::kText, 1, 80, false, kNoFooter},
    {"Remark", "备注", Kind::kText, 1, 100, true, kNoFooter},
    {"OrgCode", "", Kind::kText, 1, 49, false, kNoFooter},
    {"DiagNo", "", Kind::kText, 1, 43, false, kNoFooter},
};
// clang-format on

dx::TdxTreeListColumn* CreateColumn(dx::TdxTreeListControl* list, Kind kind) {
  // There is no default branch, so a compiler that checks enum switches can point out a kind added
  // without a case. kText leaves the switch and gets the plain column below, as would a value
  // outside the enum.
  switch (kind) {
    case Kind::kCurrency: {
      auto* column = list->CreateColumn<dx::TdxTreeListCurrencyColumn>();
      column->SetDisplayFormat(kCurrencyFormat);
      // Right alignment puts the decimal points of amounts under each other, since the format
      // fixes two decimals.
      column->SetAlignment(vcl::TAlignment::taRightJustify);
      return column;
    }
    case Kind::kTick: {
      auto* column = list->CreateColumn<dx::TdxTreeListCheckColumn>();
      // The stored texts are part of the contract with the other code: the painting tests
      // ChoiceOld for the same "Y" and "N".
      column->SetValueChecked("Y");
      column->SetValueUnchecked("N");
      // The same background that PaintUnaudited gives to the editable cells of an unaudited claim.
      column->SetColor(vcl::clInfoBk);
      column->SetMinWidth(17);
      return column;
    }
    case Kind::kInterface: {
      auto* column = list->CreateColumn<dx::TdxTreeListCheckColumn>();
      // The unchecked state is "2", not "0" or an empty text.
      column->SetValueChecked("1");
      column->SetValueUnchecked("2");
      return column;
    }
    case Kind::kTime:
      return list->CreateColumn<dx::TdxTreeListTimeColumn>();
    case Kind::kDate:
      return list->CreateColumn<dx::TdxTreeListDateColumn>();
    case Kind::kText:
      break;
  }
  // Reached for kText; the other kinds have returned their own class by now.
  return list->CreateColumn<dx::TdxTreeListColumn>();
}

// Sets what claim and history columns have in common. The name is what ColumnByName finds later,
// and the band index refers to bands that the caller must have added before.
void Describe(dx::TdxTreeListColumn* column, const char* name, const char* caption, int band, int width,
              bool visible) {
  column->SetName(name);
  column->SetCaption(caption);
  column->SetBandIndex(band);
  column->SetWidth(width);
  column->SetVisible(visible);
}

/// Two bands (the first fixed at the left), a flat grid the auditor edits cell by cell.
void ClaimList(dx::TdxTreeList* list, const std::vector<ColumnDef>& defs) {
  list->SetTabStop(true);
  // Both bands are added before the columns, because Describe assigns each column to band 0 or 1
  // by index.
  list->AddBand()->SetFixed(dx::TdxBandFixed::bfLeft);
  list->AddBand();
  // Options are changed on a copy and handed back in one go, so an option not named here keeps its
  // present value.
  dx::TdxTreeListOptions options = list->Options();
  options.showBands = true;
  options.flat = true;
  options.gridLineColor = kGridLineColor;
  options.showLines = false;
  options.showRoot = false;
  options.multiSelect = true;
  options.autoSort = true;
  options.immediateEditor = true;
  options.tabThrough = true;
  options.enterThrough = true;
  list->SetOptions(options);

  // Creating the columns in table order makes a column's position in the table its index in a
  // fresh list. A second run on the same list would append the whole set again.
  for (const ColumnDef& def : defs) {
    dx::TdxTreeListColumn* column = CreateColumn(list, def.kind);
    Describe(column, def.name, def.caption, def.band, def.width, def.visible);
    // Three cases follow: a read-only column gets no editor, an editable amount gets limits, and
    // editable text gets a length. An editable tick matches neither of the last two and keeps the
    // two values from CreateColumn.
    if (!def.editable) {
      column->SetReadOnly(true);
      column->SetDisableEditor(true);
    } else if (auto* amount = dynamic_cast<dx::TdxTreeListCurrencyColumn*>(column)) {
      // Audited amounts are money: cents, never negative, never empty, within what the commits'
      // work tables hold. Typed cents beyond two places are rounded as the database rounds them, so
      // the row shows what a commit stores.
      amount->SetMinValue(0);
      // 999999.99 is still accepted, 1000000 is not; both limits are inclusive, as the alert text
      // says.
      amount->SetMaxValue(kLargestAmount);
      amount->SetDecimalPlaces(2);
      // An emptied cell would leave a commit without an amount, so a claim with nothing granted
      // has to hold 0.
      amount->SetNullable(false);
      // Captures nothing and asks for the host services at the moment of the refusal, so they may
      // be set after the columns are built. Without them the edit is refused without a message.
      amount->OnEditRefused = [](dx::TdxTreeListNode*, const std::string&) {
        if (ModuleParams().FuncStorage) ModuleParams().FuncStorage->Alert(kAmountRangeText);
      };
    } else if (def.kind == Kind::kText) {
      // Applies to the remark columns, the one kind of text the claim tables mark as editable.
      column->SetMaxLength(kLongestRemark);
    }
  }
  // Column 0 is the row number column in both tables, so a new list starts in ascending order of
  // that column's stored values. The table must not be empty.
  list->Columns(0)->SetSorted(dx::TdxColumnSort::csUp);
}

template <class T>
T* Column(dx::TdxTreeList* list, const char* name) {
  // A dynamic_cast of null is null, so an unknown name and a column of another class end in the
  // same exception. A mismatch between table and member thus shows while the columns are built,
  // not later as a null pointer in an event handler.
  auto* column = dynamic_cast<T*>(list->ColumnByName(name));
  if (column == nullptr) throw vcl::EInvalidOperation(std::string("no column ") + name);
  return column;
}

}  // namespace

void TFrmMzCheck::BuildClaimColumnsOne() {
  // Has to come first, since the lookups below find just the columns that this call creates.
  ClaimList(DTLCheckOne, kClaimColumnsOne);
  using Plain = dx::TdxTreeListColumn;
  using Amount = dx::TdxTreeListCurrencyColumn;
  // The members are bound by name, so moving a table row does not disturb them. Their type
  // argument must fit the row's kind: Amount needs kCurrency, the check column needs kTick or
  // kInterface, while Plain accepts any kind. A column without a member, such as HomeAccount, can
  // still be reached through the list.
  DTLCheckOne_ID = Column<Plain>(DTLCheckOne, "DTLCheckOne_ID");
  DTLCheckOne_CoopMedCode = Column<Plain>(DTLCheckOne, "DTLCheckOne_CoopMedCode");
  DTLCheckOne_IDNo = Column<Plain>(DTLCheckOne, "DTLCheckOne_IDNo");
  DTLCheckOne_PatientName = Column<Plain>(DTLCheckOne, "DTLCheckOne_PatientName");
  DTLCheckOne_TotalFee = Column<Amount>(DTLCheckOne, "DTLCheckOne_TotalFee");
  DTLCheckOne_FreeFee = Column<Amount>(DTLCheckOne, "DTLCheckOne_FreeFee");
  DTLCheckOne_Choice = Column<dx::TdxTreeListCheckColumn>(DTLCheckOne, "DTLCheckOne_Choice");
  DTLCheckOne_ChoiceOld = Column<Plain>(DTLCheckOne, "DTLCheckOne_ChoiceOld");
  DTLCheckOne_Bj = Column<Plain>(DTLCheckOne, "DTLCheckOne_Bj");
  DTLCheckOne_CheckOneFee = Column<Amount>(DTLCheckOne, "DTLCheckOne_CheckOneFee");
  DTLCheckOne_CheckRemark1 = Column<Plain>(DTLCheckOne, "DTLCheckOne_CheckRemark1");
  DTLCheckOne_AreaCode = Column<Plain>(DTLCheckOne, "DTLCheckOne_AreaCode");
  DTLCheckOne_OrgCode = Column<Plain>(DTLCheckOne, "DTLCheckOne_OrgCode");
  DTLCheckOne_DiagNo = Column<Plain>(DTLCheckOne, "DTLCheckOne_DiagNo");
  // In this list CheckerCode is the hidden code of the second-level auditor. The first-level
  // auditor's code is the visible CheckerCode1, which gets no member.
  DTLCheckOne_CheckerCode = Column<Plain>(DTLCheckOne, "DTLCheckOne_CheckerCode");
}

void TFrmMzCheck::BuildClaimColumnsTwo() {
  // Uses the same setup as the first list with its own table, so a change in ClaimList affects
  // both audit pages.
  ClaimList(DTLCheckTwo, kClaimColumnsTwo);
  using Plain = dx::TdxTreeListColumn;
  using Amount = dx::TdxTreeListCurrencyColumn;
  DTLCheckTwo_ID = Column<Plain>(DTLCheckTwo, "DTLCheckTwo_ID");
  DTLCheckTwo_CoopMedCode = Column<Plain>(DTLCheckTwo, "DTLCheckTwo_CoopMedCode");
  DTLCheckTwo_IDNo = Column<Plain>(DTLCheckTwo, "DTLCheckTwo_IDNo");
  DTLCheckTwo_PatientName = Column<Plain>(DTLCheckTwo, "DTLCheckTwo_PatientName");
  DTLCheckTwo_TotalFee = Column<Amount>(DTLCheckTwo, "DTLCheckTwo_TotalFee");
  DTLCheckTwo_FreeFee = Column<Amount>(DTLCheckTwo, "DTLCheckTwo_FreeFee");
  // Read-only on this page. The row painting looks at it to tell claims that already have a
  // first-level fee.
  DTLCheckTwo_CheckOneFee = Column<Amount>(DTLCheckTwo, "DTLCheckTwo_CheckOneFee");
  DTLCheckTwo_Choice = Column<dx::TdxTreeListCheckColumn>(DTLCheckTwo, "DTLCheckTwo_Choice");
  DTLCheckTwo_ChoiceOld = Column<Plain>(DTLCheckTwo, "DTLCheckTwo_ChoiceOld");
  DTLCheckTwo_Bj = Column<Plain>(DTLCheckTwo, "DTLCheckTwo_Bj");
  DTLCheckTwo_CheckFee = Column<Amount>(DTLCheckTwo, "DTLCheckTwo_CheckFee");
  DTLCheckTwo_CheckRemark2 = Column<Plain>(DTLCheckTwo, "DTLCheckTwo_CheckRemark2");
  DTLCheckTwo_AreaCode = Column<Plain>(DTLCheckTwo, "DTLCheckTwo_AreaCode");
  DTLCheckTwo_OrgCode = Column<Plain>(DTLCheckTwo, "DTLCheckTwo_OrgCode");
  DTLCheckTwo_DiagNo = Column<Plain>(DTLCheckTwo, "DTLCheckTwo_DiagNo");
  // Here the second-level auditor's code is a visible column, unlike its namesake in the first
  // list.
  DTLCheckTwo_CheckerCode = Column<Plain>(DTLCheckTwo, "DTLCheckTwo_CheckerCode");
}

void TFrmMzCheck::BuildHistoryColumns() {
  DBG_Query->SetTabStop(true);
  // Band 0 stays fixed at the left and holds the columns that identify the patient; the rest of
  // the table goes into band 1.
  DBG_Query->AddBand()->SetFixed(dx::TdxBandFixed::bfLeft);
  DBG_Query->AddBand();
  dx::TdxTreeListOptions options = DBG_Query->Options();
  options.showBands = true;
  // Whole rows are selected here, where the claim lists are set up for editing single cells.
  options.rowSelect = true;
  options.autoSort = true;
  // Needed for the count and sum types given to the columns below to be seen.
  options.showFooter = true;
  DBG_Query->SetOptions(options);
  for (const GridColumnDef& def : kHistoryColumns) {
    dx::TdxTreeListColumn* column = CreateColumn(DBG_Query, def.kind);
    Describe(column, def.name, def.caption, def.band, def.width, def.visible);
    // Ties the column to the dataset field of the same name, so a table entry must be spelled like
    // a field of the history query. The claim lists have no such link, and their columns get no
    // field name here.
    column->SetFieldName(def.name);
    column->SetSummaryFooterType(def.footer);
  }
}

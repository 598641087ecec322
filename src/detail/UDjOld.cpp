// The history fee detail viewer's behaviour: loading, the filtered item list and the painting rules.
#include "detail/UDjOld.h"

#include <optional>

#include "detail/FeeItemFilter.h"
#include "detail/FeeListPainting.h"
#include "host/SqlLiteral.h"
#include "platform/vcl/SysUtils.h"
#include "workbench/HostColors.h"
#include "workbench/ModuleParams.h"
#include "workbench/WorkbenchControls.h"

namespace {

// The position comes from the column object, so FillFeeInfoList needs no fixed numbers and the
// draw handler can read a cell back through the same Index().
void SetCell(dx::TdxTreeListNode* node, const dx::TdxTreeListColumn* column, const std::string& text) {
  node->SetValues(column->Index(), text);
}

/// Suspends a list's painting for a scope, resuming it on every way out.
class UpdateScope {
 public:
  explicit UpdateScope(dx::TdxTreeList& list) : list_(list) { list_.BeginUpdate(); }
  ~UpdateScope() { list_.EndUpdate(); }
  // A copy would call EndUpdate a second time for a single BeginUpdate.
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;

 private:
  dx::TdxTreeList& list_;
};

}  // namespace

TFrmDjOld* FrmDjOld = nullptr;

// Builds the key test that both queries share; with prefix "a." and an OrgCode of 01 it starts
// a.OrgCode='01'. An IDNo or DiagNo that is empty or not a whole number raises EConvertError here,
// before the query is sent.
std::string TFrmDjOld::ClaimCondition(const std::string& prefix) const {
  // IDNo and DiagNo are numbers the statement carries bare: only a whole number gets in.
  return prefix + "OrgCode=" + host::QuotedStr(OrgCode) + " and " + prefix +
         "CoopMedCode=" + host::QuotedStr(CoopMedCode) + "   and " + prefix +
         "IDNo=" + host::SqlInteger(IDNo) + " and " + prefix + "DiagNo=" + host::SqlInteger(DiagNo);
}

// The four claim fields must be set before the window is shown, since both queries are built from
// them here.
void TFrmDjOld::FormShow(vcl::TObject*) {
  TModuleParams& params = ModuleParams();
  dxTLFeeType->SetColor(static_cast<vcl::TColor>(vcl::StrToInt(params.FuncStorage->CustomParam("Color-5"))));
  dxTLFeeInfo->SetColor(static_cast<vcl::TColor>(vcl::StrToInt(params.FuncStorage->CustomParam("Color-5"))));
  host::DataCtl& data = *params.DataCtl;

  SqlText = " select FeeTypeCode,FeeTypeName,sum(Fee) as Fee  from s_CbMzTcGrDjZb  where " +
            ClaimCondition("") + " group by FeeTypeCode,FeeTypeName " + " order by FeeTypeCode ";
  CDSFeeType->SetData(data.OpenSql(SqlText));
  data.CloseSql();
  {
    UpdateScope update(*dxTLFeeType);
    dxTLFeeType->Clear();
    if (!CDSFeeType->IsEmpty()) CDSFeeType->First();
    for (; !CDSFeeType->Eof(); CDSFeeType->Next()) {
      dx::TdxTreeListNode* row = dxTLFeeType->Add();
      row->SetValues(0, CDSFeeType->FieldByName("FeeTypeName")->AsString());
      row->SetValues(1, vcl::FloatToStr(CDSFeeType->FieldByName("Fee")->AsFloat()));
      // Position 2 carries the type code, which FillFeeInfoList reads back from the focused row
      // for its filter; the two places must agree.
      row->SetValues(2, CDSFeeType->FieldByName("FeeTypeCode")->AsString());
    }
  }

  // Str(x,15,4) returns 15 characters with four decimals, padded on the left: 12.5 becomes 12.5000
  // behind eight blanks, which is why the draw handler trims the deduction. Style 126 cut to ten
  // characters leaves a date as yyyy-mm-dd. OneFee and TwoFee are aliases for KnockOffFee1 and
  // KnockOffFee.
  SqlText =
      " select Str(a.FeeNo,15,4) as FeeNo,a.ItemCode,a.ItemName,a.IfPass,a.Unit, Str(a.Price,15,4) as "
      "Price,Str(a.Num,15,4) as Num, Str(a.Fee,15,4) as Fee,Str(a.CanFreeFee,15,4) as CanFreeFee, "
      "Str(a.KnockOffFee1,15,4) as OneFee,Str(a.KnockOffFee,15,4) as TwoFee,a.FeeTypeCode, "
      "convert(varchar(10),a.YyDate,126) as YyDate,convert(varchar(10),a.InputDate,126) as InputDate  from "
      "s_CbMzTcGrDjZb a  where " +
      ClaimCondition("a.") + " order by a.FeeNo ";
  CDSFeeInfo->SetData(data.OpenSql(SqlText));
  data.CloseSql();
  FillFeeInfoList();
}

// Works on the records FormShow has loaded and sends no query, so a change of filter or type only
// rebuilds rows.
void TFrmDjOld::FillFeeInfoList() {
  UpdateScope update(*dxTLFeeInfo);
  dxTLFeeInfo->Clear();
  // The old filter is off while the expression changes; the new one takes effect at
  // SetFiltered(true).
  CDSFeeInfo->SetFiltered(false);
  const dx::TdxTreeListNode* type = dxTLFeeType->FocusedNode();
  // The first checked button wins, and with none checked the choice falls back to kAll.
  const FeeItemChoice choice = rbAll->Checked()     ? FeeItemChoice::kAll
                               : rbLocal->Checked() ? FeeItemChoice::kCurrentType
                               : rbPass->Checked()  ? FeeItemChoice::kIncluded
                               : rbUPass->Checked() ? FeeItemChoice::kExcluded
                                                    : FeeItemChoice::kAll;
  CDSFeeInfo->SetFilter(FeeItemFilter(choice, type != nullptr ? type->Values(2) : std::string()));
  CDSFeeInfo->SetFiltered(true);
  if (!CDSFeeInfo->IsEmpty()) CDSFeeInfo->First();
  for (; !CDSFeeInfo->Eof(); CDSFeeInfo->Next()) {
    auto field = [this](const char* name) { return CDSFeeInfo->FieldByName(name)->AsString(); };
    dx::TdxTreeListNode* row = dxTLFeeInfo->Add();
    SetCell(row, dxTLFeeInfoFeeNo, field("FeeNo"));
    SetCell(row, dxTLFeeInfoItemCode, field("ItemCode"));
    SetCell(row, dxTLFeeInfoItemName, field("ItemName"));
    SetCell(row, dxTLFeeInfoIfPass, field("IfPass"));
    SetCell(row, dxTLFeeInfoUnit, field("Unit"));
    SetCell(row, dxTLFeeInfoPrice, field("Price"));
    SetCell(row, dxTLFeeInfoNum, field("Num"));
    SetCell(row, dxTLFeeInfoFee, field("Fee"));
    SetCell(row, dxTLFeeInfoCanFee, field("CanFreeFee"));
    SetCell(row, dxTLFeeInfoOneFee, field("OneFee"));
    SetCell(row, dxTLFeeInfoTwoFee, field("TwoFee"));
    SetCell(row, dxTLFeeInfoYyDate, field("YyDate"));
    SetCell(row, dxTLFeeInfoInputDate, field("InputDate"));
  }
}

void TFrmDjOld::dxTLFeeTypeClick(vcl::TObject*) {
  if (rbLocal->Checked()) FillFeeInfoList();
}

void TFrmDjOld::rbAllClick(vcl::TObject*) { FillFeeInfoList(); }

void TFrmDjOld::btnExitClick(vcl::TObject*) { Close(); }

void TFrmDjOld::dxTLFeeTypeCustomDrawCell(vcl::TObject*, dx::TdxTreeListNode* node, dx::TdxTreeListColumn*,
                                          bool, bool focused, dx::TdxCellStyle& style) {
  // Focus is painted after the stripes so that its settings win where both touch the style.
  PaintStripes(node, style);
  if (focused) PaintFocused(style);
}

void TFrmDjOld::dxTLFeeInfoCustomDrawCell(vcl::TObject*, dx::TdxTreeListNode* node, dx::TdxTreeListColumn*,
                                          bool, bool focused, dx::TdxCellStyle& style) {
  PaintStripes(node, style);
  // In the history only the county or city deduction marks an item.
  const std::string deduction = vcl::Trim(node->Values(dxTLFeeInfoTwoFee->Index()));
  // An empty cell is ruled out before CellAmount reads it, and a zero deduction, 0.0000 after
  // trimming, leaves the item unmarked.
  if (!deduction.empty() && workbench::CellAmount(deduction) > 0) {
    PaintHostColor("Color-7", style);
    // Set after PaintHostColor so that clNone replaces a font colour set there; PaintFocused may
    // still change it below.
    style.fontColor = vcl::clNone;
  }
  if (focused) PaintFocused(style);
}

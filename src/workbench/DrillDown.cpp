// A double-click on a claim of an audit page opens its fee details at the page's level; when the
// window closes, the database recalculates the claim's audited amount, which replaces the row's.
#include <exception>
#include <memory>
#include <optional>

#include "detail/UDjDetail.h"
#include "host/SqlLiteral.h"
#include "platform/vcl/SysUtils.h"
#include "workbench/ModuleParams.h"
#include "workbench/TagRights.h"
#include "workbench/UnitMain.h"

/// What differs between the two audit pages.
struct DrillDownPage {
  const char* amountField;  // the audited amount of the page's level, written
  const char* type;         // @Type of the recalculation
  int totalsPage;           // CalcTotal's page
};

const DrillDownPage kFirstLevelPage{"CheckOneFee", "2", 1};
const DrillDownPage kSecondLevelPage{"CheckFee", "3", 2};

namespace {

/// The fee detail window while a drill-down shows it; null otherwise.
TFrmDjDetail* FrmDjDetail = nullptr;

dx::TdxTreeListColumn* ClaimColumn(const dx::TdxTreeList& list, const std::string& field) {
  dx::TdxTreeListColumn* column = list.ColumnByName(list.Name() + "_" + field);
  if (column == nullptr) throw vcl::EListError("list " + list.Name() + " has no column " + field);
  return column;
}

const std::string& ClaimCell(const dx::TdxTreeList& list, const dx::TdxTreeListNode& row,
                             const std::string& field) {
  return row.Values(ClaimColumn(list, field)->Index());
}

/// Shows the claim's fee details modally; the window is freed however the showing ends. Read-only
/// keeps a user whose rights disable the level's audit command from saving its deductions.
void ShowFeeDetails(const dx::TdxTreeList& list, const dx::TdxTreeListNode& row, int level, bool readOnly) {
  std::unique_ptr<TFrmDjDetail> window(new TFrmDjDetail(nullptr));
  FrmDjDetail = window.get();
  struct Forget {
    ~Forget() { FrmDjDetail = nullptr; }
  } forget;
  window->OrgCode = ClaimCell(list, row, "OrgCode");
  window->CoopMedCode = ClaimCell(list, row, "CoopMedCode");
  window->IDNo = ClaimCell(list, row, "IDNo");
  window->DiagNo = ClaimCell(list, row, "DiagNo");
  window->CheckLevel = level;
  window->ReadOnly = readOnly;
  window->ShowModal();
}

std::string FeeRecalculation(const dx::TdxTreeList& list, const dx::TdxTreeListNode& row, const char* type) {
  // The reimbursement fee is carried bare, so it must be a number; the other texts are quoted.
  const std::string freeFee = vcl::FloatToStr(vcl::StrToFloat(vcl::Trim(ClaimCell(list, row, "FreeFee"))));
  return " Pro_MzTc_GetCanFee @OrgCode=" + host::QuotedStr(ClaimCell(list, row, "OrgCode")) +
         ",@CoopMedCode=" + host::QuotedStr(ClaimCell(list, row, "CoopMedCode")) +
         ",@IDNo=" + host::QuotedStr(ClaimCell(list, row, "IDNo")) +
         ",@DiagNo=" + host::QuotedStr(ClaimCell(list, row, "DiagNo")) + ",@AreaCode='" +
         host::EscapeQuotes(ClaimCell(list, row, "AreaCode")) + "',@FreeFeeOld=" + freeFee + ",@MzTcFlag='" +
         host::EscapeQuotes(ModuleParams().MzTcFlag) + "',@Type=" + type + ",@dFee=:dFee OutPut ";
}

}  // namespace

void TFrmMzCheck::DrillDown(const DrillDownPage& page) {
  dx::TdxTreeList* list = page.totalsPage == 1 ? DTLCheckOne : DTLCheckTwo;
  dx::TdxTreeListNode* row = list->FocusedNode();
  if (row == nullptr) return;
  try {
    const vcl::TBitBtn* audit = page.totalsPage == 1 ? BtnSave : BtnCheck;
    const bool mayAudit = HoldsRight(*ModuleParams().FuncStorage, audit->Tag());
    // A claim the lock rule freezes (passed the level above, or stored at page two's level) can no
    // more be changed through its fee items than by an edit: they are shown, and the row stays.
    const bool locked = page.totalsPage == 1 ? !vcl::Trim(ClaimCell(*list, *row, "CheckerCode")).empty()
                                             : ClaimCell(*list, *row, "ChoiceOld") == "Y";
    ShowFeeDetails(*list, *row, PageControl1->ActivePageIndex(), !mayAudit || locked);
    if (locked) return;
    std::string sql = FeeRecalculation(*list, *row, page.type);
    const std::optional<double> fee = ModuleParams().DataCtl->ExecProc(sql);
    if (!fee) throw vcl::EConvertError("Pro_MzTc_GetCanFee returned no dFee");
    row->SetValues(ClaimColumn(*list, page.amountField)->Index(), vcl::FloatToStr(*fee));
    row->SetValues(ClaimColumn(*list, "Choice")->Index(), "Y");
    // The row now shows a ticked claim with a new amount: the next commit must write it.
    row->SetValues(ClaimColumn(*list, "Bj")->Index(), "1");
    CalcTotal(page.totalsPage);
  } catch (const std::exception& error) {
    vcl::Application()->HandleException(error);
  }
}

void TFrmMzCheck::DTLCheckOneDblClick(vcl::TObject*) { DrillDown(kFirstLevelPage); }

void TFrmMzCheck::DTLCheckTwoDblClick(vcl::TObject*) { DrillDown(kSecondLevelPage); }

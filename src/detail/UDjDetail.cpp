// The fee detail window's behaviour: loading, the filtered item list, which cells can be edited,
// ticking, saving the level's deductions and the painting rules.
#include "detail/UDjDetail.h"

#include <map>
#include <optional>
#include <utility>

#include "detail/FeeItemFilter.h"
#include "detail/FeeListPainting.h"
#include "host/SqlLiteral.h"
#include "platform/vcl/SysUtils.h"
#include "workbench/AuditCommit.h"
#include "workbench/AuditTrail.h"
#include "workbench/HostColors.h"
#include "workbench/LoadedBillCheck.h"
#include "workbench/ModuleParams.h"
#include "workbench/WorkbenchControls.h"

namespace {

constexpr const char* kNothingTickedText = "没有要保存的记录，请打勾选择！";
constexpr const char* kSavedText = "保存费用信息成功！";
constexpr const char* kSaveFailedText = "保存费用信息失败！";
constexpr const char* kDeductionRangeText = "剔除金额须在0与可报销金额之间！";

// Values are addressed through the column's own Index, so this code holds no column positions that
// a change of layout could upset.
const std::string& Cell(const dx::TdxTreeListNode* node, const dx::TdxTreeListColumn* column) {
  return node->Values(column->Index());
}

void SetCell(dx::TdxTreeListNode* node, const dx::TdxTreeListColumn* column, const std::string& text) {
  node->SetValues(column->Index(), text);
}

// Applies to the whole column, not to one cell. A rule that depends on the item therefore has to
// be set again whenever the focus moves, which dxTLFeeInfoChangeNode does.
void SetEditable(dx::TdxTreeListColumn* column, bool editable) {
  column->SetReadOnly(!editable);
  column->SetDisableEditor(!editable);
}

}  // namespace

// The text brings its own "where", so callers may append only further "and" conditions, grouping
// or ordering. The empty prefix serves statements without a table alias, such as the update in
// btnSaveClick. Codes go in as quoted literals and the two numbers through SqlInteger.
std::string TFrmDjDetail::ClaimCondition(const std::string& prefix) const {
  return " where " + prefix + "OrgCode=" + host::QuotedStr(OrgCode) + " and " + prefix +
         "CoopMedCode=" + host::QuotedStr(CoopMedCode) + "   and " + prefix +
         "IDNo=" + host::SqlInteger(IDNo) + " and " + prefix + "DiagNo=" + host::SqlInteger(DiagNo);
}

void TFrmDjDetail::LoadFeeInfo() {
  host::DataCtl& data = *ModuleParams().DataCtl;
  // Str(x,15,4) yields right-aligned text with four decimals, so 12.5 arrives as "12.5000" behind
  // eight spaces. CheckItemsAsLoaded compares these texts with freshly read ones, so the two
  // deduction columns must be formatted alike in both statements.
  SqlText =
      " select a.FeeNo,a.ItemCode,a.ItemName,a.IfPass,a.Unit, Str(a.Price,15,4) as Price,Str(a.Num,15,4) as "
      "Num, Str(a.Fee,15,4) as Fee,Str(a.CanFreeFee,15,4) as CanFreeFee, Str(a.KnockOffFee1,15,4) as "
      "OneFee,Str(a.KnockOffFee,15,4) as TwoFee,a.FeeTypeCode, convert(varchar(10),a.YyDate,126) as "
      "YyDate,convert(varchar(10),a.InputDate,126) as InputDate  from o_CbMzTcGrDjZb a" +
      ClaimCondition("a.") + " order by a.FeeNo ";
  // Callers follow this with data.CloseSql(), which lets FormShow close once after its two
  // queries.
  CDSFeeInfo->SetData(data.OpenSql(SqlText));
}

void TFrmDjDetail::CheckItemsAsLoaded() {
  host::DataCtl& data = *ModuleParams().DataCtl;
  // The lock comes before the read, so that the state and deductions checked below still hold when
  // the updates run. This relies on the caller having begun the transaction.
  LockBillOfClaim(data, OrgCode, CoopMedCode, IDNo, DiagNo);
  // The join runs from item to claim to bill, so each item row also carries its bill's
  // CheckStatus. A claim that no longer belongs to a bill returns no rows and is caught by the
  // count comparison.
  std::string sql =
      " select a.FeeNo,Str(a.KnockOffFee1,15,4) as OneFee,Str(a.KnockOffFee,15,4) as TwoFee,b.CheckStatus "
      "from "
      "o_CbMzTcGrDjZb a,o_CbMzBxDj c,o_CbMzZdb b" +
      ClaimCondition("a.") +
      " and c.OrgCode=a.OrgCode and c.CoopMedCode=a.CoopMedCode and c.IDNo=a.IDNo and c.DiagNo=a.DiagNo and "
      "b.BillCode=c.BillCode and b.BillNo=c.BillNo ";
  const vcl::DataPacket stored = data.OpenSql(sql);
  std::map<std::string, std::pair<std::string, std::string>> storedItems;
  for (const auto& row : stored.rows) {
    const std::string state = row[3].Text();
    if (state != "2" && state != "3")
      throw EBillChanged(kBillChangedText, "the bill is in state '" + state + "'");
    storedItems[row[0].Text()] = {row[1].Text(), row[2].Text()};
  }
  // The deductions as this window loaded them, whatever filter the list shows.
  const vcl::DataPacket& loaded = CDSFeeInfo->Data();
  // The loaded packet is read by field name, so columns may be added to LoadFeeInfo freely. The
  // stored rows above are read by position, 0 to 3, and depend on the order of their select list.
  auto fieldIndex = [&loaded](const char* name) {
    for (std::size_t i = 0; i < loaded.fields.size(); ++i)
      if (loaded.fields[i].name == name) return i;
    throw vcl::EListError(std::string("the fee items have no field ") + name);
  };
  const std::size_t feeNo = fieldIndex("FeeNo"), oneFee = fieldIndex("OneFee"), twoFee = fieldIndex("TwoFee");
  // Equal counts plus a match for each loaded item prove that both sets are the same. With items
  // 1, 2, 3 loaded and 1, 2, 4 stored, the counts agree but item 3 is not found below, and the
  // save is refused.
  if (storedItems.size() != loaded.rows.size()) {
    throw EBillChanged(kBillChangedText, "the claim or its fee items were removed or added");
  }
  for (const auto& row : loaded.rows) {
    auto it = storedItems.find(row[feeNo].Text());
    // Compares formatted text, not numbers, so a difference beyond the fourth decimal goes
    // unnoticed. Both deductions count, including the one belonging to the other audit level.
    if (it == storedItems.end() || it->second != std::pair(row[oneFee].Text(), row[twoFee].Text())) {
      throw EBillChanged(kBillChangedText, "a deduction of the claim was changed");
    }
  }
}

void TFrmDjDetail::FormShow(vcl::TObject*) {
  TModuleParams& params = ModuleParams();
  // The host keeps colours as text; StrToInt raises an error if the parameter is not a number,
  // which would end the loading here.
  DBGFeeType->SetColor(static_cast<vcl::TColor>(vcl::StrToInt(params.FuncStorage->CustomParam("Color-5"))));
  dxTLFeeInfo->SetColor(static_cast<vcl::TColor>(vcl::StrToInt(params.FuncStorage->CustomParam("Color-5"))));
  host::DataCtl& data = *params.DataCtl;
  SqlText = " select FeeTypeCode,FeeTypeName,sum(Fee) as Fee  from o_CbMzTcGrDjZb " + ClaimCondition("") +
            " group by FeeTypeCode,FeeTypeName " + " order by FeeTypeCode ";
  // The fee types are loaded before the items are listed, because FillFeeInfoList takes the code
  // for the current-type filter from this grid's focused row.
  CDSFeeType->SetData(data.OpenSql(SqlText));
  LoadFeeInfo();
  data.CloseSql();
  dxTLFeeInfoTwoFee->SetVisible(CheckLevel == 1);
  // Disabling the controls is only the visible half of the read-only rule: the click and
  // validation handlers test ReadOnly again themselves.
  btnSave->SetEnabled(!ReadOnly);
  N1->SetEnabled(!ReadOnly);
  N2->SetEnabled(!ReadOnly);
  FillFeeInfoList();
}

// Clears the list and builds it anew from CDSFeeInfo, so ticks and deductions typed but not saved
// do not survive a change of filter.
void TFrmDjDetail::FillFeeInfoList() {
  dxTLFeeInfo->BeginUpdate();
  try {
    dxTLFeeInfo->Clear();
    CDSFeeInfo->SetFiltered(false);
    const dx::TdxTreeListNode* type = DBGFeeType->FocusedNode();
    const FeeItemChoice choice = rbLocal->Checked()   ? FeeItemChoice::kCurrentType
                                 : rbPass->Checked()  ? FeeItemChoice::kIncluded
                                 : rbUPass->Checked() ? FeeItemChoice::kExcluded
                                                      : FeeItemChoice::kAll;
    // The code is read from value 0 of the focused row, so the fee type code has to stay the
    // grid's first column. A grid without a focused row gives an empty code.
    CDSFeeInfo->SetFilter(FeeItemFilter(choice, type != nullptr ? type->Values(0) : std::string()));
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
      // An item starts out ticked when it already has a deduction of this window's own level: at
      // level 0 a OneFee of 12.5000 sets the tick, while 0.0000 leaves it unset, whatever TwoFee
      // holds.
      if (CheckLevel == 0 && workbench::CellAmount(field("OneFee")) != 0) SetCell(row, dxTLFeeInfoCheck, "1");
      SetCell(row, dxTLFeeInfoTwoFee, field("TwoFee"));
      if (CheckLevel == 1 && workbench::CellAmount(field("TwoFee")) != 0) SetCell(row, dxTLFeeInfoCheck, "1");
      SetCell(row, dxTLFeeInfoYyDate, field("YyDate"));
      SetCell(row, dxTLFeeInfoInputDate, field("InputDate"));
    }
  } catch (...) {
    // BeginUpdate has to be matched on the error path too, or the list would stay frozen after a
    // failed fill.
    dxTLFeeInfo->EndUpdate();
    throw;
  }
  dxTLFeeInfo->EndUpdate();
  // Sets the editing rule for the first row explicitly, since the columns may still carry the rule
  // of a row from before the rebuild.
  if (dxTLFeeInfo->Count() > 0) dxTLFeeInfoChangeNode(dxTLFeeInfo, nullptr, dxTLFeeInfo->Items(0));
}

void TFrmDjDetail::DBGFeeTypeClick(vcl::TObject*) {
  if (rbLocal->Checked()) FillFeeInfoList();
}

void TFrmDjDetail::rbAllClick(vcl::TObject*) { FillFeeInfoList(); }

void TFrmDjDetail::dxTLFeeInfoChangeNode(vcl::TObject*, dx::TdxTreeListNode*, dx::TdxTreeListNode* node) {
  // There is no node when the list has no focused row, for example after SetAllTicks on an empty
  // list.
  if (node == nullptr) return;
  const bool included = Cell(node, dxTLFeeInfoIfPass) != "2" && !ReadOnly;
  SetEditable(dxTLFeeInfoCheck, included);
  // Only the first level may type here; the second level sees this amount as read-only. The column
  // below needs no level test because FormShow hides it at level 0.
  SetEditable(dxTLFeeInfoOneFee, CheckLevel == 0 && included);
  SetEditable(dxTLFeeInfoTwoFee, included);
}

bool TFrmDjDetail::dxTLFeeInfoCheckValidate(dx::TdxTreeListNode* node, const std::string&) {
  return !ReadOnly && Cell(node, dxTLFeeInfoIfPass) != "2";
}

// Refuses silently for a read-only window or an excluded item, and with a message for an amount
// out of range. With a reimbursable amount of 80, both 0 and 80 pass, while -1 and 80.01 are
// refused.
bool TFrmDjDetail::dxTLFeeInfoFeeValidate(dx::TdxTreeListNode* node, const std::string& value) {
  if (ReadOnly || Cell(node, dxTLFeeInfoIfPass) == "2") return false;
  if (vcl::Trim(value).empty()) return true;  // saved as 0
  const double deduction = vcl::StrToFloat(value);
  if (deduction >= 0 && deduction <= workbench::CellAmount(Cell(node, dxTLFeeInfoCanFee))) return true;
  ModuleParams().FuncStorage->Alert(kDeductionRangeText);
  return false;
}

void TFrmDjDetail::dxTLFeeInfoFeeRefused(dx::TdxTreeListNode*, const std::string&) {
  ModuleParams().FuncStorage->Alert(kDeductionRangeText);
}

// Reaches only the rows listed under the current filter. An unticked cell is written as "2", not
// as blank.
void TFrmDjDetail::SetAllTicks(bool tick) {
  for (int i = 0; i < dxTLFeeInfo->Count(); ++i) {
    dx::TdxTreeListNode* row = dxTLFeeInfo->Items(i);
    if (Cell(row, dxTLFeeInfoIfPass) == "1") SetCell(row, dxTLFeeInfoCheck, tick ? "1" : "2");
  }
  // The tick column keeps the focused item's rule: an item not included in compensation stays
  // untickable whatever the menu did.
  dxTLFeeInfoChangeNode(dxTLFeeInfo, nullptr, dxTLFeeInfo->FocusedNode());
}

void TFrmDjDetail::N1Click(vcl::TObject*) {
  if (!ReadOnly) SetAllTicks(true);
}

void TFrmDjDetail::N2Click(vcl::TObject*) {
  if (!ReadOnly) SetAllTicks(false);
}

void TFrmDjDetail::btnSaveClick(vcl::TObject*) {
  if (ReadOnly || dxTLFeeInfo->Count() == 0) return;
  bool anyTicked = false;
  // One tick is enough to let the save go ahead; the writing loop then selects rows by IfPass and
  // not by their tick.
  for (int i = 0; i < dxTLFeeInfo->Count() && !anyTicked; ++i)
    anyTicked = Cell(dxTLFeeInfo->Items(i), dxTLFeeInfoCheck) == "1";
  TModuleParams& params = ModuleParams();
  host::FuncStorage& funcs = *params.FuncStorage;
  host::DataCtl& data = *params.DataCtl;
  if (!anyTicked) {
    funcs.Alert(kNothingTickedText);
    return;
  }
  // Must agree with LevelFeeColumn, which supplies the typed amount: level 1 pairs KnockOffFee
  // with the TwoFee column, and any other level pairs KnockOffFee1 with OneFee.
  const std::string column = CheckLevel == 1 ? "KnockOffFee" : "KnockOffFee1";
  try {
    data.BeginTran();
    // Runs inside the transaction and before the first write, so a refused claim leaves no partial
    // update behind.
    CheckItemsAsLoaded();
    for (int i = 0; i < dxTLFeeInfo->Count(); ++i) {
      const dx::TdxTreeListNode* row = dxTLFeeInfo->Items(i);
      if (Cell(row, dxTLFeeInfoIfPass) != "1") continue;
      // A blank cell is stored as 0. Text that is not a number makes StrToFloat throw, which
      // abandons the whole save, including rows already written.
      const std::string typed = vcl::Trim(Cell(row, LevelFeeColumn()));
      // The typed text never enters the statement: only the number it converts to.
      const double amount = typed.empty() ? 0 : vcl::StrToFloat(typed);
      const std::string feeNo = host::SqlInteger(Cell(row, dxTLFeeInfoFeeNo));
      // The trail entry and the update of an item share one transaction, so neither can be stored
      // without the other.
      std::string trail = workbench::TrailDeduction(CheckLevel == 1 ? 1 : 0, host::QuotedStr(OrgCode),
                                                    host::QuotedStr(CoopMedCode), host::SqlInteger(IDNo),
                                                    host::SqlInteger(DiagNo), feeNo, vcl::FloatToStr(amount));
      data.ExecSql(trail);
      SqlText = " update o_CbMzTcGrDjZb set " + column + "=" + vcl::FloatToStr(amount) + ClaimCondition("") +
                " and FeeNo=" + feeNo;
      data.ExecSql(SqlText);
    }
    data.CommitTran();
  } catch (const EBillChanged& changed) {
    // Another user changed the claim since this window loaded it: nothing is saved, and the items
    // are shown again as they are stored.
    RefuseChangedBill(data, funcs, [this, &data] {
      LoadFeeInfo();
      data.CloseSql();
      FillFeeInfoList();
    });
    return;
  } catch (const std::exception& error) {
    // A rollback that fails as well, for instance on a lost connection, is swallowed so that the
    // user is told the original error.
    try {
      data.RollbackTran();
    } catch (...) {
    }
    funcs.Alert(std::string(kSaveFailedText) + "\r\n" + error.what());
    return;
  }
  // The deductions are stored from here: a failing reload must not be reported as a failed save.
  try {
    funcs.ShowHint(kSavedText);
    // Reloading also renews the values CheckItemsAsLoaded compares with. Without it, a second save
    // from this window would meet the deductions just written and be refused as a foreign change.
    LoadFeeInfo();
    data.CloseSql();
    FillFeeInfoList();
  } catch (...) {
    funcs.Alert(kReloadFailedText);
  }
}

void TFrmDjDetail::btnExitClick(vcl::TObject*) { Close(); }

void TFrmDjDetail::DBGFeeTypeCustomDrawCell(vcl::TObject*, dx::TdxTreeListNode* node, dx::TdxTreeListColumn*,
                                            bool, bool focused, dx::TdxCellStyle& style) {
  // The focus colour goes on last so that it wins over the stripe.
  PaintStripes(node, style);
  if (focused) PaintFocused(style);
}

void TFrmDjDetail::dxTLFeeInfoCustomDrawCell(vcl::TObject*, dx::TdxTreeListNode* node, dx::TdxTreeListColumn*,
                                             bool, bool focused, dx::TdxCellStyle& style) {
  PaintStripes(node, style);
  // Looks at the deduction of this window's level only, so an item deducted solely at the other
  // level keeps its plain stripe. The host colour replaces the stripe for amounts above 0, and
  // focus in turn covers both.
  const std::string deduction = vcl::Trim(Cell(node, LevelFeeColumn()));
  if (!deduction.empty() && workbench::CellAmount(deduction) > 0) {
    PaintHostColor("Color-7", style);
    style.fontColor = vcl::clNone;
  }
  if (focused) PaintFocused(style);
}

void TFrmDjDetail::dxTLFeeInfoOneFeeCustomDrawCell(vcl::TObject*, dx::TdxTreeListNode* node,
                                                   dx::TdxTreeListColumn*, bool, bool,
                                                   dx::TdxCellStyle& style) {
  // Returning early leaves the style as it was passed in. The tint therefore marks exactly the
  // cells whose amounts a first-level save writes.
  if (CheckLevel != 0 || Cell(node, dxTLFeeInfoIfPass) != "1") return;
  style.color = vcl::clInfoBk;
  style.fontColor = vcl::clNone;
}

void TFrmDjDetail::dxTLFeeInfoTwoFeeCustomDrawCell(vcl::TObject*, dx::TdxTreeListNode* node,
                                                   dx::TdxTreeListColumn*, bool, bool,
                                                   dx::TdxCellStyle& style) {
  // The second-level counterpart: at level 1 the tint moves to this column and the first-level
  // amounts lose it.
  if (CheckLevel != 1 || Cell(node, dxTLFeeInfoIfPass) != "1") return;
  style.color = vcl::clInfoBk;
  style.fontColor = vcl::clNone;
}

#include "workbench/SingleClaimCommands.h"

#include "host/SqlLiteral.h"
#include "platform/vcl/SysUtils.h"
#include "workbench/AuditCommit.h"
#include "workbench/AuditTrail.h"
#include "workbench/BillCommands.h"
#include "workbench/ListCells.h"
#include "workbench/LoadedBillCheck.h"

namespace {

using workbench::NamedCell;

constexpr const char* kDeleteQuestion = "您确认要删除当前记录吗？";
constexpr const char* kDeleteSuccess = "删除成功！";
constexpr const char* kDeleteFailure = "删除失败！";
constexpr const char* kUploadQuestion = "您确认要上传此行数据吗？";
constexpr const char* kUploadSuccess = "数据上传成功";
constexpr const char* kUploadFailure = "数据上传失败";

const dx::TdxTreeListNode& Focused(const dx::TdxTreeList& list) {
  const dx::TdxTreeListNode* node = list.FocusedNode();
  if (node == nullptr) throw vcl::EInvalidOperation("no row is focused in " + list.Name());
  return *node;
}

/// A code between the quotes the statement writes itself.
std::string Code(const dx::TdxTreeList& list, const dx::TdxTreeListNode& node, const std::string& field) {
  return host::EscapeQuotes(NamedCell(list, node, field));
}

/// A whole number carried bare, as the list holds it.
std::string Bare(const dx::TdxTreeList& list, const dx::TdxTreeListNode& node, const std::string& field) {
  return host::SqlInteger(NamedCell(list, node, field));
}

/// A whole number converted and written back in decimal.
std::string Decimal(const dx::TdxTreeList& list, const dx::TdxTreeListNode& node, const std::string& field) {
  return std::to_string(vcl::StrToInt(NamedCell(list, node, field)));
}

void Exec(host::DataCtl& data, std::string sql) { data.ExecSql(sql); }
void Proc(host::DataCtl& data, std::string sql) { data.ExecProc(sql); }

/// BeginTran, the statements, CommitTran; any failure rolls back and shows the failure text.
/// Returns whether the transaction was committed.
template <class Statements>
bool Transact(SingleClaimWindow& w, const char* failure, Statements&& statements) {
  try {
    w.data.BeginTran();
    statements();
    w.data.CommitTran();
    return true;
  } catch (const EBillChanged&) {
    RefuseChangedBill(w.data, w.funcs, w.afterRefusal);
    return false;
  } catch (...) {
    // A rollback that fails as well changes nothing about what the auditor must be told.
    try {
      w.data.RollbackTran();
    } catch (...) {
    }
    w.funcs.Alert(failure);
    return false;
  }
}

/// The check of the bill and claims the command acts on, inside the transaction, before it writes.
void CheckAsLoaded(SingleClaimWindow& w, LoadedScope scope) {
  const dx::TdxTreeListNode& bill = Focused(w.bills);
  CheckBillAsLoaded(w.data, w.claims, NamedCell(w.bills, bill, "BillCode"),
                    NamedCell(w.bills, bill, "BillNo"), scope);
}

/// After a claim left its bill: a bill whose remaining claims all passed the first level is in state
/// '3' with the sum of their stored first-level amounts, as the first-level commit leaves it.
std::string HeaderAfterClaimDelete(SingleClaimWindow& w) {
  const dx::TdxTreeListNode& bill = Focused(w.bills);
  const std::string key = "BillCode=" + host::QuotedStr(NamedCell(w.bills, bill, "BillCode")) +
                          " and BillNo=" + Bare(w.bills, bill, "BillNo");
  return "update o_CbMzZdb set CheckStatus='3',CheckFee1=(select sum(isnull(CheckOneFee,0)) from o_CbMzBxDj "
         "where " +
         key + ") where " + key + " and (select count(*) from o_CbMzBxDj where " + key +
         " and CheckerCode1 is null)=0";
}

/// After the commit the data is stored: a failing reload must not be reported as a failed command.
void Committed(SingleClaimWindow& w, const char* success, bool billDeleted, bool reload) {
  try {
    w.funcs.ShowHint(success);
    if (reload && w.afterDelete) w.afterDelete(billDeleted);
  } catch (...) {
    w.funcs.Alert(kReloadFailedText);
  }
}

/// The trail's condition on one claim (alias b); the key parts are checked codes and numbers.
std::string ClaimWhere(const std::string& org, const std::string& card, const std::string& idNo,
                       const std::string& diagNo) {
  return "b.OrgCode='" + org + "' and b.CoopMedCode='" + card + "' and b.IDNo=" + idNo + " and b.DiagNo=" + diagNo;
}

/// The claim key and amount as the first-level delete writes them.
struct FirstLevelClaim {
  std::string org, card, idNo, diagNo, area;
  double freeFee = 0;
};

}  // namespace

std::string AreaFeeUpdate(const std::string& mzTcFlag, const std::string& areaCode, double freeFee) {
  const char* ending = nullptr;
  if (mzTcFlag == "1") ending = "',1,6)";
  if (mzTcFlag == "2") ending = "',1,8)";
  if (mzTcFlag == "3") ending = "',1,10)";
  if (mzTcFlag == "4") ending = "',1,12)";
  if (ending == nullptr) return {};
  return "update p_XzQh set MzTcCheckFee=isnull(MzTcCheckFee,0)-" + vcl::FloatToStr(freeFee) +
         " where AreaCode=substring('" + host::EscapeQuotes(areaCode) + ending;
}

void DeleteFirstLevelClaim(SingleClaimWindow& w) {
  if (w.claims.Count() == 0) return;
  if (w.funcs.Confirm(kDeleteQuestion) == 0) return;

  // The claim is read before the transaction; a row that cannot be read sends nothing.
  FirstLevelClaim c;
  try {
    const dx::TdxTreeListNode& row = Focused(w.claims);
    c.org = Code(w.claims, row, "OrgCode");
    c.card = Code(w.claims, row, "CoopMedCode");
    c.idNo = Bare(w.claims, row, "IDNo");
    c.diagNo = Bare(w.claims, row, "DiagNo");
    c.freeFee = vcl::StrToFloat(NamedCell(w.claims, row, "FreeFee"));
    c.area = NamedCell(w.claims, row, "AreaCode");
  } catch (...) {
    w.funcs.Alert(kDeleteFailure);
    return;
  }
  const bool last = w.claims.Count() == 1;
  const std::string key = "where orgcode='" + c.org + "' and coopmedcode='" + c.card +
                          "' and idNo =" + c.idNo + " and DiagNo=" + c.diagNo;

  const bool stored = Transact(w, kDeleteFailure, [&] {
    // The claim is still the bill's as loaded, and whether it is the last one holds as well.
    CheckAsLoaded(w, LoadedScope::kAllClaims);
    Exec(w.data, workbench::TrailClaims("单笔删除", "o_CbMzBxDj", ClaimWhere(c.org, c.card, c.idNo, c.diagNo),
                                        "b.FreeFee", "b.CheckRemark1"));
    Exec(w.data, "delete from o_CbMzTcGrDjZb " + key);
    Exec(w.data, "delete from o_cbMzbxdj " + key);
    if (last) {
      const dx::TdxTreeListNode& bill = Focused(w.bills);
      Proc(w.data, "delete from o_CbMzZdb where BillCode='" + Code(w.bills, bill, "BillCode") +
                       "' and BillNo=" + Bare(w.bills, bill, "BillNo") + " ");
    } else {
      Exec(w.data, HeaderAfterClaimDelete(w));
    }
    const std::string area = AreaFeeUpdate(w.mzTcFlag, c.area, c.freeFee);
    if (!area.empty()) Exec(w.data, area);
  });
  if (stored) Committed(w, kDeleteSuccess, last, true);
}

void DeleteSecondLevelClaim(SingleClaimWindow& w) {
  if (w.claims.Count() == 0) return;
  if (w.funcs.Confirm(kDeleteQuestion) == 0) return;

  const bool last = w.claims.Count() == 1;
  const bool stored = Transact(w, kDeleteFailure, [&] {
    CheckAsLoaded(w, LoadedScope::kAllClaims);
    if (last) {
      // Pro_MzCheck '7' takes the bill with its claims and fee items and lowers the area fund as
      // the claim-by-claim delete does.
      const dx::TdxTreeListNode& bill = Focused(w.bills);
      Exec(w.data, workbench::TrailBillClaims("单笔删除", NamedCell(w.bills, bill, "BillCode"),
                                              NamedCell(w.bills, bill, "BillNo"), false, "b.FreeFee",
                                              "b.CheckRemark2"));
      Proc(w.data, BillCommandSql(kBillDelete, NamedCell(w.bills, bill, "BillCode"),
                                  NamedCell(w.bills, bill, "BillNo"), w.mzTcFlag));
      return;
    }
    const dx::TdxTreeListNode& row = Focused(w.claims);
    const std::string card = Code(w.claims, row, "CoopMedCode");
    const std::string org = Code(w.claims, row, "OrgCode");
    const std::string idNo = Bare(w.claims, row, "IDNo");
    const std::string diagNo = Bare(w.claims, row, "DiagNo");
    // The reimbursed amount goes back to the area fund that paid it, as every delete does.
    const std::string area = AreaFeeUpdate(w.mzTcFlag, NamedCell(w.claims, row, "AreaCode"),
                                           vcl::StrToFloat(NamedCell(w.claims, row, "FreeFee")));
    Exec(w.data, workbench::TrailClaims("单笔删除", "o_CbMzBxDj", ClaimWhere(org, card, idNo, diagNo),
                                        "b.FreeFee", "b.CheckRemark2"));
    // The claim leaves nothing behind: its fee items go in the same transaction.
    Exec(w.data, "delete from o_CbMzTcGrDjZb where orgcode='" + org + "' and coopmedcode='" + card +
                     "' and idNo =" + idNo + " and DiagNo=" + diagNo);
    Exec(w.data, "delete from o_cbmzbxdj where CoopMedCode='" + card + "' and IDNo=" + idNo +
                     " and OrgCode='" + org + "' and DiagNo=" + diagNo);
    Exec(w.data, HeaderAfterClaimDelete(w));
    if (!area.empty()) Exec(w.data, area);
  });
  if (stored) Committed(w, kDeleteSuccess, last, true);
}

void UploadClaim(SingleClaimWindow& w, int page) {
  if (w.claims.Count() == 0) return;
  if (w.funcs.Confirm(kUploadQuestion) == 0) return;

  const bool stored = Transact(w, kUploadFailure, [&] {
    CheckAsLoaded(w, LoadedScope::kFocusedClaim);
    const dx::TdxTreeListNode& row = Focused(w.claims);
    Exec(w.data, workbench::TrailClaims("单笔上传", "o_CbMzBxDj",
                                        ClaimWhere(Code(w.claims, row, "OrgCode"), Code(w.claims, row, "CoopMedCode"),
                                                   Decimal(w.claims, row, "IDNo"), Decimal(w.claims, row, "DiagNo")),
                                        "null", "null"));
    Exec(w.data, "update o_CbMzBxDj set If_Modified = '1' where CoopMedCode='" +
                     Code(w.claims, row, "CoopMedCode") + "' and IDNo=" + Decimal(w.claims, row, "IDNo") +
                     " and OrgCode='" + Code(w.claims, row, "OrgCode") +
                     "' and DiagNo=" + Decimal(w.claims, row, "DiagNo"));
    const dx::TdxTreeListNode& bill = Focused(w.bills);
    Exec(w.data, std::string(page == 1 ? "update o_cbmzzdb set If_Modified = '1' where BillCode='"
                                       : "update o_cbmzzdb set If_Modified = '1' where  BillCode='") +
                     Code(w.bills, bill, "BillCode") + "' and BillNo=" + Decimal(w.bills, bill, "BillNo") +
                     " ");
  });
  if (stored) Committed(w, kUploadSuccess, false, false);
}

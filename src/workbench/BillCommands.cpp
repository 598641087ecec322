#include "workbench/BillCommands.h"

#include "host/SqlLiteral.h"
#include "platform/vcl/SysUtils.h"
#include "workbench/AuditCommit.h"
#include "workbench/AuditTrail.h"

namespace {

constexpr const char* kReturnQuestion = "您确认要对这批记录进行退单操作吗？";
constexpr const char* kDeleteQuestion = "您确认删除这批记录吗？";

const std::string& FocusedCell(const dx::TdxTreeList& bills, const std::string& column) {
  const dx::TdxTreeListNode* bill = bills.FocusedNode();
  if (bill == nullptr) throw vcl::EInvalidOperation("no bill is focused in " + bills.Name());
  const dx::TdxTreeListColumn* found = bills.ColumnByName(column);
  if (found == nullptr) throw vcl::EListError("list " + bills.Name() + " has no column " + column);
  return bill->Values(found->Index());
}

bool HoldsBill(const dx::TdxTreeListNode* node, const dx::TdxTreeList& bills, const std::string& noColumn) {
  const dx::TdxTreeListColumn* column = bills.ColumnByName(noColumn);
  if (node == nullptr) return false;
  return column == nullptr || !node->Values(column->Index()).empty();  // no such column: the send reports it
}

/// The trail rows of a whole-bill command, written before the command changes the bill.
std::string BillTrail(const BillCommand& command, const std::string& billCode, const std::string& billNo) {
  if (&command == &kFirstLevelReturn)
    return workbench::TrailBillClaims("一级退单", billCode, billNo, false, "b.CheckOneFee", "b.CheckRemark1");
  if (&command == &kSecondLevelReturn)
    return workbench::TrailBillClaims("二级退单", billCode, billNo, false, "b.CheckFee", "b.CheckRemark2");
  if (&command == &kHistoryReturn)
    return workbench::TrailBillClaims("历史退单", billCode, billNo, true, "b.CheckFee", "b.CheckRemark2");
  if (&command == &kBillDelete)
    return workbench::TrailBillClaims("整批删除", billCode, billNo, false, "b.FreeFee", "null");
  return workbench::TrailBillHeader("整批上传", billCode, billNo);
}

void Send(const BillCommand& command, BillCommandWindow& w) {
  w.data.BeginTran();
  const std::string& billCode = FocusedCell(w.bills, w.codeColumn);
  const std::string& billNo = FocusedCell(w.bills, w.noColumn);
  // What the command does to the bill rests on the bill (and its claims) as the page loaded them.
  if (w.historyBill) {
    CheckHistoryBillAsLoaded(w.data, billCode, billNo);
  } else {
    CheckBillAsLoaded(w.data, w.guard, billCode, billNo, command.scope);
  }
  std::string trail = BillTrail(command, billCode, billNo);
  w.data.ExecSql(trail);
  std::string sql = BillCommandSql(command, billCode, billNo, w.mzTcFlag);
  if (command.isCall) {
    w.data.ExecProc(sql);
  } else {
    w.data.ExecSql(sql);
  }
  w.data.CommitTran();
}

}  // namespace

const BillCommand kFirstLevelReturn{kReturnQuestion, "Pro_MzCheck '4',",      ",",          true,
                                    false,           LoadedScope::kAllClaims, "退单成功！", "退单失败！"};
const BillCommand kSecondLevelReturn{kReturnQuestion, "Pro_MzCheck '5',",      ",",          true,
                                     false,           LoadedScope::kAllClaims, "退单成功！", "退单失败！"};
const BillCommand kBillDelete{kDeleteQuestion,         "Pro_MzCheck '7',", ",",         true, true,
                              LoadedScope::kAllClaims, "删除成功！",       "删除失败！"};
const BillCommand kBillUpload{"您确认要上传此批数据吗？",
                              "update o_cbmzzdb set If_Modified = '1' where BillCode=",
                              " and BillNo=",
                              false,
                              false,
                              LoadedScope::kBill,
                              "数据上传成功！",
                              "数据上传失败！"};
const BillCommand kHistoryReturn{kReturnQuestion, "Pro_MzTcCheck '6',", ",",          true,
                                 false,           LoadedScope::kBill,   "退单成功！", "退单失败！"};

std::string BillCommandSql(const BillCommand& command, const std::string& billCode, const std::string& billNo,
                           const std::string& mzTcFlag) {
  std::string sql =
      std::string(command.head) + host::QuotedStr(billCode) + command.separator + host::SqlInteger(billNo);
  if (command.namesAreaLevel) sql += "," + host::QuotedStr(mzTcFlag);
  return sql + " ";
}

void RunBillCommand(const BillCommand& command, BillCommandWindow& w) {
  if (w.guard.Count() == 0) return;
  // No bill focused (none, or an institution row): there is nothing to ask about; the question
  // would only lead to a failed call.
  if (!HoldsBill(w.bills.FocusedNode(), w.bills, w.noColumn)) return;
  if (w.funcs.Confirm(command.question) == 0) return;

  try {
    Send(command, w);
  } catch (const EBillChanged&) {
    RefuseChangedBill(w.data, w.funcs, w.afterRefusal);
    return;
  } catch (...) {
    // The procedure's refusal or any failure before the commit: nothing is stored. A rollback that
    // fails as well changes nothing about what the auditor must be told.
    try {
      w.data.RollbackTran();
    } catch (...) {
    }
    w.funcs.Alert(command.failureText);
    return;
  }

  // From here the bill is changed for good: a failing reload must not be reported as a failure.
  bool reloaded = true;
  try {
    if (w.reload) w.reload();
  } catch (...) {
    reloaded = false;
  }
  w.funcs.ShowHint(command.successText);
  if (!reloaded) w.funcs.Alert(kReloadFailedText);
}

/*
 * Stores the audit decisions of one claim list in a single host transaction, the same way for both
 * levels. RunAuditCommit first checks without touching the database that there is something to
 * send and that an auditor signs. SendCommit then compares the bill with what was loaded, fills a
 * temporary work table, writes the trail, lets the procedure apply the rows and brings the bill
 * header in line. Exceptions steer the outcome: up to CommitTran they end in a refusal or a
 * rollback, afterwards only in a warning that the lists are stale.
 */
#include "workbench/AuditCommit.h"

#include "host/SqlLiteral.h"
#include "platform/vcl/SysUtils.h"
#include "workbench/AuditTrail.h"
#include "workbench/ListCells.h"
#include "workbench/LoadedBillCheck.h"

// The initialisers are positional and mostly plain strings, so swapping two of them still
// compiles. The fee, remark and two auditor names must equal columns of the CREATE TABLE text,
// because WorkRowInsert builds its column list from them.
const AuditLevel kFirstLevelAudit{
    "DTLCheckOne",
    "TLstXzqh",
    "#O_CheckOne_Mz",
    "CREATE TABLE #O_CheckOne_Mz (OrgCode varchar(12),DiagNo int,CoopMedCode varchar(12),IDNo int,"
    "CheckOneFee numeric(8,2),CheckRemark1 varchar(60),CheckerCode1 varchar(12),CheckerName1 varchar(20))",
    "CheckOneFee",
    "CheckRemark1",
    "CheckerCode1",
    "CheckerName1",
    "Pro_MzTcCheck '1','','' ",
    "checkercode1",
    false,
    "CheckFee1",
    "3",
    false,
    "没有需要一级审核的单据",
    "请输入正确的一级审核人代码",
    "一级审核成功",
    "一级审核失败",
};

// Both flags are true here: a bill whose claims were audited earlier can be committed again
// without a change, which lets it still be finished.
const AuditLevel kSecondLevelAudit{
    "DTLCheckTwo",
    "DTLYljg",
    "#O_CheckTwo_Mz",
    "CREATE TABLE #O_CheckTwo_Mz (OrgCode varchar(12),DiagNo int,CoopMedCode varchar(12),IDNo int,"
    "CheckFee numeric(8,2),CheckRemark2 varchar(60),CheckerCode varchar(12),CheckerName varchar(20))",
    "CheckFee",
    "CheckRemark2",
    "CheckerCode",
    "CheckerName",
    "Pro_MzTcCheck '2','','' ",
    "CheckerCode",
    true,
    "CheckFee",
    "4",
    true,
    "没有需要二级审核的单据",
    "请输入正确的二级审核人代码",
    "二级审核成功",
    "二级审核失败",
};

namespace {

using workbench::NamedCell;

bool IsWithdrawal(const dx::TdxTreeList& claims, const dx::TdxTreeListNode& row) {
  return NamedCell(claims, row, "ChoiceOld") == "Y" && NamedCell(claims, row, "Choice") == "N";
}

/// A changed row sends a work row unless it is unticked and was not audited at load either: an
/// unticked claim is not passed, so there is nothing to write or to withdraw.
bool SendsWorkRow(const dx::TdxTreeList& claims, const dx::TdxTreeListNode& row) {
  if (NamedCell(claims, row, "Bj") != "1") return false;
  return NamedCell(claims, row, "Choice") != "N" || NamedCell(claims, row, "ChoiceOld") == "Y";
}

// Uses the same row test as the send loop, so a first-level commit that passes has at least one
// row to insert. At the second level one claim audited at load is enough, and the work table may
// then stay empty.
bool HasRowsToCommit(const AuditLevel& level, const dx::TdxTreeList& claims) {
  for (int i = 0; i < claims.Count(); ++i) {
    const dx::TdxTreeListNode& row = *claims.Items(i);
    if (SendsWorkRow(claims, row)) return true;
    if (level.storedAuditStarts && NamedCell(claims, row, "ChoiceOld") == "Y") return true;
  }
  return false;
}

// Taking the text by value gives ExecSql a modifiable string of its own, so callers can pass
// literals and temporaries.
void Exec(host::DataCtl& data, std::string sql) { data.ExecSql(sql); }

/// The statements between BeginTran and CommitTran; returns whether the bill was completed.
bool SendCommit(const AuditLevel& level, AuditCommitWindow& w) {
  host::DataCtl& data = w.data;
  data.BeginTran();
  const dx::TdxTreeListNode* bill = w.bills.FocusedNode();
  // The transaction is already open, so a missing bill takes the same rollback and failure text as
  // a failed statement.
  if (bill == nullptr) throw vcl::EInvalidOperation("no bill is focused in " + w.bills.Name());
  const std::string& billCodeCell = NamedCell(w.bills, *bill, "BillCode");
  const std::string& billNoCell = NamedCell(w.bills, *bill, "BillNo");
  // What the commit writes and decides rests on every claim of the bill as the list loaded it.
  CheckBillAsLoaded(data, w.claims, billCodeCell, billNoCell, LoadedScope::kAllClaims);
  // The # makes it a SQL Server temporary table, visible only to the connection that created it;
  // the statements below must run on that same connection.
  Exec(data, level.createTable);
  for (int i = 0; i < w.claims.Count(); ++i) {
    const dx::TdxTreeListNode& row = *w.claims.Items(i);
    if (!SendsWorkRow(w.claims, row)) continue;
    Exec(data, WorkRowInsert(level, w.claims, row, w.auditorCode.Text(), w.auditorName.Text()));
  }
  // Must stand between the inserts and the procedure call: it needs the filled work table and the
  // claims' old amounts, which the procedure is about to replace.
  Exec(data, workbench::TrailCommit(level));
  std::string apply = level.applyCall;
  data.ExecProc(apply);
  // A temporary table outlives the commit on an open connection, so without the drop the next
  // CREATE TABLE would fail.
  Exec(data, std::string("DROP TABLE ") + level.workTable + " ");

  const std::string billCode = host::QuotedStr(billCodeCell);
  const std::string billNo = host::SqlInteger(billNoCell);
  const std::string billKey = "where  BillCode=" + billCode + " and BillNo=" + billNo + " ";

  // Counts on the procedure having run: it looks for claims of the bill still without an auditor
  // of this level. With three claims and two audited, one row comes back and the bill is not
  // complete.
  std::string pending = std::string("select coopmedcode from o_CbMzBxDj where ") + level.auditorTest +
                        " is null  and BillCode=" + billCode + " and BillNo=" + billNo + " ";
  w.pendingClaims.SetData(data.OpenSql(pending));
  const bool complete = w.pendingClaims.RecordCount() == 0;

  const std::string update = std::string("\tupdate o_CbMzZdb set ") + level.headerFee + "=";
  if (!complete) {
    // An incomplete bill gets its header amount set to 0 and status 2 at the first level; at the
    // second level the header stays untouched.
    if (!level.finishesBill) Exec(data, update + "0,CheckStatus='2' " + billKey);
  } else {
    // The header's amount is what the stored claims add up to, not the sum the screen showed.
    Exec(data, update + "(select sum(isnull(" + level.feeField +
                   ",0)) from o_CbMzBxDj where BillCode=" + billCode + " and BillNo=" + billNo +
                   "),CheckStatus='" + level.doneStatus + "' " + billKey);
    // Runs inside the same transaction, so a failure here also undoes the audit rows, the trail
    // and the header.
    if (level.finishesBill) {
      std::string finish = "Pro_MzTcCheck '3'," + billCode + "," + billNo + " ";
      data.ExecProc(finish);
    }
  }
  data.CommitTran();
  // The first level reports false even for a complete bill, since only the second level finishes
  // one.
  return complete && level.finishesBill;
}

}  // namespace

bool AuditorAccepted(const vcl::TEdit& code, const vcl::TEdit& name, const std::string& userId,
                     const std::string& userName) {
  if (code.Text().empty() || name.Text().empty()) return false;
  // EdtViserCodeChange resets the Tag when the code is edited, so a code typed over a confirmed
  // one falls through to the comparison with the logged-in user.
  if (code.Tag() == 1) return true;
  return code.Text() == userId && name.Text() == userName;
}

std::string WorkRowInsert(const AuditLevel& level, const dx::TdxTreeList& claims,
                          const dx::TdxTreeListNode& row, const std::string& auditorCode,
                          const std::string& auditorName) {
  std::string sql = std::string("insert into ") + level.workTable + " (OrgCode,DiagNo,CoopMedCode,IDNo," +
                    level.feeField + "," + level.remarkField + "," + level.coderField + "," +
                    level.coderNameField + ") values(" + host::QuotedStr(NamedCell(claims, row, "OrgCode")) +
                    "," + host::SqlInteger(NamedCell(claims, row, "DiagNo")) + "," +
                    host::QuotedStr(NamedCell(claims, row, "CoopMedCode")) + "," +
                    host::SqlInteger(NamedCell(claims, row, "IDNo")) + ",";
  // The null auditor code is the mark of a withdrawal; TrailCommit reads it to choose the action
  // text.
  if (IsWithdrawal(claims, row)) return sql + "0,null,null,null) ";
  // An empty or non-numeric amount cell is sent as 0 and does not stop the commit.
  const double amount = vcl::StrToFloatDef(NamedCell(claims, row, level.feeField), 0);
  return sql + vcl::FloatToStr(amount) + "," +
         host::QuotedStr(vcl::Trim(NamedCell(claims, row, level.remarkField))) + "," +
         host::QuotedStr(auditorCode) + "," + host::QuotedStr(auditorName) + ")";
}

void RunAuditCommit(const AuditLevel& level, AuditCommitWindow& w) {
  // An empty list returns silently; the message below is for a list that has claims but none to
  // send.
  if (w.claims.Count() == 0) return;
  if (!HasRowsToCommit(level, w.claims)) {
    w.funcs.Alert(level.nothingText);
    return;
  }
  if (!AuditorAccepted(w.auditorCode, w.auditorName, w.userId, w.userName)) {
    w.funcs.Alert(level.auditorText);
    // VCL raises an exception when focus is set on a control that cannot take it, hence the test.
    if (w.auditorCode.Enabled() && w.auditorCode.CanFocus()) w.auditorCode.SetFocus();
    return;
  }

  bool billCompleted = false;
  try {
    billCompleted = SendCommit(level, w);
  } catch (const EBillChanged&) {
    // This handler must precede the catch-all, which would otherwise show the general failure text
    // for a bill changed by someone else.
    RefuseChangedBill(w.data, w.funcs, w.afterRefusal);
    return;
  } catch (...) {
    // Nothing is stored: undo the transaction (the work table goes with it) and say so. A rollback
    // that fails as well changes nothing about what the auditor must be told.
    try {
      w.data.RollbackTran();
    } catch (...) {
    }
    w.funcs.Alert(level.failureText);
    return;
  }

  // From here the data is stored: a failing reload must not be reported as a failed audit.
  try {
    w.funcs.ShowHint(level.successText);
    // An empty std::function throws when called, and that would show the reload warning for no
    // reason.
    if (w.afterCommit) w.afterCommit(billCompleted);
  } catch (...) {
    w.funcs.Alert(kReloadFailedText);
  }
}

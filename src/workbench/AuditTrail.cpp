/*
 * Builds the INSERT statements of the audit trail as text and runs none of them; the caller
 * executes the text inside its own transaction. Each statement is an insert from a select, so the
 * number of matching database rows decides how many trail rows appear, possibly none. Head
 * supplies the first four values, and each builder must add the other eleven in the order of the
 * column list.
 */
#include "workbench/AuditTrail.h"

#include "host/SqlLiteral.h"
#include "workbench/ModuleParams.h"

namespace workbench {
namespace {

// Values match these fifteen columns by position only. A new column needs a value in Head or in
// each select list that follows it.
constexpr const char* kColumns =
    "insert into l_AuditTrail (LogTime,UserCode,UserName,Action,BillCode,BillNo,OrgCode,CoopMedCode,IDNo,"
    "DiagNo,FeeNo,OldFee,NewFee,OldRemark,NewRemark) select getdate(),";

/// getdate(), the logged-in user and the action: the head of every trail row's select list.
std::string Head(const std::string& action) {
  // Records who is logged in, which can differ from the auditor named in the boxes. The action is
  // inserted as an SQL expression, so a plain text must arrive already quoted.
  const TModuleParams& params = ModuleParams();
  return kColumns + host::QuotedStr(params.UserId) + "," + host::QuotedStr(params.UserName) + "," + action;
}

// Fills six columns and ends with a comma; the claim table must carry the alias b in the statement
// using it.
constexpr const char* kClaimKey = "b.BillCode,b.BillNo,b.OrgCode,b.CoopMedCode,b.IDNo,b.DiagNo,";

}  // namespace

std::string TrailCommit(const AuditLevel& level) {
  // Converting to std::string compares the text, not the pointers. Renaming the first level's work
  // table without changing this literal would label its rows as second level.
  const bool first = std::string(level.workTable) == "#O_CheckOne_Mz";
  // The case is decided per row, so one statement can log audits and withdrawals together.
  const std::string action = std::string("(case when w.") + level.coderField + " is null then '" +
                             (first ? "一级撤销" : "二级撤销") + "' else '" +
                             (first ? "一级审核" : "二级审核") + "' end)";
  // Old values come from the stored claim b, new ones from the work row w. The work table holds no
  // bill key, so the four claim columns make the join and b supplies the bill.
  return Head(action) + "," + kClaimKey + "null,b." + level.feeField + ",w." + level.feeField + ",b." +
         level.remarkField + ",w." + level.remarkField + " from " + level.workTable +
         " w, o_CbMzBxDj b where b.OrgCode=w.OrgCode and b.CoopMedCode=w.CoopMedCode and b.IDNo=w.IDNo and "
         "b.DiagNo=w.DiagNo";
}

std::string TrailClaims(const std::string& action, const std::string& claims, const std::string& where,
                        const std::string& oldFee, const std::string& oldRemark) {
  // Table name, condition and old-value columns go in unquoted, so they must be SQL text and not
  // raw input.
  return Head(host::QuotedStr(action)) + "," + kClaimKey + "null," + oldFee + ",null," + oldRemark +
         ",null from " + claims + " b where " + where;
}

std::string TrailBillClaims(const std::string& action, const std::string& billCode, const std::string& billNo,
                            bool history, const std::string& oldFee, const std::string& oldRemark) {
  return TrailClaims(action, history ? "s_CbMzbxdj" : "o_CbMzBxDj",
                     "b.BillCode=" + host::QuotedStr(billCode) + " and b.BillNo=" + host::SqlInteger(billNo),
                     oldFee, oldRemark);
}

std::string TrailBillHeader(const std::string& action, const std::string& billCode,
                            const std::string& billNo) {
  // No claim is involved: after the bill key, nine nulls fill the remaining columns.
  return Head(host::QuotedStr(action)) +
         ",z.BillCode,z.BillNo,null,null,null,null,null,null,null,null,null from o_CbMzZdb z where "
         "z.BillCode=" +
         host::QuotedStr(billCode) + " and z.BillNo=" + host::SqlInteger(billNo);
}

std::string TrailDeduction(int level, const std::string& orgCode, const std::string& coopMedCode,
                           const std::string& idNo, const std::string& diagNo, const std::string& feeNo,
                           const std::string& amount) {
  const std::string column = level == 0 ? "a.KnockOffFee1" : "a.KnockOffFee";
  // The join to the claim supplies the bill key. A null deduction counts as 0: stored null with
  // amount 0 writes no row, while stored 5 with amount 7.50 writes one from 5 to 7.50. This must
  // run before the deduction is updated, or old and new would already be equal.
  return Head(level == 0 ? "'一级剔除'" : "'二级剔除'") +
         ",b.BillCode,b.BillNo,a.OrgCode,a.CoopMedCode,a.IDNo,a.DiagNo,a.FeeNo," + column + "," + amount +
         ",null,null from o_CbMzTcGrDjZb a, o_CbMzBxDj b where a.OrgCode=b.OrgCode and "
         "a.CoopMedCode=b.CoopMedCode and a.IDNo=b.IDNo and a.DiagNo=b.DiagNo and a.OrgCode=" +
         orgCode + " and a.CoopMedCode=" + coopMedCode + " and a.IDNo=" + idNo + " and a.DiagNo=" + diagNo +
         " and a.FeeNo=" + feeNo + " and isnull(" + column + ",0)<>" + amount;
}

}  // namespace workbench

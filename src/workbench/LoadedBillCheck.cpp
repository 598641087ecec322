/*
 * Compares a bill in the database with what a list loaded, so that a command does not overwrite
 * another auditor's work. CheckBillAsLoaded locks the bill header, reads the stored claims with
 * their audit fields, and matches them by key against the list rows; CheckHistoryBillAsLoaded
 * looks at the header's state alone. A difference is raised as EBillChanged through Changed, and
 * RefuseChangedBill is the matching cleanup. The lock has to precede the read within the caller's
 * transaction, or another command could write between the two.
 */
#include "workbench/LoadedBillCheck.h"

#include <unordered_map>
#include <vector>

#include "host/SqlLiteral.h"
#include "workbench/ListCells.h"

namespace {

using workbench::NamedColumn;

/// The audit cells of a claim list that any change of a claim's audit moves: the level's auditor
/// and time (written by every commit), and what the other level decided. The amount and remark
/// cells are left out: the auditor edits them in the list.
std::vector<std::string> StampFields(const dx::TdxTreeList& claims) {
  // Each name must exist as a column <list>_<field>, or NamedColumn raises. The same vector drives
  // the select and the list stamp, so both sides hold the fields in one order.
  if (claims.Name() == "DTLCheckOne") return {"CheckerCode1", "CheckerName1", "CheckDate1", "CheckerCode"};
  if (claims.Name() == "DTLCheckTwo") return {"CheckerCode", "CheckerName", "CheckDate2", "CheckOneFee"};
  throw vcl::EInvalidOperation("no audit cells are known for the list " + claims.Name());
}

/// The select expression of a field as the claim queries give it.
std::string Selected(const std::string& field) {
  // A NULL fee is read as 0 here; read as empty text, it would differ from a list cell showing 0
  // and count as a change.
  return field == "CheckOneFee" ? "isnull(a.CheckOneFee,0) as CheckOneFee" : "a." + field;
}

std::string ClaimKey(const std::string& org, const std::string& card, const std::string& idNo,
                     const std::string& diagNo) {
  // The separator keeps the parts distinct: without it, \"12\" + \"3\" and \"1\" + \"23\" would
  // give the same key.
  return org + '\x1f' + card + '\x1f' + idNo + '\x1f' + diagNo;
}

/// Where a claim list keeps a claim's key and audit cells, looked up once for all its rows.
struct ClaimColumns {
  ClaimColumns(const dx::TdxTreeList& claims, const std::vector<std::string>& fields)
      : org(NamedColumn(claims, "OrgCode")),
        card(NamedColumn(claims, "CoopMedCode")),
        idNo(NamedColumn(claims, "IDNo")),
        diagNo(NamedColumn(claims, "DiagNo")) {
    // The order follows fields, because stamps are compared position by position.
    for (const std::string& field : fields) stamp.push_back(NamedColumn(claims, field));
  }
  std::string Key(const dx::TdxTreeListNode& row) const {
    return ClaimKey(row.Values(org), row.Values(card), row.Values(idNo), row.Values(diagNo));
  }
  std::vector<std::string> Stamp(const dx::TdxTreeListNode& row) const {
    std::vector<std::string> cells;
    for (int column : stamp) cells.push_back(row.Values(column));
    return cells;
  }
  int org, card, idNo, diagNo;
  std::vector<int> stamp;
};

void Lock(host::DataCtl& data, const std::string& header, const std::string& billWhere) {
  // The number of rows touched is not examined; the two bill checks notice a missing bill in the
  // select that follows.
  std::string sql = "update " + header + " set CheckStatus=CheckStatus where " + billWhere;
  data.ExecSql(sql);
}

// The auditor's message is fixed, and why is kept apart for Reason(). Being noreturn, it lets
// callers use an iterator or a row right after the test that guards it.
[[noreturn]] void Changed(const std::string& why) { throw EBillChanged(kBillChangedText, why); }

}  // namespace

void CheckBillAsLoaded(host::DataCtl& data, const dx::TdxTreeList& claims, const std::string& billCode,
                       const std::string& billNo, LoadedScope scope) {
  const std::string code = host::QuotedStr(billCode), no = host::SqlInteger(billNo);
  Lock(data, "o_CbMzZdb", "BillCode=" + code + " and BillNo=" + no);

  const std::vector<std::string> fields = StampFields(claims);
  std::string sql = "select a.OrgCode,a.CoopMedCode,a.IDNo,a.DiagNo";
  for (const std::string& field : fields) sql += "," + Selected(field);
  sql +=
      ",b.CheckStatus from o_CbMzBxDj a,o_CbMzZdb b where a.BillCode=b.BillCode and a.BillNo=b.BillNo and "
      "b.BillCode=" +
      code + " and b.BillNo=" + no;
  const vcl::DataPacket stored = data.OpenSql(sql);

  std::unordered_map<std::string, std::vector<std::string>> storedClaims;
  for (const auto& row : stored.rows) {
    const std::string state = row.back().Text();
    if (state != "2" && state != "3") Changed("the bill is in state '" + state + "'");
    std::vector<std::string> stamp;
    // Cells 0 to 3 are the key and the last is CheckStatus, so the stamp lies between: with four
    // audit fields a row has nine cells and i runs from 4 to 7.
    for (std::size_t i = 4; i + 1 < row.size(); ++i) stamp.push_back(row[i].Text());
    storedClaims[ClaimKey(row[0].Text(), row[1].Text(), row[2].Text(), row[3].Text())] = std::move(stamp);
  }
  // The join gives no rows when the header is gone or has no claims left, and the state test in
  // the loop then never ran.
  if (storedClaims.empty()) Changed("the bill is no longer pending");
  if (scope == LoadedScope::kBill) return;

  const ClaimColumns columns(claims, fields);
  auto compare = [&](const dx::TdxTreeListNode& row) {
    auto it = storedClaims.find(columns.Key(row));
    if (it == storedClaims.end()) Changed("a claim of the list is gone");
    if (it->second != columns.Stamp(row)) Changed("the audit of a claim was changed");
  };
  if (scope == LoadedScope::kFocusedClaim) {
    const dx::TdxTreeListNode* focused = claims.FocusedNode();
    // A missing focus is a misuse by the command, not a change by another user, so it raises a
    // different exception.
    if (focused == nullptr) throw vcl::EInvalidOperation("no claim is focused in " + claims.Name());
    compare(*focused);
    return;
  }
  // The loop below only proves that each list row is stored. With 4 stored claims and 3 rows it
  // would pass, so the counts are compared first.
  if (static_cast<int>(storedClaims.size()) != claims.Count())
    Changed("the bill's claims were added or removed");
  for (int i = 0; i < claims.Count(); ++i) compare(*claims.Items(i));
}

void CheckHistoryBillAsLoaded(host::DataCtl& data, const std::string& billCode, const std::string& billNo) {
  const std::string bill =
      "BillCode=" + host::QuotedStr(billCode) + " and BillNo=" + host::SqlInteger(billNo);
  Lock(data, "s_cbmzzdb", bill);
  std::string sql = "select CheckStatus from s_cbmzzdb where " + bill;
  const vcl::DataPacket stored = data.OpenSql(sql);
  // The empty test must come first, since front() on an empty row set is undefined.
  if (stored.rows.empty() || stored.rows.front().front().Text() != "4") Changed("the bill left the history");
}

void LockBillOfClaim(host::DataCtl& data, const std::string& orgCode, const std::string& coopMedCode,
                     const std::string& idNo, const std::string& diagNo) {
  // The header is found through its claim, as the caller knows only the claim's key. Nothing is
  // compared here; that is left to the caller.
  Lock(data, "o_CbMzZdb",
       "exists (select 1 from o_CbMzBxDj c where c.BillCode=o_CbMzZdb.BillCode and c.BillNo=o_CbMzZdb.BillNo "
       "and "
       "c.OrgCode=" +
           host::QuotedStr(orgCode) + " and c.CoopMedCode=" + host::QuotedStr(coopMedCode) +
           " and c.IDNo=" + host::SqlInteger(idNo) + " and c.DiagNo=" + host::SqlInteger(diagNo) + ")");
}

void RefuseChangedBill(host::DataCtl& data, host::FuncStorage& funcs, const std::function<void()>& reload) {
  try {
    // Rolling back first ends the transaction before the auditor is told and before the reload
    // reads the lists again.
    data.RollbackTran();
  } catch (...) {
  }
  funcs.Alert(kBillChangedText);
  try {
    if (reload) reload();
  } catch (...) {
  }
}

// Pro_MzTcCheck: '1' and '2' apply the audit work tables to the claims, '3' finishes a completed
// bill, '6' returns a bill from the history.
#include <string>

#include "database/procedures/BillMoves.h"
#include "database/procedures/ProcedureSupport.h"
#include "database/schema/Schema.h"
#include "host/SqlLiteral.h"
#include "platform/vcl/SysUtils.h"

namespace db::procedures {

namespace {

const std::string kName = "Pro_MzTcCheck";

/// The columns of one audit level: its work table and the claim columns the work table fills.
struct Level {
  const char* action;
  const char* workTable;
  const char* fee;
  const char* remark;
  const char* checkerCode;
  const char* checkerName;
  const char* date;
};
constexpr Level kFirst = {"1", "#O_CheckOne_Mz", "CheckOneFee", "CheckRemark1", "CheckerCode1", "CheckerName1",
                          "CheckDate1"};
constexpr Level kSecond = {"2", "#O_CheckTwo_Mz", "CheckFee", "CheckRemark2", "CheckerCode", "CheckerName",
                           "CheckDate2"};

/// No auditor code: NULL or nothing but blanks, as BlankSql decides in SQL.
bool Blank(const vcl::Variant& v) { return v.IsNull() || v.Text().find_first_not_of(' ') == std::string::npos; }
std::string BlankSql(const std::string& column) { return "(" + column + " is null or rtrim(" + column + ")='')"; }

std::string Refusal(const Level& level) { return kName + " '" + level.action + "'"; }

/// The work rows in the order written: key, fee, remark, auditor code and name.
vcl::DataPacket WorkRows(Session& session, const Level& level) {
  return session.Query(std::string("select OrgCode,DiagNo,CoopMedCode,IDNo,") + level.fee + "," + level.remark + "," +
                       level.checkerCode + "," + level.checkerName + " from " + level.workTable);
}

ClaimKey KeyOf(const Level& level, const std::vector<vcl::Variant>& row) {
  if (row[0].IsNull() || row[1].IsNull() || row[2].IsNull() || row[3].IsNull()) {
    Refuse(Refusal(level), "a work row without its full claim key");
  }
  return ClaimKey{row[0].Text(), row[2].Text(), row[3].AsInteger(), row[1].AsInteger()};
}

/// Refuses the work row when its claim may not take it: not pending, its bill in no audit state,
/// past the second level (first level), or an audit without the first level (second level).
void CheckRow(Session& session, const Level& level, const std::vector<vcl::Variant>& row) {
  const std::string refuse = Refusal(level);
  const ClaimKey key = KeyOf(level, row);
  const auto claim = session.Query(
      "select b.CheckStatus,a.CheckerCode1,a.CheckerCode,a.BillCode,a.BillNo from o_CbMzBxDj a,o_CbMzZdb b "
      "where a.BillCode=b.BillCode and a.BillNo=b.BillNo and " + key.Where("a."));
  if (claim.rows.empty()) Refuse(refuse, "no pending " + key.Describe());
  const auto& c = claim.rows.front();
  const std::string state = c[0].Text();
  if (state != kBillFirstLevel && state != kBillSecondLevel) {
    Refuse(refuse, "the " + key.Describe() + " belongs to bill " + c[3].Text() + "/" + c[4].Text() +
                       " in state '" + state + "', which allows no audit");
  }
  const bool withdrawal = Blank(row[6]);
  if (&level == &kFirst && !Blank(c[2])) {
    Refuse(refuse, "the " + key.Describe() + " has passed the second-level audit already");
  }
  if (&level == &kSecond && !withdrawal && Blank(c[1])) {
    Refuse(refuse, "the " + key.Describe() + " has not passed the first-level audit");
  }
}

/// Writes one work row into its claim: an audit row sets the level's five fields, a withdrawal
/// row (no auditor code) clears them.
void ApplyRow(Session& session, const Level& level, const std::vector<vcl::Variant>& row) {
  const ClaimKey key = KeyOf(level, row);
  std::string set;
  if (Blank(row[6])) {
    set = std::string(level.checkerCode) + "=null," + level.checkerName + "=null," + level.fee + "=null," +
          level.remark + "=null," + level.date + "=null";
  } else {
    set = std::string(level.checkerCode) + "=" + Literal(row[6]) + "," + level.checkerName + "=" + Literal(row[7]) +
          "," + level.fee + "=" + Literal(row[4]) + "," + level.remark + "=" + Literal(row[5]) + "," + level.date +
          "=getdate()";
  }
  session.Execute("update o_CbMzBxDj set " + set + " where " + key.Where());
}

/// One UPDATE ... FROM of every work row whose claim may take it (what CheckRow accepts). With
/// withdrawal rows among them, "case" gives an audit row its values and a withdrawal row NULLs
/// ("rtrim(code)<>''" is not true for a blank code).
std::string ApplySql(const Level& level, bool withdrawals) {
  const std::string code = std::string("w.") + level.checkerCode;
  auto value = [&](const char* column, const std::string& audit) {
    return std::string(column) + "=" + (withdrawals ? "case when rtrim(" + code + ")<>'' then " + audit + " end" : audit);
  };
  std::string sql = std::string("update o_CbMzBxDj set ") + value(level.checkerCode, code) + "," +
                    value(level.checkerName, std::string("w.") + level.checkerName) + "," +
                    value(level.fee, std::string("w.") + level.fee) + "," +
                    value(level.remark, std::string("w.") + level.remark) + "," + value(level.date, "getdate()") +
                    " from " + level.workTable +
                    " w,o_CbMzZdb b where o_CbMzBxDj.OrgCode=w.OrgCode and o_CbMzBxDj.CoopMedCode=w.CoopMedCode and "
                    "o_CbMzBxDj.IDNo=w.IDNo and o_CbMzBxDj.DiagNo=w.DiagNo and b.BillCode=o_CbMzBxDj.BillCode and "
                    "b.BillNo=o_CbMzBxDj.BillNo and b.CheckStatus in ('" + std::string(kBillFirstLevel) + "','" +
                    std::string(kBillSecondLevel) + "') and ";
  if (&level == &kFirst) return sql + BlankSql("o_CbMzBxDj.CheckerCode");
  if (!withdrawals) return sql + "not " + BlankSql("o_CbMzBxDj.CheckerCode1");
  return sql + "(" + BlankSql(code) + " or not " + BlankSql("o_CbMzBxDj.CheckerCode1") + ")";
}

void ApplyWorkTable(Session& session, const Level& level) {
  if (!session.GetCatalog().FindTable(level.workTable)) {
    Refuse(Refusal(level), std::string("the work table ") + level.workTable + " does not exist");
  }
  const auto counts = session.Query(std::string("select count(*),sum(case when ") + BlankSql(level.checkerCode) +
                                    " then 1 else 0 end) from " + level.workTable);
  const std::int64_t rows = counts.rows.front()[0].AsInteger();
  const bool withdrawals = rows > 0 && counts.rows.front()[1].AsInteger() > 0;
  if (session.Execute(ApplySql(level, withdrawals)) == rows) return;  // each row wrote its own claim
  // A row was left out, or two rows wrote one claim. The rows are checked one by one in the order
  // written, so that a refusal names the first of them (the procedure's savepoint undoes the
  // update); without a refusal they are written again one by one, so that the last row of a claim wins.
  const auto work = WorkRows(session, level);
  for (const auto& row : work.rows) CheckRow(session, level, row);
  for (const auto& row : work.rows) ApplyRow(session, level, row);
}

void FinishBill(Session& session, const ProcedureCall& call) {
  const std::string refuse = kName + " '3'";
  const BillKey bill = BillArgument(call, refuse);
  LockBill(session, "o_CbMzZdb", bill);
  const auto state = BillState(session, "o_CbMzZdb", bill);
  if (!state) Refuse(refuse, "no pending " + bill.Describe());
  if (*state != kBillCompleted) {
    Refuse(refuse, "the " + bill.Describe() + " is in state '" + *state + "'; only a bill in state '4' is finished");
  }
  const auto open = Count(session, "select count(*) from o_CbMzBxDj where CheckerCode is null and " + bill.Where());
  if (open > 0) Refuse(refuse, std::to_string(open) + " claims of the " + bill.Describe() + " lack a second-level auditor");
  if (BillState(session, "s_cbmzzdb", bill)) Refuse(refuse, "the " + bill.Describe() + " is in the history already");
  MoveBill(session, bill, TableSet::kPending, TableSet::kHistory);
}

void ReturnHistoryBill(Session& session, const ProcedureCall& call) {
  const std::string refuse = kName + " '6'";
  const BillKey bill = BillArgument(call, refuse);
  LockBill(session, "s_cbmzzdb", bill);
  const auto state = BillState(session, "s_cbmzzdb", bill);
  if (!state) Refuse(refuse, "no audited " + bill.Describe() + " in the history");
  if (*state != kBillCompleted) Refuse(refuse, "the " + bill.Describe() + " is in state '" + *state + "'");
  if (BillState(session, "o_CbMzZdb", bill)) {
    Refuse(refuse, "a pending bill with the key of the " + bill.Describe() + " exists");
  }
  MoveBill(session, bill, TableSet::kHistory, TableSet::kPending);
  UndoAudit(session, bill, TableSet::kPending, kBillReturned);
}

std::optional<double> MzTcCheck(Session& session, const ProcedureCall& call) {
  const auto action = ArgumentText(call, 0, {});
  if (!action) Refuse(kName, "the action code is missing");
  if (*action == "1") {
    ApplyWorkTable(session, kFirst);
  } else if (*action == "2") {
    ApplyWorkTable(session, kSecond);
  } else if (*action == "3") {
    FinishBill(session, call);
  } else if (*action == "6") {
    ReturnHistoryBill(session, call);
  } else {
    Refuse(kName, "unknown action '" + *action + "'");
  }
  return std::nullopt;
}

}  // namespace

Procedure MzTcCheckProcedure() { return MzTcCheck; }

}  // namespace db::procedures

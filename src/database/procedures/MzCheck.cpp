// Pro_MzCheck: '4' and '5' return a pending bill to its institution, '7' deletes a pending bill.
#include <string>

#include "database/procedures/BillMoves.h"
#include "database/procedures/ProcedureSupport.h"
#include "database/schema/Schema.h"

namespace db::procedures {

namespace {

const std::string kName = "Pro_MzCheck";

std::string RequirePending(Session& session, const BillKey& bill, const std::string& refuse) {
  LockBill(session, "o_CbMzZdb", bill);
  const auto state = BillState(session, "o_CbMzZdb", bill);
  if (!state) Refuse(refuse, "no pending " + bill.Describe());
  return *state;
}

void ReturnBill(Session& session, const ProcedureCall& call, bool fromFirstLevel) {
  const std::string refuse = kName + (fromFirstLevel ? " '4'" : " '5'");
  const BillKey bill = BillArgument(call, refuse);
  const std::string state = RequirePending(session, bill, refuse);
  if (state != kBillFirstLevel && state != kBillSecondLevel) {
    Refuse(refuse, "the " + bill.Describe() + " is in state '" + state + "', which cannot be returned");
  }
  if (fromFirstLevel) {
    // A first-level return must not undo what the second level decided.
    const auto passed =
        Count(session, "select count(*) from o_CbMzBxDj where CheckerCode is not null and " + bill.Where());
    if (passed > 0) {
      Refuse(refuse, std::to_string(passed) + " claims of the " + bill.Describe() +
                         " have passed the second-level audit; return it from the second level");
    }
  }
  UndoAudit(session, bill, TableSet::kPending, kBillReturned);
}

/// The length of the area code at the level MzTcFlag names ("1" county ... "4" village group), or
/// 0 when it names none.
int AreaCodeLength(const std::optional<std::string>& mzTcFlag) {
  if (!mzTcFlag) return 0;
  if (*mzTcFlag == "1") return 6;
  if (*mzTcFlag == "2") return 8;
  if (*mzTcFlag == "3") return 10;
  if (*mzTcFlag == "4") return 12;
  return 0;
}

void DeletePendingBill(Session& session, const ProcedureCall& call) {
  const std::string refuse = kName + " '7'";
  const BillKey bill = BillArgument(call, refuse);
  const std::string state = RequirePending(session, bill, refuse);
  if (state == kBillCompleted)
    Refuse(refuse, "the " + bill.Describe() + " is completed and cannot be deleted");
  // Each claim's reimbursed amount leaves the outpatient fund of its area at the caller's level, as
  // the claim-by-claim deletes of both pages do; household accounts are not touched.
  if (const int length = AreaCodeLength(ArgumentText(call, 3, {})); length > 0) {
    const std::string area = "substring(c.AreaCode,1," + std::to_string(length) + ")";
    session.Execute(
        "update p_XzQh set MzTcCheckFee=isnull(MzTcCheckFee,0)-(select sum(isnull(c.FreeFee,0)) from "
        "o_CbMzBxDj c where " +
        bill.Where("c.") + " and " + area +
        "=p_XzQh.AreaCode) where AreaCode "
        "in (select " +
        area + " from o_CbMzBxDj c where " + bill.Where("c.") + ")");
  }
  DeleteBill(session, bill, TableSet::kPending);
}

std::optional<double> MzCheck(Session& session, const ProcedureCall& call) {
  const auto action = ArgumentText(call, 0, {});
  if (!action) Refuse(kName, "the action code is missing");
  if (*action == "4") {
    ReturnBill(session, call, true);
  } else if (*action == "5") {
    ReturnBill(session, call, false);
  } else if (*action == "7") {
    DeletePendingBill(session, call);
  } else {
    Refuse(kName, "unknown action '" + *action + "'");
  }
  return std::nullopt;
}

}  // namespace

Procedure MzCheckProcedure() { return MzCheck; }

}  // namespace db::procedures

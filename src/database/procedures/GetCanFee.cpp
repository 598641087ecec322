// Pro_MzTc_GetCanFee: the claim's audited amount for a level, recalculated from its fee items.
#include <algorithm>
#include <string>

#include "database/procedures/ProcedureSupport.h"
#include "database/tsql/Runtime.h"
#include "platform/vcl/SysUtils.h"

namespace db::procedures {

namespace {

const std::string kName = "Pro_MzTc_GetCanFee";

std::string RequiredText(const ProcedureCall& call, std::string_view name) {
  auto text = ArgumentText(call, 99, name);
  if (!text) Refuse(kName, "the argument @" + std::string(name) + " is missing");
  return *text;
}

std::optional<double> GetCanFee(Session& session, const ProcedureCall& call) {
  ClaimKey key;
  key.orgCode = RequiredText(call, "OrgCode");
  key.coopMedCode = RequiredText(call, "CoopMedCode");
  key.idNo = IntegerArgument(call, 99, "IDNo", kName);
  key.diagNo = IntegerArgument(call, 99, "DiagNo", kName);
  const std::int64_t type = IntegerArgument(call, 99, "Type", kName);
  if (type != 2 && type != 3) Refuse(kName, "@Type must be 2 (first level) or 3 (second level)");
  const std::string freeFeeText = RequiredText(call, "FreeFeeOld");
  double freeFee = 0;
  try {
    freeFee = vcl::StrToFloat(freeFeeText);
  } catch (const vcl::EConvertError&) {
    Refuse(kName, "@FreeFeeOld '" + freeFeeText + "' is not a number");
  }
  if (Count(session, "select count(*) from o_CbMzBxDj where " + key.Where()) == 0) {
    Refuse(kName, "no pending " + key.Describe());
  }
  // Each deduction counts between 0 and its item's reimbursable amount, and an item never loses more
  // than it has: a negative or oversized deduction can neither raise the amount above the claimed
  // one nor eat into the other items.
  const auto items = session.Query(
      "select isnull(CanFreeFee,0) as CanFee,isnull(KnockOffFee1,0) as Off1,isnull(KnockOffFee,0) as Off2 "
      "from o_CbMzTcGrDjZb where " +
      key.Where() + " and IfPass='1'");
  double reimbursable = 0;
  double deducted = 0;
  for (const auto& item : items.rows) {
    const double canFee = std::max(item[0].AsFloat(), 0.0);
    double off = std::clamp(item[1].AsFloat(), 0.0, canFee);
    if (type == 3) off += std::clamp(item[2].AsFloat(), 0.0, canFee);
    reimbursable += canFee;
    deducted += std::min(off, canFee);
  }
  // The amounts are stored in cents, so are their sums; rounding drops the doubles' error.
  reimbursable = tsql::runtime::RoundHalfAway(reimbursable, 2);
  deducted = tsql::runtime::RoundHalfAway(deducted, 2);
  // The result lies between 0 and the claimed amount (0 when that is negative).
  const double claimed = std::max(freeFee, 0.0);
  if (reimbursable <= 0) return tsql::runtime::RoundHalfAway(claimed, 2);
  const double left = std::clamp(reimbursable - deducted, 0.0, reimbursable);
  return std::clamp(tsql::runtime::RoundHalfAway(claimed * left / reimbursable, 2), 0.0, claimed);
}

}  // namespace

Procedure GetCanFeeProcedure() { return GetCanFee; }

}  // namespace db::procedures

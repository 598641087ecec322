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
  const auto sums = session.Query(
      "select sum(isnull(CanFreeFee,0)) as CanFee,sum(isnull(KnockOffFee1,0)) as Off1,"
      "sum(isnull(KnockOffFee,0)) as Off2 from o_CbMzTcGrDjZb where " + key.Where() + " and IfPass='1'");
  const auto& row = sums.rows.front();
  const double reimbursable = row[0].AsFloat();
  if (reimbursable <= 0) return tsql::runtime::RoundHalfAway(freeFee, 2);
  const double deducted = row[1].AsFloat() + (type == 3 ? row[2].AsFloat() : 0.0);
  const double left = std::max(reimbursable - deducted, 0.0);
  return tsql::runtime::RoundHalfAway(freeFee * left / reimbursable, 2);
}

}  // namespace

Procedure GetCanFeeProcedure() { return GetCanFee; }

}  // namespace db::procedures

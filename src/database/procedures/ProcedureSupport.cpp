/*
 * Turns the arguments of a procedure call into checked keys, and keys into SQL conditions, so that
 * a procedure can lock a bill, read its state and count rows. A bad argument ends in Refuse, which
 * throws ProcedureError, so control does not come back to the procedure. LockBill goes before
 * BillState in the same transaction; otherwise the state may change between reading it and acting
 * on it.
 */
#include "database/procedures/ProcedureSupport.h"

#include "database/DatabaseError.h"
#include "host/SqlLiteral.h"
#include "platform/vcl/SysUtils.h"

namespace db::procedures {

std::string ClaimKey::Where(std::string_view prefix) const {
  // The prefix is put before each column as it stands, so it must bring its own dot: "c." gives
  // c.OrgCode, while "c" would give cOrgCode.
  const std::string p(prefix);
  return p + "OrgCode=" + host::QuotedStr(orgCode) + " and " + p + "CoopMedCode=" + host::QuotedStr(coopMedCode) +
         " and " + p + "IDNo=" + std::to_string(idNo) + " and " + p + "DiagNo=" + std::to_string(diagNo);
}

std::string ClaimKey::Describe() const {
  return "claim " + orgCode + "/" + coopMedCode + "/" + std::to_string(idNo) + "/" + std::to_string(diagNo);
}

std::string BillKey::Where(std::string_view prefix) const {
  const std::string p(prefix);
  return p + "BillCode=" + host::QuotedStr(code) + " and " + p + "BillNo=" + std::to_string(no);
}

std::string BillKey::Describe() const { return "bill " + code + "/" + std::to_string(no); }

void Refuse(const std::string& procedure, const std::string& why) { throw ProcedureError(procedure + ": " + why); }

std::optional<std::string> ArgumentText(const ProcedureCall& call, std::size_t index, std::string_view name) {
  const ProcedureArgument* a = call.Positional(index);
  // The name is tried only when there is no argument at the position; a NULL given there ends as
  // nullopt even if a named one exists.
  if (!a && !name.empty()) a = call.Named(name);
  if (!a || a->value.IsNull()) return std::nullopt;
  return a->value.Text();
}

std::int64_t IntegerArgument(const ProcedureCall& call, std::size_t index, std::string_view name,
                             const std::string& procedure) {
  auto text = ArgumentText(call, index, name);
  // Indexes count from 0 but the message from 1: index 2 without a name is reported as argument 3.
  if (!text) Refuse(procedure, "the argument " + (name.empty() ? std::to_string(index + 1) : "@" + std::string(name)) + " is missing");
  try {
    return vcl::StrToInt(*text);
  } catch (const vcl::EConvertError&) {
    Refuse(procedure, "'" + *text + "' is not a whole number");
  }
}

BillKey BillArgument(const ProcedureCall& call, const std::string& procedure) {
  BillKey bill;
  auto code = ArgumentText(call, 1, {});
  // Trim serves only the test for a blank code; " A1" goes into the key with its space.
  if (!code || vcl::Trim(*code).empty()) Refuse(procedure, "the bill code is missing");
  bill.code = *code;
  bill.no = IntegerArgument(call, 2, {}, procedure);
  return bill;
}

std::string Literal(const vcl::Variant& value) {
  if (value.IsNull()) return "null";
  if (value.IfString()) return host::QuotedStr(*value.IfString());
  if (value.IfInteger()) return std::to_string(*value.IfInteger());
  if (value.IfFloat()) return vcl::FloatToStr(*value.IfFloat());
  return host::QuotedStr(value.Text());
}

void LockBill(Session& session, std::string_view table, const BillKey& bill) {
  session.Execute("update " + std::string(table) + " set CheckStatus=CheckStatus where " + bill.Where());
}

std::optional<std::string> BillState(Session& session, std::string_view table, const BillKey& bill) {
  auto rows = session.Query("select CheckStatus from " + std::string(table) + " where " + bill.Where());
  if (rows.rows.empty()) return std::nullopt;
  return rows.rows.front().front().Text();
}

std::int64_t Count(Session& session, const std::string& sql) {
  auto rows = session.Query(sql);
  return rows.rows.empty() ? 0 : rows.rows.front().front().AsInteger();
}

}  // namespace db::procedures

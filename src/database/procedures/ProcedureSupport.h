#pragma once
// Helpers the procedures share: reading arguments, building their statements from values through
// the literal helpers, and refusing with a clear message.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/Session.h"

namespace db::procedures {

/// The claim key of the four tables that hold claims and fee items.
struct ClaimKey {
  std::string orgCode;
  std::string coopMedCode;
  std::int64_t idNo = 0;
  std::int64_t diagNo = 0;
  /// "OrgCode='..' and CoopMedCode='..' and IDNo=.. and DiagNo=.." (qualified when prefix is given).
  std::string Where(std::string_view prefix = {}) const;
  std::string Describe() const;
};

struct BillKey {
  std::string code;
  std::int64_t no = 0;
  std::string Where(std::string_view prefix = {}) const;
  std::string Describe() const;
};

[[noreturn]] void Refuse(const std::string& procedure, const std::string& why);

/// The text of an argument given positionally at index or by name; nullopt when absent or NULL.
std::optional<std::string> ArgumentText(const ProcedureCall& call, std::size_t index, std::string_view name);
/// A whole number argument; refuses when it is absent or not a whole number.
std::int64_t IntegerArgument(const ProcedureCall& call, std::size_t index, std::string_view name,
                             const std::string& procedure);
/// The bill key of a call "proc 'action','BillCode',BillNo".
BillKey BillArgument(const ProcedureCall& call, const std::string& procedure);

/// A value as an SQL literal: NULL, a quoted text, or a number as plain decimal text.
std::string Literal(const vcl::Variant& value);

/// Locks the bill header's row in the table until the transaction ends (an UPDATE that changes
/// nothing), so that a procedure that reads the bill's state and then acts on it holds on an engine
/// running transactions at once; the module's commands lock it the same way before their check.
void LockBill(Session& session, std::string_view table, const BillKey& bill);
/// The bill header's CheckStatus in the table, or nullopt when there is no such bill.
std::optional<std::string> BillState(Session& session, std::string_view table, const BillKey& bill);
/// The number of rows a one-value count query yields.
std::int64_t Count(Session& session, const std::string& sql);

}  // namespace db::procedures

#pragma once
// Several auditors share one database. Every command that changes a bill checks, inside its
// transaction and before it writes, that the bill and its claims are still as its list loaded them;
// otherwise it changes nothing and the auditor chooses the bill again.
#include <functional>
#include <string>
#include <utility>

#include "host/DataCtl.h"
#include "host/FuncStorage.h"
#include "platform/dx/TreeList.h"
#include "platform/vcl/SysUtils.h"

/// The message of a command refused because another user changed its bill after the list was loaded.
inline constexpr const char* kBillChangedText = "单据已被其他用户修改，请重新选择单据";

/// Raised inside a command's transaction when its bill is not as the list loaded it.
class EBillChanged : public vcl::Exception {
 public:
  EBillChanged(const std::string& message, std::string reason)
      : vcl::Exception(message), reason_(std::move(reason)) {}
  /// What differed, for a log.
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

/// What of the bill a command relies on.
enum class LoadedScope {
  kBill,          ///< the bill is still pending in an audit state ('2' or '3')
  kFocusedClaim,  ///< and the focused claim is stored with the audit it had at loading
  kAllClaims,     ///< and the bill's stored claims are exactly the list's rows, each with its audit
};

/// Locks the pending bill's header for the rest of the transaction, then compares it and its claims
/// with the claim list (DTLCheckOne or DTLCheckTwo, whose hidden audit cells it reads); raises
/// EBillChanged when they differ. The lock is an UPDATE that changes nothing, so that an engine
/// running transactions at once makes a second command on the same bill wait until the first ends
/// and then read what it stored; every changing command takes it first.
void CheckBillAsLoaded(host::DataCtl& data, const dx::TdxTreeList& claims, const std::string& billCode,
                       const std::string& billNo, LoadedScope scope);

/// The same for a bill of the history list: it is still in the history, completed.
void CheckHistoryBillAsLoaded(host::DataCtl& data, const std::string& billCode, const std::string& billNo);

/// Locks the header of the pending bill that holds the claim (see CheckBillAsLoaded); the fee
/// detail save takes it before it checks the claim's fee items. idNo and diagNo must be whole numbers.
void LockBillOfClaim(host::DataCtl& data, const std::string& orgCode, const std::string& coopMedCode,
                     const std::string& idNo, const std::string& diagNo);

/// After EBillChanged: undoes the transaction, tells the auditor and runs the reload. A rollback or a
/// reload that fails as well changes nothing about what the auditor must be told.
void RefuseChangedBill(host::DataCtl& data, host::FuncStorage& funcs, const std::function<void()>& reload);

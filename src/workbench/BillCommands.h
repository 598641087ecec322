#pragma once
// The bill lists' popup commands that act on a whole bill: return it, delete it (one procedure call
// each) or mark its header for upload (one statement), in one host transaction.
#include <functional>
#include <string>

#include "host/DataCtl.h"
#include "host/FuncStorage.h"
#include "platform/dx/TreeList.h"
#include "workbench/LoadedBillCheck.h"

/// Question, statement pieces and messages of one bill command.
struct BillCommand {
  const char* question;
  const char* head;       ///< the statement up to the quoted bill code
  const char* separator;  ///< between the quoted bill code and the bare bill number
  bool isCall;            ///< sent with ExecProc (returns, deletes), else with ExecSql (uploads)
  bool namesAreaLevel;    ///< the call ends with MzTcFlag, the area level whose fund the claims leave
  LoadedScope scope;      ///< what of a pending bill must be as loaded: the claims, or the bill only
  const char* successText;
  const char* failureText;
};

extern const BillCommand kFirstLevelReturn;   ///< Pro_MzCheck '4'
extern const BillCommand kSecondLevelReturn;  ///< Pro_MzCheck '5'
extern const BillCommand kBillDelete;         ///< Pro_MzCheck '7'
extern const BillCommand kBillUpload;         ///< If_Modified of the header
extern const BillCommand kHistoryReturn;      ///< Pro_MzTcCheck '6'

/// The statement for a bill key as the bill node holds it; raises vcl::EConvertError when the bill
/// number is not a whole number. mzTcFlag enters only a command that names the area level.
std::string BillCommandSql(const BillCommand& command, const std::string& billCode, const std::string& billNo,
                           const std::string& mzTcFlag);

/// What a command reads and drives.
struct BillCommandWindow {
  const dx::TdxTreeList&
      guard;  ///< nothing happens while this list has no rows; the claim list of an audit page
  const dx::TdxTreeList& bills;  ///< the focused node holds the bill key
  std::string codeColumn;        ///< column names of the bill key in `bills`
  std::string noColumn;
  host::FuncStorage& funcs;
  host::DataCtl& data;
  const std::string& mzTcFlag;
  /// The list reloads after the commit; empty for a command that changes no list.
  std::function<void()> reload;
  /// The reloads after a command refused because another user changed the bill.
  std::function<void()> afterRefusal;
  bool historyBill = false;  ///< the bill is one of the history list (its guard is that list)
};

/// Runs the command as the menu click asks for it: guard, question, transaction, reloads, messages.
void RunBillCommand(const BillCommand& command, BillCommandWindow& window);

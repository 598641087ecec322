#pragma once
// The two audit commits of the workbench: the changed claims of one list go through a work table
// and Pro_MzTcCheck in one host transaction, then the bill header follows and the lists reload.
// Both levels run the same frame; AuditLevel holds what tells them apart.
#include <functional>
#include <string>

#include "host/DataCtl.h"
#include "host/FuncStorage.h"
#include "platform/dx/TreeList.h"
#include "platform/vcl/DBClient.h"
#include "platform/vcl/StdCtrls.h"

/// Names, statements and messages of one audit level.
struct AuditLevel {
  const char* list;         ///< claim list and prefix of its column names: "DTLCheckOne"
  const char* billList;     ///< bill list holding the bill key: "TLstXzqh"
  const char* workTable;    ///< "#O_CheckOne_Mz"
  const char* createTable;  ///< the CREATE TABLE text of the work table
  const char* feeField;     ///< audited amount: work table column and list field
  const char* remarkField;  ///< audit remark: work table column and list field
  const char* coderField;   ///< auditor code column of the work table
  const char* coderNameField;
  const char* applyCall;    ///< the procedure call that applies the work table
  const char* auditorTest;  ///< column that is null for a claim without auditor of this level
  bool storedAuditStarts;   ///< a row audited at load lets the commit start without changes
  const char* headerFee;    ///< the bill header's amount of this level: "CheckFee1"
  const char* doneStatus;   ///< the header state once every claim has an auditor of this level
  bool finishesBill;        ///< second level: a completed bill is finished by Pro_MzTcCheck '3'
  const char* nothingText;  ///< no row to commit
  const char* auditorText;  ///< auditor missing or not confirmed
  const char* successText;
  const char* failureText;
};

extern const AuditLevel kFirstLevelAudit;
extern const AuditLevel kSecondLevelAudit;

/// Shown after the success text when the data is stored but reloading the lists failed.
inline constexpr const char* kReloadFailedText = "数据已保存，但刷新列表失败，请重新选择单据";

/// What a commit reads and drives: the window's controls, the host and the reloads.
struct AuditCommitWindow {
  dx::TdxTreeList& claims;
  dx::TdxTreeList& bills;
  vcl::TEdit& auditorCode;
  vcl::TEdit& auditorName;
  vcl::TClientDataSet& pendingClaims;
  host::FuncStorage& funcs;
  host::DataCtl& data;
  const std::string& userId;  ///< the logged-in user, as the creation step put them into the boxes
  const std::string& userName;
  /// The level's state changes and reloads after the commit; the argument tells whether the bill
  /// was completed (second level only).
  std::function<void(bool billCompleted)> afterCommit;
  /// The reloads after a commit refused because another user changed the bill.
  std::function<void()> afterRefusal;
};

/// Runs the commit of one level as the auditor's click asks for it.
void RunAuditCommit(const AuditLevel& level, AuditCommitWindow& window);

/// The auditor boxes sign the audit: both filled, and either the logged-in user as the creation step
/// put them there, or a code confirmed by the lookup (Tag 1).
bool AuditorAccepted(const vcl::TEdit& code, const vcl::TEdit& name, const std::string& userId,
                     const std::string& userName);

/// The work-table row of one changed claim row: a withdrawal when audited at load and unticked now,
/// else an audit row with the row's amount, its trimmed remark and the auditor. The commit sends it
/// only for rows that are ticked now or were audited at load.
std::string WorkRowInsert(const AuditLevel& level, const dx::TdxTreeList& claims,
                          const dx::TdxTreeListNode& row, const std::string& auditorCode,
                          const std::string& auditorName);

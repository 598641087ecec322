// The workbench's two audit commit buttons: each hands its page's controls to the commit and
// reloads the lists the commit changed.
#include "workbench/AuditCommit.h"
#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"

void TFrmMzCheck::BtnSaveClick(vcl::TObject*) {
  TModuleParams& params = ModuleParams();
  AuditCommitWindow window{*DTLCheckOne,
                           *TLstXzqh,
                           *EdtViserCode,
                           *EdtViserName,
                           *CdsData,
                           *params.FuncStorage,
                           *params.DataCtl,
                           params.UserId,
                           params.UserName,
                           [this](bool) {
                             BtnSave->SetEnabled(false);
                             DTLCheckTwo->Clear();
                             LoadBillList(DTLYljg, kPendingBills);
                             // Gives BtnSave back when the reloaded claims and the user's rights allow it.
                             TLstXzqhChangeNode(TLstXzqh, nullptr, TLstXzqh->FocusedNode());
                           },
                           [this] { ReloadChangedBills(); }};
  RunAuditCommit(kFirstLevelAudit, window);
}

void TFrmMzCheck::BtnCheckClick(vcl::TObject*) {
  TModuleParams& params = ModuleParams();
  AuditCommitWindow window{*DTLCheckTwo,
                           *DTLYljg,
                           *EdtCheckerCode,
                           *EdtCheckerName,
                           *CdsData,
                           *params.FuncStorage,
                           *params.DataCtl,
                           params.UserId,
                           params.UserName,
                           [this](bool billCompleted) {
                             if (billCompleted) {
                               // The bill left the pending tables for the history: every bill list changed.
                               DTLCheckTwo->Clear();
                               LoadBillList(DTLYljg, kPendingBills);
                               DTLCheckOne->Clear();
                               LoadBillList(TLstXzqh, kPendingBills);
                               CdsQuery->Close();  // clears the history grid, which shows the dataset
                               LoadBillList(DTLYlfwdw, kHistoryBills);
                             }
                             DTLYljgChangeNode(DTLYljg, nullptr, DTLYljg->FocusedNode());
                           },
                           [this] { ReloadChangedBills(); }};
  RunAuditCommit(kSecondLevelAudit, window);
}

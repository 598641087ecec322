// The single-claim buttons of both audit pages: each hands its page's lists to the command and
// reloads what a delete changed. With no claim focused (after a delete, say) there is nothing to act
// on: a button then asks nothing and does nothing.
#include "workbench/ModuleParams.h"
#include "workbench/SingleClaimCommands.h"
#include "workbench/UnitMain.h"

// Runs the page-one delete synchronously, so the window's references and the callbacks' captured
// this are needed only during the call. Without the focus guard, a filled list with no focused row
// would ask for confirmation and then report a failed delete.
void TFrmMzCheck::BtnDelClick(vcl::TObject*) {
  if (DTLCheckOne->FocusedNode() == nullptr) return;
  TModuleParams& params = ModuleParams();
  SingleClaimWindow window{*DTLCheckOne,
                           *TLstXzqh,
                           *params.FuncStorage,
                           *params.DataCtl,
                           params.MzTcFlag,
                           [this](bool billDeleted) {
                             // Runs only after the commit; an exception from these reloads is
                             // reported as a failed reload, not a failed delete.
                             LoadBillList(DTLYljg, kPendingBills);
                             DTLCheckTwo->Clear();
                             if (billDeleted) {
                               LoadBillList(TLstXzqh, kPendingBills);
                               DTLCheckOne->Clear();
                             } else {
                               // The bill still has claims, so its row stays and the change
                               // handler is called directly for the same focused node. Deleting
                               // one of three claims comes here; deleting the only claim takes the
                               // branch above.
                               TLstXzqhChangeNode(TLstXzqh, nullptr, TLstXzqh->FocusedNode());
                             }
                           },
                           [this] { ReloadChangedBills(); }};
  DeleteFirstLevelClaim(window);
}

// The second-level counterpart: despite its name it deletes, with the two pages' lists in swapped
// roles.
void TFrmMzCheck::BtnClearClick(vcl::TObject*) {
  if (DTLCheckTwo->FocusedNode() == nullptr) return;
  TModuleParams& params = ModuleParams();
  SingleClaimWindow window{*DTLCheckTwo,
                           *DTLYljg,
                           *params.FuncStorage,
                           *params.DataCtl,
                           params.MzTcFlag,
                           [this](bool billDeleted) {
                             LoadBillList(TLstXzqh, kPendingBills);
                             DTLCheckOne->Clear();
                             if (billDeleted) {
                               LoadBillList(DTLYljg, kPendingBills);
                               DTLCheckTwo->Clear();
                             } else {
                               DTLYljgChangeNode(DTLYljg, nullptr, DTLYljg->FocusedNode());
                             }
                           },
                           [this] { ReloadChangedBills(); }};
  DeleteSecondLevelClaim(window);
}

void TFrmMzCheck::BtnUpClick(vcl::TObject*) {
  if (DTLCheckOne->FocusedNode() == nullptr) return;
  TModuleParams& params = ModuleParams();
  // The delete callback stays empty because UploadClaim requests no reload after its commit.
  SingleClaimWindow window{
      *DTLCheckOne, *TLstXzqh, *params.FuncStorage, *params.DataCtl, params.MzTcFlag, {}, [this] {
        ReloadChangedBills();
      }};
  UploadClaim(window, 1);
}

void TFrmMzCheck::BtnTwoUpClick(vcl::TObject*) {
  if (DTLCheckTwo->FocusedNode() == nullptr) return;
  TModuleParams& params = ModuleParams();
  SingleClaimWindow window{
      *DTLCheckTwo, *DTLYljg, *params.FuncStorage, *params.DataCtl, params.MzTcFlag, {}, [this] {
        ReloadChangedBills();
      }};
  // Both page numbers set the same flag on the bill; only the statement's spacing differs.
  UploadClaim(window, 2);
}

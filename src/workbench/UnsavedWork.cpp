// Ticks, amounts and remarks not yet committed are dropped only when the auditor says so: before
// another bill is chosen, before the page is left and before the window closes.
#include <string>

#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"

namespace {

constexpr const char* kDropUnsavedQuestion = "当前单据有未提交的审核，确定放弃吗？";

bool HasUnsavedRows(const dx::TdxTreeList* claims) {
  const int bj = claims->ColumnByName(claims->Name() + "_Bj")->Index();
  for (int row = 0; row < claims->Count(); ++row) {
    if (claims->Items(row)->Values(bj) == "1") return true;
  }
  return false;
}

}  // namespace

bool TFrmMzCheck::MayDropUnsaved(std::initializer_list<const dx::TdxTreeList*> claimLists) {
  for (const dx::TdxTreeList* claims : claimLists) {
    if (HasUnsavedRows(claims)) return ModuleParams().FuncStorage->Confirm(kDropUnsavedQuestion) != 0;
  }
  return true;
}

void TFrmMzCheck::TLstXzqhChanging(vcl::TObject*, dx::TdxTreeListNode*, bool& allow) {
  allow = MayDropUnsaved({DTLCheckOne});
}

void TFrmMzCheck::DTLYljgChanging(vcl::TObject*, dx::TdxTreeListNode*, bool& allow) {
  allow = MayDropUnsaved({DTLCheckTwo});
}

void TFrmMzCheck::PageControl1Changing(vcl::TObject*, bool& allow) {
  vcl::TTabSheet* leaving = PageControl1->ActivePage();
  dx::TdxTreeList* claims = leaving == TabOne ? DTLCheckOne : leaving == TabTwo ? DTLCheckTwo : nullptr;
  if (claims == nullptr || !HasUnsavedRows(claims)) return;
  allow = MayDropUnsaved({claims});
  if (!allow) return;
  // Dropped: the page shows the stored audit again when the auditor comes back.
  if (claims == DTLCheckOne) {
    TLstXzqhChangeNode(TLstXzqh, nullptr, TLstXzqh->FocusedNode());
  } else {
    DTLYljgChangeNode(DTLYljg, nullptr, DTLYljg->FocusedNode());
  }
}

void TFrmMzCheck::FormCloseQuery(vcl::TObject*, bool& canClose) {
  canClose = MayDropUnsaved({DTLCheckOne, DTLCheckTwo});
}

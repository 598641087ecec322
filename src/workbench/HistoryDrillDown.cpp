// A double click on a claim of the history grid shows its fee items in the read-only viewer.
#include "detail/UDjOld.h"
#include "workbench/UnitMain.h"

void TFrmMzCheck::DBG_QueryDblClick(vcl::TObject*) {
  if (DBG_Query->FocusedNode() == nullptr) return;
  // Focusing a row moves the dataset's current record, so the fields are the focused claim's.
  vcl::TClientDataSet& claims = *DSQuery->DataSet();
  if (FrmDjOld == nullptr) FrmDjOld = new TFrmDjOld(nullptr);
  // The viewer is freed and the reference emptied however the showing ends.
  struct FreeViewer {
    ~FreeViewer() {
      delete FrmDjOld;
      FrmDjOld = nullptr;
    }
  } freeViewer;
  FrmDjOld->OrgCode = claims.FieldByName("OrgCode")->AsString();
  FrmDjOld->CoopMedCode = claims.FieldByName("Coopmedcode")->AsString();
  FrmDjOld->IDNo = claims.FieldByName("IDNo")->AsString();
  FrmDjOld->DiagNo = claims.FieldByName("DiagNo")->AsString();
  FrmDjOld->ShowModal();
}

// The reload after a command that another user's change of its bill refused.
#include "workbench/UnitMain.h"

void TFrmMzCheck::ReloadChangedBills() {
  DTLCheckOne->Clear();
  DTLCheckTwo->Clear();
  CdsQuery->Close();  // clears the history grid, which shows the dataset
  LoadBillList(TLstXzqh, kPendingBills);
  LoadBillList(DTLYljg, kPendingBills);
  LoadBillList(DTLYlfwdw, kHistoryBills);
}

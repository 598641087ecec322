// The bill lists' popup commands: each hands its page's lists to the bill command and names the
// lists that can show the bill, to be reloaded once the change is committed.
#include "workbench/BillCommands.h"
#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"

void TFrmMzCheck::RunPageBillCommand(const BillCommand& command, int page, bool reloads) {
  TModuleParams& params = ModuleParams();
  dx::TdxTreeList* bills = page == 1 ? TLstXzqh : page == 2 ? DTLYljg : DTLYlfwdw;
  dx::TdxTreeList* guard = page == 1 ? DTLCheckOne : page == 2 ? DTLCheckTwo : DTLYlfwdw;
  // The history bill list's columns carry no list prefix.
  const std::string prefix = page == 3 ? std::string() : bills->Name() + "_";
  std::function<void()> reload;
  if (reloads) {
    reload = [this, page] {
      if (page == 1) {
        LoadBillList(TLstXzqh, kPendingBills);
        LoadBillList(DTLYljg, kPendingBills);
        DTLCheckOne->Clear();
        DTLCheckTwo->Clear();
        return;
      }
      if (page == 3) {
        CdsQuery->Close();  // clears the history grid, which shows the dataset
        LoadBillList(DTLYlfwdw, kHistoryBills);
      }
      LoadBillList(DTLYljg, kPendingBills);
      LoadBillList(TLstXzqh, kPendingBills);
      DTLCheckTwo->Clear();
      DTLCheckOne->Clear();
    };
  }
  BillCommandWindow window{*guard,
                           *bills,
                           prefix + "BillCode",
                           prefix + "BillNo",
                           *params.FuncStorage,
                           *params.DataCtl,
                           params.MzTcFlag,
                           std::move(reload),
                           [this] { ReloadChangedBills(); },
                           page == 3};
  RunBillCommand(command, window);
}

void TFrmMzCheck::MenuItem3Click(vcl::TObject*) { RunPageBillCommand(kFirstLevelReturn, 1, true); }
void TFrmMzCheck::N2Click(vcl::TObject*) { RunPageBillCommand(kBillDelete, 1, true); }
void TFrmMzCheck::N4Click(vcl::TObject*) { RunPageBillCommand(kBillUpload, 1, false); }
void TFrmMzCheck::MenuItem2Click(vcl::TObject*) { RunPageBillCommand(kSecondLevelReturn, 2, true); }
void TFrmMzCheck::N3Click(vcl::TObject*) { RunPageBillCommand(kBillDelete, 2, true); }
void TFrmMzCheck::N5Click(vcl::TObject*) { RunPageBillCommand(kBillUpload, 2, false); }
void TFrmMzCheck::MenuItem1Click(vcl::TObject*) { RunPageBillCommand(kHistoryReturn, 3, true); }

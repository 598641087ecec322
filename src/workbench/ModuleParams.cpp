#include "workbench/ModuleParams.h"

namespace {

// Namespace-scope objects: their destructors run when the library is unloaded.
TModuleParams moduleParams;
std::string popupListNo;

}  // namespace

void TModuleParams::Release() {
  for (std::string* text : {&AreaCode, &AreaName, &OrgCode, &Year, &RightCode, &isCheckAll, &MzTcFlag,
                            &UserId, &UserName, &OrgFilter}) {
    text->clear();
  }
  CodeSearch.reset();
  DataCtl.reset();
  FuncStorage.reset();
}

TModuleParams& ModuleParams() { return moduleParams; }

std::string& PopupListNo() { return popupListNo; }

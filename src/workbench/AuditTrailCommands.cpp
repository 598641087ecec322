// The popup command 审核记录: the focused claim's trail, shown modally in a read-only window.
#include <exception>
#include <memory>

#include "workbench/AuditTrailWindow.h"
#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"

namespace {

/// Shows the trail of the list's focused claim; `prefix` starts the key columns' names.
void ShowTrail(dx::TdxTreeListControl& list, const std::string& prefix) {
  dx::TdxTreeListNode* claim = list.FocusedNode();
  if (claim == nullptr) return;
  auto cell = [&](const char* field) {
    dx::TdxTreeListColumn* column = list.ColumnByName(prefix + field);
    return column == nullptr ? std::string() : claim->Values(column->Index());
  };
  try {
    std::unique_ptr<TFrmAuditTrail> window(new TFrmAuditTrail(nullptr));
    window->OrgCode = cell("OrgCode");
    window->CoopMedCode = cell("CoopMedCode");
    window->IDNo = cell("IDNo");
    window->DiagNo = cell("DiagNo");
    window->ShowModal();
  } catch (const std::exception&) {
    ModuleParams().FuncStorage->Alert("读取审核记录失败！");
  }
}

}  // namespace

void TFrmMzCheck::BarAuditTrailClick(vcl::TObject*) {
  int listNo = 0;
  if (dx::TdxTreeList* list = PopupList(listNo)) ShowTrail(*list, list->Name() + "_");
}

void TFrmMzCheck::MnuQueryTrailClick(vcl::TObject*) { ShowTrail(*DBG_Query, ""); }

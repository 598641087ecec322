// The search boxes under the claim lists and the history grid (Enter searches from the top, F3 in
// the list goes on after the focused row), and F1 for help anywhere in the window.
#include <string>

#include "platform/vcl/SysUtils.h"
#include "workbench/FindByColumnValue.h"
#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"

namespace {

/// Card number first, then patient name; the focus ends on the list at the match, else back in the box.
void SearchList(vcl::TEdit& box, dx::TdxTreeListControl& list, const std::string& cardColumn,
                const std::string& nameColumn, bool continueSearch) {
  host::FuncStorage& funcs = *ModuleParams().FuncStorage;
  funcs.ShowWait(1, "正在检索数据，请稍候...");
  bool found = false;
  try {
    found = FindByColumnValue(vcl::Trim(box.Text()), &list, cardColumn, continueSearch);
    if (!found) found = FindByColumnValue(vcl::Trim(box.Text()), &list, nameColumn, continueSearch);
  } catch (...) {
    // The focused row's handler may fail; the wait notice must not stay up over the error.
    funcs.ShowWait(0, "");
    throw;
  }
  funcs.ShowWait(0, "");
  if (found) {
    if (list.CanFocus()) list.SetFocus();
    return;
  }
  funcs.Alert("未找到相应记录!");
  if (box.CanFocus()) box.SetFocus();
}

bool IsPlainEnter(vcl::TKey key, vcl::TShiftState shift) {
  return key == vcl::VK_RETURN && !shift.AnyModifier();
}

}  // namespace

void TFrmMzCheck::Edit1KeyDown(vcl::TObject*, vcl::TKey& key, vcl::TShiftState shift) {
  if (IsPlainEnter(key, shift))
    SearchList(*Edit1, *DTLCheckOne, "DTLCheckOne_CoopMedCode", "DTLCheckOne_PatientName", false);
}

void TFrmMzCheck::Edit2KeyDown(vcl::TObject*, vcl::TKey& key, vcl::TShiftState shift) {
  if (IsPlainEnter(key, shift))
    SearchList(*Edit2, *DTLCheckTwo, "DTLCheckTwo_CoopMedCode", "DTLCheckTwo_PatientName", false);
}

void TFrmMzCheck::Edit3KeyDown(vcl::TObject*, vcl::TKey& key, vcl::TShiftState shift) {
  if (IsPlainEnter(key, shift)) SearchList(*Edit3, *DBG_Query, "CoopMedCode", "PatientName", false);
}

void TFrmMzCheck::DTLCheckOneKeyDown(vcl::TObject*, vcl::TKey& key, vcl::TShiftState) {
  if (key == vcl::VK_F3)
    SearchList(*Edit1, *DTLCheckOne, "DTLCheckOne_CoopMedCode", "DTLCheckOne_PatientName", true);
}

void TFrmMzCheck::DTLCheckTwoKeyDown(vcl::TObject*, vcl::TKey& key, vcl::TShiftState) {
  if (key == vcl::VK_F3)
    SearchList(*Edit2, *DTLCheckTwo, "DTLCheckTwo_CoopMedCode", "DTLCheckTwo_PatientName", true);
}

void TFrmMzCheck::DBG_QueryKeyDown(vcl::TObject*, vcl::TKey& key, vcl::TShiftState) {
  if (key == vcl::VK_F3) SearchList(*Edit3, *DBG_Query, "CoopMedCode", "PatientName", true);
}

void TFrmMzCheck::FormKeyDown(vcl::TObject*, vcl::TKey& key, vcl::TShiftState shift) {
  if (ReportKey(key, shift)) {
    key = 0;
    return;
  }
  if (key != vcl::VK_F1) return;
  host::FuncStorage& funcs = *ModuleParams().FuncStorage;
  funcs.OpenHelp(funcs.HelpFile(), "HospCheck_main.htm");
  key = 0;  // answered here; the focused control does not see it
}

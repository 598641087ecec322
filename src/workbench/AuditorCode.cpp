// The auditor code boxes of the two audit pages (EdtViserCode, EdtCheckerCode): a letter, the space
// bar or Enter opens the host's user lookup; a chosen user fills the code box and its name box and
// confirms the code (Tag 1), which is what lets the audit commits sign with another user.
#include <string>

#include "host/SqlLiteral.h"
#include "platform/vcl/Dialogs.h"
#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"

namespace {

constexpr int kConfirmed = 1;

/// The key down opens the lookup: a plain letter, space or Enter, Enter only while unconfirmed.
bool OpensLookup(const vcl::TEdit& code, vcl::TKey key, vcl::TShiftState shift) {
  if (key == vcl::VK_F1 || shift.AnyModifier()) return false;
  if (key == vcl::VK_RETURN) return code.Tag() != kConfirmed;
  return vcl::IsLetterKey(key) || key == vcl::VK_SPACE;
}

/// The name box beside a code box: "EdtViserCode" -> "EdtViserName".
vcl::TEdit& NameBoxOf(const vcl::TEdit& code) {
  const std::string& codeName = code.Name();
  const std::string name = codeName.substr(0, codeName.size() < 4 ? 0 : codeName.size() - 4) + "Name";
  vcl::TComponent* owner = code.Owner();
  auto* box = owner == nullptr ? nullptr : dynamic_cast<vcl::TEdit*>(owner->FindComponent(name));
  if (box == nullptr) throw vcl::EListError("no name box " + name + " beside " + codeName);
  return *box;
}

void FocusIfPossible(vcl::TEdit& edit) {
  if (edit.CanFocus()) edit.SetFocus();
}

/// Runs the user lookup for the code box; returns whether a user was chosen.
bool LookUpUser(vcl::TEdit& code, vcl::TEdit& name, vcl::TKey key) {
  TModuleParams& params = ModuleParams();
  host::CodeSearch& search = *params.CodeSearch;
  search.Init();
  search.SetTable("P_user");
  search.SetFieldList("UserCode 代码 , UserName 姓名");
  search.SetWhere(" (OrgCode = '" + host::EscapeQuotes(params.OrgCode) + "')");
  search.SetOrderBy("UserCode ");
  search.SetCustomField("UserCode");
  search.SetCodeType(params.FuncStorage->GetSRM());
  if (key == vcl::VK_RETURN) {
    if (!code.Text().empty()) search.SetCodeType("C");
    search.SetCode(code.Text());
  } else {
    search.SetCode(key == vcl::VK_SPACE ? std::string(" ") : std::string(1, static_cast<char>(key)));
  }
  search.Show();

  const std::string userCode = search.GetCodeValue("代码");
  if (userCode.empty()) return false;
  code.SetText(userCode);  // its change clears the flag; set again below as the last change
  name.SetText(search.GetCodeValue("姓名"));
  code.SetTag(kConfirmed);
  FocusIfPossible(code);
  return true;
}

}  // namespace

void TFrmMzCheck::EdtViserCodeChange(vcl::TObject* sender) {
  if (auto* code = dynamic_cast<vcl::TEdit*>(sender)) code->SetTag(0);
}

void TFrmMzCheck::EdtViserCodeKeyDown(vcl::TObject* sender, vcl::TKey& key, vcl::TShiftState shift) {
  auto* code = dynamic_cast<vcl::TEdit*>(sender);
  if (code == nullptr || !OpensLookup(*code, key, shift)) return;
  vcl::TEdit& name = NameBoxOf(*code);
  if (LookUpUser(*code, name, key)) {
    // The letter or blank was the lookup's starting code; typed into the box as well it would
    // spoil the chosen code and clear its confirmation. Enter goes on to the key press (next control).
    if (key != vcl::VK_RETURN) key = 0;
    return;
  }
  vcl::MessageBox("请输入正确的代码", "提示", vcl::MB_OK | vcl::MB_ICONINFORMATION);
  FocusIfPossible(*code);
  key = 0;
  code->SetText("");
}

void TFrmMzCheck::EdtViserCodeKeyPress(vcl::TObject* sender, char32_t& key) {
  if (key != 13) return;
  key = 0;
  auto* code = dynamic_cast<vcl::TWinControl*>(sender);
  if (vcl::TForm* form = vcl::GetParentForm(code)) form->SelectNext(code, true, true);
}

#pragma once
// "Tavrin.FuncStorage" of the desktop program: the login context, messages and help.
#include <memory>
#include <string>

#include "desktop/HostMessages.h"
#include "desktop/LoginContext.h"
#include "host/FuncStorage.h"

namespace desktop {

/// The lookup type GetSRM gives: pinyin initials ("C" would search code prefixes).
inline constexpr const char* kDefaultLookupType = "PY";

class DesktopFuncStorage : public host::FuncStorage {
 public:
  /// helpDir is the folder of the help pages; HelpFile hands it to the module.
  DesktopFuncStorage(LoginContext context, std::shared_ptr<HostMessages> messages, std::string helpDir);

  std::string CustomParam(const std::string& key) override;
  std::string Userid() override { return context_.userId; }
  std::string Username() override { return context_.userName; }
  std::string rightparam() override { return context_.rights; }
  void Alert(const std::string& text) override { messages_->Alert(text); }
  void ShowHint(const std::string& text) override { messages_->ShowHint(text); }
  int Confirm(const std::string& text) override { return messages_->Confirm(text) ? 1 : 0; }
  void ShowWait(int flag, const std::string& text) override { messages_->ShowWait(flag != 0, text); }
  std::string HelpFile() override { return helpDir_; }
  /// Opens topic inside helpFile; a topic that is not a plain file name, or a missing page, is an Alert.
  void OpenHelp(const std::string& helpFile, const std::string& topic) override;
  std::string GetSRM() override { return kDefaultLookupType; }

 private:
  LoginContext context_;
  std::shared_ptr<HostMessages> messages_;
  std::string helpDir_;
};

}  // namespace desktop

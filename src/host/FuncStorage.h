#pragma once
// "Tavrin.FuncStorage": the host's login context, rights, messages and help.
#include <string>

#include "platform/ole/ComObj.h"

namespace host {

inline constexpr const char* kFuncStorageProgId = "Tavrin.FuncStorage";

class FuncStorage : public ole::AutomationObject {
 public:
  ~FuncStorage() override;

  /// A login-context value as text ("AreaCode", "isCheckAll", "Color-5", ...); empty when unknown.
  virtual std::string CustomParam(const std::string& key) = 0;
  virtual std::string Userid() = 0;
  virtual std::string Username() = 0;
  /// The user's rights: whole numbers joined by "&&"; empty means none.
  virtual std::string rightparam() = 0;
  /// Error message.
  virtual void Alert(const std::string& text) = 0;
  /// Success message.
  virtual void ShowHint(const std::string& text) = 0;
  /// Asks the user; the caller goes on only when the result is not 0.
  virtual int Confirm(const std::string& text) = 0;
  /// Flag 1 with a text shows a wait notice; flag 0 with an empty text hides it.
  virtual void ShowWait(int flag, const std::string& text) = 0;
  /// Passed unchanged as the first argument of OpenHelp.
  virtual std::string HelpFile() = 0;
  virtual void OpenHelp(const std::string& helpFile, const std::string& topic) = 0;
  /// Passed unchanged to CodeSearch::SetCodeType.
  virtual std::string GetSRM() = 0;
};

}  // namespace host

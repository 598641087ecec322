#pragma once
// The module-information text: where the host puts the module in its menu.
#include <string>

namespace desktop {

struct ModuleInfo {
  std::string moduleKey;     ///< "MMzCheck"
  std::string groupKey;      ///< "Logic"
  std::string groupCaption;  ///< the menu: "业务管理"
  std::string functionKey;   ///< "HChkHosp"
  std::string functionCaption;  ///< the menu entry: "参合门诊报销审核"
};

/// Reads "key,group(caption),function(caption),..." (UTF-8); raises vcl::Exception when the text
/// does not have that shape.
ModuleInfo ParseModuleInfo(const std::string& text);

}  // namespace desktop

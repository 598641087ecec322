#pragma once
// Small helpers the workbench's files share: making a named control, reading an amount cell.
#include <string>
#include <string_view>

#include "platform/vcl/Controls.h"

namespace workbench {

/// A control of kind T owned by `owner`, named, inside `parent` (none when null).
template <class T>
T* Make(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& name) {
  T* control = new T(owner);
  control->SetName(name);
  if (parent != nullptr) control->SetParent(parent);
  return control;
}

/// An amount cell as a number: blanks at both ends ignored; an empty text, or one that is not a
/// decimal number, counts as 0.
double CellAmount(std::string_view text);

}  // namespace workbench

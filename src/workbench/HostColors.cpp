/*
 * Reads a colour setting from the host on each call and changes a cell's colour only when that
 * succeeds.
 */
#include "workbench/HostColors.h"

#include "platform/vcl/SysUtils.h"
#include "workbench/ModuleParams.h"

std::optional<vcl::TColor> HostColor(const std::string& key) {
  const std::shared_ptr<host::FuncStorage>& funcs = ModuleParams().FuncStorage;
  if (!funcs) return std::nullopt;
  try {
    return static_cast<vcl::TColor>(vcl::StrToInt(funcs->CustomParam(key)));
  } catch (const vcl::EConvertError&) {
    // Only a failed conversion becomes nullopt; other exceptions pass through.
    return std::nullopt;
  }
}

void PaintHostColor(const std::string& key, dx::TdxCellStyle& style) {
  if (const std::optional<vcl::TColor> color = HostColor(key)) style.color = *color;
}

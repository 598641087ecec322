/*
 * Sets a list cell's colours; callers paint stripes first and focus last, because the later call
 * overwrites the earlier text colour.
 */
#include "detail/FeeListPainting.h"

#include "workbench/HostColors.h"

void PaintStripes(const dx::TdxTreeListNode* node, dx::TdxCellStyle& style) {
  if (node->AbsoluteIndex() % 2 == 1) {
    PaintHostColor("Color-2", style);
  } else {
    style.color = vcl::clWindow;
  }
  style.fontColor = vcl::clNone;
}

void PaintFocused(dx::TdxCellStyle& style) {
  PaintHostColor("Color-1", style);
  style.fontColor = vcl::clWindow;
}

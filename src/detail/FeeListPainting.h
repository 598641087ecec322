#pragma once
// The painting both fee detail windows share: host stripes and the host focus colour.
#include "platform/dx/TreeList.h"

/// Odd rows in the host's "Color-2", even rows in the window colour, ordinary text colour.
void PaintStripes(const dx::TdxTreeListNode* node, dx::TdxCellStyle& style);
/// The focused row in the host's "Color-1" with text in the window colour.
void PaintFocused(dx::TdxCellStyle& style);

#pragma once
// Finding a row of a list by the exact text of one of its columns (unit PublicFun).
#include <string>

#include "platform/vcl/Controls.h"

/// Focuses the first node, in the order the list shows them, whose value in the column named
/// columnName (letter case of the name ignored) equals text exactly; with continueSearch the walk
/// starts after the focused node (at the top when none is focused). Works on tree lists and data-bound
/// grids; any other control, an empty list, an unknown column or no match returns false and moves
/// nothing.
bool FindByColumnValue(const std::string& text, vcl::TControl* list, const std::string& columnName,
                       bool continueSearch);

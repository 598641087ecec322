// How the workbench's lists paint their cells: stripes, audited claims in the host's colours, the
// unaudited claims' editable cells, row numbers and the fixed focus colour. Nothing here changes data.
#include <optional>
#include <string>

#include "platform/vcl/SysUtils.h"
#include "workbench/HostColors.h"
#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"

namespace {

constexpr vcl::TColor kStripeColor = 15921906;  // red 242, green 242, blue 242
// A TColor keeps red in the lowest byte and blue in the third: 28 + 70 * 256 + 167 * 65536 =
// 10962460.
constexpr vcl::TColor kFocusColor = 10962460;   // red 28, green 70, blue 167

void PaintFocused(dx::TdxCellStyle& style) {
  style.color = kFocusColor;
  style.fontColor = vcl::clWindow;
}

}  // namespace

// Paints in layers, each over the one before: stripe, host colour, focus. In the second list an
// audited claim ends in Color-3 even when its first-level fee has already chosen Color-4.
void TFrmMzCheck::DTLCheckOneCustomDrawCell(vcl::TObject* sender, dx::TdxTreeListNode* node,
                                            dx::TdxTreeListColumn*, bool, bool focused,
                                            dx::TdxCellStyle& style) {
  // Index 0 gets the window colour, index 1 the stripe, and so on in turn.
  style.color = node->AbsoluteIndex() % 2 == 1 ? kStripeColor : vcl::clWindow;
  if (sender == DTLCheckOne) {
    if (node->Values(DTLCheckOne_ChoiceOld->Index()) == "Y") PaintHostColor("Color-3", style);
  } else if (sender == DTLCheckTwo) {
    // The test compares the stored text, not a parsed amount, so just the exact text "0" leaves
    // the row without this colour.
    if (node->Values(DTLCheckTwo_CheckOneFee->Index()) != "0") PaintHostColor("Color-4", style);
    if (node->Values(DTLCheckTwo_ChoiceOld->Index()) == "Y") PaintHostColor("Color-3", style);
  }
  // Comes after the host colours, so a font colour set there does not last, and before the focus,
  // which needs its own light font on the dark background.
  style.fontColor = vcl::clNone;
  if (focused) PaintFocused(style);
}

namespace {

/// The editable cells of a claim not yet audited at the page's level stand out.
void PaintUnaudited(const dx::TdxTreeListNode* node, const dx::TdxTreeListColumn* choiceOld,
                    dx::TdxCellStyle& style) {
  // Reads ChoiceOld instead of the editable tick, so ticking a claim does not by itself change
  // these cells. A value other than "N" leaves the style as it was handed in.
  if (node->Values(choiceOld->Index()) != "N") return;
  style.color = vcl::clInfoBk;
  style.fontColor = vcl::clNone;
}

}  // namespace

void TFrmMzCheck::DTLCheckOne_CheckOneFeeCustomDrawCell(vcl::TObject*, dx::TdxTreeListNode* node,
                                                        dx::TdxTreeListColumn*, bool, bool,
                                                        dx::TdxCellStyle& style) {
  PaintUnaudited(node, DTLCheckOne_ChoiceOld, style);
}

void TFrmMzCheck::DTLCheckOne_CheckRemark1CustomDrawCell(vcl::TObject*, dx::TdxTreeListNode* node,
                                                         dx::TdxTreeListColumn*, bool, bool,
                                                         dx::TdxCellStyle& style) {
  PaintUnaudited(node, DTLCheckOne_ChoiceOld, style);
}

// The second page marks its tick column this way, judged by its own ChoiceOld column.
void TFrmMzCheck::DTLCheckTwo_ChoiceCustomDrawCell(vcl::TObject*, dx::TdxTreeListNode* node,
                                                   dx::TdxTreeListColumn*, bool, bool,
                                                   dx::TdxCellStyle& style) {
  PaintUnaudited(node, DTLCheckTwo_ChoiceOld, style);
}

// The number is worked out from the node's position while drawing, 0 giving "1", and is not
// written back to the node.
void TFrmMzCheck::DTLCheckOne_IDCustomDrawCell(vcl::TObject*, dx::TdxTreeListNode* node,
                                               dx::TdxTreeListColumn*, bool, bool, dx::TdxCellStyle& style) {
  style.text = std::to_string(node->AbsoluteIndex() + 1);
}

void TFrmMzCheck::DTLCheckTwo_IDCustomDrawCell(vcl::TObject*, dx::TdxTreeListNode* node,
                                               dx::TdxTreeListColumn*, bool, bool, dx::TdxCellStyle& style) {
  style.text = std::to_string(node->AbsoluteIndex() + 1);
}

// Leaves the background as the list set it unless the cell is focused.
void TFrmMzCheck::TLstXzqhCustomDrawCell(vcl::TObject*, dx::TdxTreeListNode*, dx::TdxTreeListColumn*, bool,
                                         bool focused, dx::TdxCellStyle& style) {
  style.fontColor = vcl::clNone;
  if (focused) PaintFocused(style);
}

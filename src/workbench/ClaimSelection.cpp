// Ticking claims, the changed flag, the locks of audited claims and the select-all popup.
#include <string>

#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"
#include "workbench/WorkbenchControls.h"

using workbench::CellAmount;

namespace {

// Maintains the editing state of a claim row: the current tick in Choice, the tick as loaded in
// ChoiceOld, the changed flag in Bj and the audited amount. A toggle click first settles the
// amount, then writes the tick, then recomputes the totals; a change in an editable cell flags the
// focused row. Moving to another row resets which cells can be edited and which buttons are
// enabled. The popup commands apply the same rules to a whole list, which they find through the
// marker left by the last right-click.
void SetCell(dx::TdxTreeListNode* node, const dx::TdxTreeListColumn* column, const std::string& text) {
  node->SetValues(column->Index(), text);
}

// Passes on the reference that Values returns instead of copying the text, so read it before the
// same cell is written again.
const std::string& Cell(const dx::TdxTreeListNode* node, const dx::TdxTreeListColumn* column) {
  return node->Values(column->Index());
}

/// Locks (or unlocks) the cells the auditor edits.
void SetEditable(std::initializer_list<dx::TdxTreeListColumn*> columns, bool editable) {
  // The lock sits on the column, not on the row. It therefore holds for whichever row has the
  // focus and must be set anew whenever the focus moves.
  for (dx::TdxTreeListColumn* column : columns) {
    column->SetReadOnly(!editable);
    column->SetDisableEditor(!editable);
  }
}

}  // namespace

// Any choice other than "N" counts as a tick, and a list name other than the two tested changes
// nothing. Ticking fills in an amount only where there is none: with FreeFee 85.50 an amount of
// 0.00 becomes 85.50, while 60.00 stays.
void TFrmMzCheck::SetCheckFee(dx::TdxTreeListNode* node, const std::string& choice,
                              const std::string& listName) {
  if (listName == "DTLCheckOne") {
    const double amount = CellAmount(Cell(node, DTLCheckOne_CheckOneFee));
    if (choice == "N") {
      SetCell(node, DTLCheckOne_CheckOneFee, "0.00");
      SetCell(node, DTLCheckOne_CheckRemark1, "");
      return;
    }
    if (amount == 0) SetCell(node, DTLCheckOne_CheckOneFee, Cell(node, DTLCheckOne_FreeFee));
  } else if (listName == "DTLCheckTwo") {
    const double amount = CellAmount(Cell(node, DTLCheckTwo_CheckFee));
    if (choice == "N") {
      SetCell(node, DTLCheckTwo_CheckFee, "0.00");
      SetCell(node, DTLCheckTwo_CheckRemark2, "");
      return;
    }
    if (amount != 0) return;
    // A text test: "0" is how the database gives a missing first-level amount, "0.00" is an amount.
    const std::string& firstLevel = Cell(node, DTLCheckTwo_CheckOneFee);
    // With FreeFee 85.50, a first-level text of "0" gives 85.50, "70.00" gives 70.00, and "0.00"
    // gives 0.00, because a first level that granted nothing is still a decision.
    const bool hasFirstLevel = !firstLevel.empty() && firstLevel != "0";
    SetCell(node, DTLCheckTwo_CheckFee, hasFirstLevel ? firstLevel : Cell(node, DTLCheckTwo_FreeFee));
  }
}

void TFrmMzCheck::DTLCheckOne_ChoiceToggleClick(vcl::TObject*, const std::string& text) {
  dx::TdxTreeListNode* row = DTLCheckOne->FocusedNode();
  if (DTLCheckOne->Count() == 0 || row == nullptr) return;
  // Tested first so that ticking a claim keeps an amount that was already entered.
  if (CellAmount(Cell(row, DTLCheckOne_CheckOneFee)) == 0) SetCheckFee(row, text, "DTLCheckOne");
  // Any other text leaves the tick as it was. The tick has to be written before CalcTotal, which
  // reads the Choice column.
  if (text == "Y" || text == "N") SetCell(row, DTLCheckOne_Choice, text);
  CalcTotal(1);
}

void TFrmMzCheck::DTLCheckTwo_ChoiceToggleClick(vcl::TObject*, const std::string& text) {
  dx::TdxTreeListNode* row = DTLCheckTwo->FocusedNode();
  if (DTLCheckTwo->Count() == 0 || row == nullptr) return;
  // Here the amount tested is the second level's own CheckFee; the first-level amount serves only
  // as a source for it.
  if (CellAmount(Cell(row, DTLCheckTwo_CheckFee)) == 0) SetCheckFee(row, text, "DTLCheckTwo");
  if (text == "Y" || text == "N") SetCell(row, DTLCheckTwo_Choice, text);
  CalcTotal(2);
}

// Rows load with Bj at "0", and "1" marks one for the next commit. Only the focused row is
// flagged, so code that changes other rows must set Bj itself.
void TFrmMzCheck::DTLCheckOne_ChoiceChange(vcl::TObject*) {
  if (dx::TdxTreeListNode* row = DTLCheckOne->FocusedNode()) SetCell(row, DTLCheckOne_Bj, "1");
}

void TFrmMzCheck::DTLCheckTwo_ChoiceChange(vcl::TObject*) {
  if (dx::TdxTreeListNode* row = DTLCheckTwo->FocusedNode()) SetCell(row, DTLCheckTwo_Bj, "1");
}

// Only the amount column feeds the sums, so an edited remark needs no recount.
void TFrmMzCheck::DTLCheckOneEdited(vcl::TObject*, dx::TdxTreeListNode*) {
  if (DTLCheckOne->FocusedColumn() == DTLCheckOne_CheckOneFee->Index()) CalcTotal(1);
}

void TFrmMzCheck::DTLCheckTwoEdited(vcl::TObject*, dx::TdxTreeListNode*) {
  if (DTLCheckTwo->FocusedColumn() == DTLCheckTwo_CheckFee->Index()) CalcTotal(2);
}

void TFrmMzCheck::DTLCheckOneChangeNode(vcl::TObject*, dx::TdxTreeListNode*, dx::TdxTreeListNode* node) {
  if (node == nullptr) return;
  // A claim with a second-level auditor is frozen at the first level.
  const bool passedAbove = !vcl::Trim(Cell(node, DTLCheckOne_CheckerCode)).empty();
  // The code is trimmed first, so a CheckerCode of blanks alone leaves the row open for editing.
  SetEditable({DTLCheckOne_CheckOneFee, DTLCheckOne_Choice, DTLCheckOne_CheckRemark1}, !passedAbove);
  ApplyPageRights(PnlBtn);
  ApplyPageRights(PMOne);
}

void TFrmMzCheck::DTLCheckTwoChangeNode(vcl::TObject*, dx::TdxTreeListNode*, dx::TdxTreeListNode* node) {
  if (node == nullptr) return;
  // The rights are applied before the locks below, which then switch buttons off on top of them.
  // In the opposite order the rights could undo a lock.
  ApplyPageRights(PnlBtnTwo);
  ApplyPageRights(PMTwo);
  // The test uses the tick as loaded, so a claim the user has just ticked stays editable until it
  // is stored and loaded again.
  const bool stored = Cell(node, DTLCheckTwo_ChoiceOld) == "Y";
  SetEditable({DTLCheckTwo_CheckFee, DTLCheckTwo_Choice, DTLCheckTwo_CheckRemark2}, !stored);
  if (stored) {
    BtnClear->SetEnabled(false);
    // A bill whose claims have all passed the second level is completed by the commit, so the
    // button stays as the rights give it; otherwise the bill could never leave the pending lists.
    bool allStored = true;
    // With loaded ticks Y, Y, N, focusing a Y row disables BtnCheck; with Y, Y, Y it keeps the
    // state the rights gave it.
    for (dx::TdxTreeListNode* row = DTLCheckTwo->TopNode(); row != nullptr; row = row->GetNextSibling()) {
      if (Cell(row, DTLCheckTwo_ChoiceOld) != "Y") allStored = false;
    }
    if (!allStored) BtnCheck->SetEnabled(false);
  }
}

void TFrmMzCheck::DTLCheckOneMouseDown(vcl::TObject*, vcl::TMouseButton button, vcl::TShiftState, int, int) {
  if (button != vcl::TMouseButton::mbRight) return;
  // Both lists share one popup menu, so the marker must be set before the menu opens; its commands
  // read it to find their list.
  PopupListNo() = "1";
  PMnu1->PopupFromCursorPos();
}

void TFrmMzCheck::DTLCheckTwoMouseDown(vcl::TObject*, vcl::TMouseButton button, vcl::TShiftState, int, int) {
  if (button != vcl::TMouseButton::mbRight) return;
  PopupListNo() = "2";
  PMnu1->PopupFromCursorPos();
}

dx::TdxTreeList* TFrmMzCheck::PopupList(int& listNo) const {
  const std::string& marker = PopupListNo();
  // A marker other than "1" or "2" gives number 0 and a null list, which callers must test before
  // use.
  listNo = marker == "1" ? 1 : marker == "2" ? 2 : 0;
  return listNo == 1 ? DTLCheckOne : listNo == 2 ? DTLCheckTwo : nullptr;
}

void TFrmMzCheck::dxBarButton1Click(vcl::TObject*) {
  int listNo = 0;
  dx::TdxTreeList* list = PopupList(listNo);
  if (list == nullptr || list->Count() == 0) return;
  const bool one = listNo == 1;
  dx::TdxTreeListColumn* choiceOld = one ? DTLCheckOne_ChoiceOld : DTLCheckTwo_ChoiceOld;
  for (dx::TdxTreeListNode* row = list->TopNode(); row != nullptr; row = row->GetNextSibling()) {
    // Claims already stored as ticked are passed over, so their amounts and flags stay untouched.
    if (Cell(row, choiceOld) != "N") continue;
    SetCell(row, one ? DTLCheckOne_Bj : DTLCheckTwo_Bj, "1");
    SetCell(row, one ? DTLCheckOne_Choice : DTLCheckTwo_Choice, "Y");
    // SetCheckFee compares this name with the literal list names, so renaming a list component
    // would silently stop the amounts from being filled in.
    SetCheckFee(row, "Y", list->Name());
  }
  CalcTotal(listNo);
}

void TFrmMzCheck::dxBarButton2Click(vcl::TObject*) {
  int listNo = 0;
  dx::TdxTreeList* list = PopupList(listNo);
  if (list == nullptr || list->Count() == 0) return;
  const bool one = listNo == 1;
  dx::TdxTreeListColumn* choiceOld = one ? DTLCheckOne_ChoiceOld : DTLCheckTwo_ChoiceOld;
  for (dx::TdxTreeListNode* row = list->TopNode(); row != nullptr; row = row->GetNextSibling()) {
    if (Cell(row, choiceOld) != "N") continue;
    SetCell(row, one ? DTLCheckOne_Choice : DTLCheckTwo_Choice, "N");
    // The cast gives both arms of the conditional a common pointer type.
    SetCell(row, one ? static_cast<dx::TdxTreeListColumn*>(DTLCheckOne_CheckOneFee) : DTLCheckTwo_CheckFee,
            "0.00");
  }
  CalcTotal(listNo);
}

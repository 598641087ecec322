/*
 * Walks a list's nodes in GetNext order and focuses the first one whose cell text matches; the
 * search boxes call it for the card number and then, if that fails, for the patient name.
 */
#include "workbench/FindByColumnValue.h"

#include "platform/dx/TreeList.h"

bool FindByColumnValue(const std::string& text, vcl::TControl* list, const std::string& columnName,
                       bool continueSearch) {
  // Tree lists and data-bound grids share this base; nothing else holds nodes.
  auto* nodes = dynamic_cast<dx::TdxTreeListControl*>(list);
  if (nodes == nullptr || nodes->TopNode() == nullptr) return false;
  const dx::TdxTreeListColumn* column = nodes->ColumnByName(columnName);
  if (column == nullptr) return false;

  dx::TdxTreeListNode* node = nodes->TopNode();
  // With the last node focused, node becomes null and the search fails without wrapping.
  if (continueSearch && nodes->FocusedNode() != nullptr) node = nodes->FocusedNode()->GetNext();
  for (; node != nullptr; node = node->GetNext()) {
    if (node->Values(column->Index()) == text) {
      nodes->SetFocusedNode(node);
      return true;
    }
  }
  return false;
}

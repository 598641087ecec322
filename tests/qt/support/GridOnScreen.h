#pragma once
// Where a list's rows and cells are drawn on screen, so that tests click them as a person does.
#include <QTreeView>

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/dx/TreeList.h"
#include "widgetset/qt/TreeListPeer.h"

namespace qttest {

inline qtws::TreeListPeer& PeerOf(dx::TdxTreeListControl& list) {
  auto* peer = dynamic_cast<qtws::TreeListPeer*>(list.Peer());
  if (peer == nullptr) throw std::runtime_error(list.Name() + " has no Qt peer");
  return *peer;
}

/// The view that shows the cell's column and the cell's rectangle there (scrolled into sight).
inline std::pair<QTreeView*, QRect> CellOnScreen(dx::TdxTreeListControl& list, dx::TdxTreeListNode* node,
                                                 const std::string& column) {
  return PeerOf(list).CellOnScreen(node, list.ColumnByName(column)->Index());
}

/// The tick box inside a check cell.
inline QRect CheckBoxOf(QTreeView* view, const QRect& cell) {
  return qtws::TreeListPeer::CheckBoxOf(view, cell);
}

}  // namespace qttest

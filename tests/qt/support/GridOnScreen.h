#pragma once
// Where a list's rows and cells are drawn on screen, so that tests click them as a person does.
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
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
  qtws::TreeListPeer& peer = PeerOf(list);
  const int index = list.ColumnByName(column)->Index();
  QTreeView* view = peer.FrozenView() != nullptr && !peer.FrozenView()->isColumnHidden(index)
                        ? peer.FrozenView()
                        : peer.MainView();
  const QModelIndex cell = peer.Model().IndexOf(node, index);
  view->scrollTo(cell);
  return {view, view->visualRect(cell)};
}

/// The tick box inside a check cell.
inline QRect CheckBoxOf(QTreeView* view, const QRect& cell) {
  QStyleOptionViewItem option;
  option.initFrom(view);
  option.rect = cell;
  option.features = QStyleOptionViewItem::HasCheckIndicator;
  return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
}

/// A right click as the window system delivers it: press, the context menu request, release
/// (QTest's mouse events alone make no context menu event).
inline void RightClick(QWidget* widget, QPoint at) {
  QTest::mousePress(widget, Qt::RightButton, {}, at);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
  QCoreApplication::sendEvent(widget, &menu);
  QTest::mouseRelease(widget, Qt::RightButton, {}, at);
}

}  // namespace qttest

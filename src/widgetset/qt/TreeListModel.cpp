/*
 * Presents a tree list's nodes to Qt views through a private mirror of the node tree: the root
 * order, each node's children and each node's parent. Structure queries such as index, parent and
 * rowCount answer from that mirror, while cell contents are read live from the list. The mirror
 * changes only between the matching begin and end signals, so NodeRemoving has to run while the
 * node still exists and NodeAdded once it is in the list. User edits go the other way, through
 * setData into the list.
 */
#include "widgetset/qt/TreeListModel.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <optional>

#include "widgetset/qt/Colors.h"
#include "widgetset/qt/WidgetPeer.h"

namespace qtws {
namespace {

Qt::Alignment ToQtAlignment(vcl::TAlignment alignment) {
  switch (alignment) {
    case vcl::TAlignment::taRightJustify:
      return Qt::AlignRight | Qt::AlignVCenter;
    case vcl::TAlignment::taCenter:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case vcl::TAlignment::taLeftJustify:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

TreeListModel::TreeListModel(dx::TdxTreeListControl& list, QObject* parent)
    : QAbstractItemModel(parent), list_(list) {
  ResetFromList();
}

// Null stands for the invisible root. A node without an entry gets the shared empty vector, so
// callers can take a reference without checking or inserting anything.
const TreeListModel::Children& TreeListModel::ChildrenOf(const dx::TdxTreeListNode* node) const {
  static const Children none;
  if (node == nullptr) return roots_;
  const auto found = children_.find(node);
  return found == children_.end() ? none : found->second;
}

// Tries the node's own index first, which makes the usual lookup constant time, and searches the
// siblings only when the mirror holds another node there. Gives -1 for a node the mirror does not
// know.
int TreeListModel::RowOf(const dx::TdxTreeListNode* node) const {
  const auto parent = parents_.find(node);
  if (parent == parents_.end()) return -1;
  const Children& siblings = ChildrenOf(parent->second);
  // The list numbers siblings in their current order; the mirror keeps the same order.
  const int guess = node->Index();
  if (guess >= 0 && guess < static_cast<int>(siblings.size()) &&
      siblings[static_cast<std::size_t>(guess)] == node) {
    return guess;
  }
  const auto at = std::find(siblings.begin(), siblings.end(), node);
  return at == siblings.end() ? -1 : static_cast<int>(at - siblings.begin());
}

QModelIndex TreeListModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= columns_) return {};
  // Only column 0 cells have children, in agreement with rowCount and flags.
  if (parent.isValid() && parent.column() != 0) return {};
  const Children& rows = ChildrenOf(NodeAt(parent));
  if (row >= static_cast<int>(rows.size())) return {};
  // The index carries the node pointer itself, so NodeAt needs no lookup, and the node must stay
  // alive as long as views may use the index.
  return createIndex(row, column, rows[static_cast<std::size_t>(row)]);
}

QModelIndex TreeListModel::parent(const QModelIndex& child) const {
  dx::TdxTreeListNode* node = NodeAt(child);
  if (node == nullptr) return {};
  const auto parent = parents_.find(node);
  if (parent == parents_.end() || parent->second == nullptr) return {};
  // A parent index has column 0 whichever column the child is in, so the cells of one row all
  // report the same parent.
  return createIndex(RowOf(parent->second), 0, parent->second);
}

int TreeListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  return static_cast<int>(ChildrenOf(NodeAt(parent)).size());
}

int TreeListModel::columnCount(const QModelIndex&) const { return columns_; }

dx::TdxTreeListNode* TreeListModel::NodeAt(const QModelIndex& index) const {
  return index.isValid() ? static_cast<dx::TdxTreeListNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TreeListModel::IndexOf(dx::TdxTreeListNode* node, int column) const {
  if (node == nullptr || column < 0 || column >= columns_) return {};
  const int row = RowOf(node);
  return row < 0 ? QModelIndex() : createIndex(row, column, node);
}

QVariant TreeListModel::data(const QModelIndex& index, int role) const {
  std::optional<dx::TdxCellStyle> style;
  return CellData(index, role, style);
}

void TreeListModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
  // A delegate asks for every role of a cell at once: the drawing handlers run once for all of them.
  std::optional<dx::TdxCellStyle> style;
  for (QModelRoleData& roleData : roleDataSpan) roleData.setData(CellData(index, roleData.role(), style));
}

// The style is fetched on the first role that needs it and kept in the caller's optional. Edit
// text, tick state and icon never ask for it, so they run no drawing handler.
QVariant TreeListModel::CellData(const QModelIndex& index, int role, std::optional<dx::TdxCellStyle>& style) const {
  dx::TdxTreeListNode* node = NodeAt(index);
  if (node == nullptr) return {};
  dx::TdxTreeListColumn* column = list_.Columns(index.column());
  const bool isCheck = column->Kind() == dx::TdxColumnKind::ckCheck;
  auto drawn = [&]() -> const dx::TdxCellStyle& {
    if (!style) style = list_.CellStyle(node, column);
    return *style;
  };
  switch (role) {
    case Qt::DisplayRole: return isCheck ? QVariant() : QVariant(QString::fromStdString(drawn().text));
    case Qt::EditRole: return QString::fromStdString(node->Values(index.column()));
    case Qt::CheckStateRole:
      if (!isCheck) return {};
      return static_cast<const dx::TdxTreeListCheckColumn*>(column)->IsChecked(node->Values(index.column()))
                 ? Qt::Checked
                 : Qt::Unchecked;
    case Qt::BackgroundRole: {
      const QColor color = ToQColor(drawn().color, QApplication::palette());
      // An empty variant leaves the background to the view's own palette.
      return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::ForegroundRole: {
      const QColor color = ToQColor(drawn().fontColor, QApplication::palette());
      return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(ToQtAlignment(drawn().alignment));
    case Qt::DecorationRole: {
      if (index.column() != 0 || list_.Images() == nullptr) return {};
      // The selected picture applies only to the focused node and only when set: with ImageIndex 2
      // and SelectedIndex -1, a focused node still shows picture 2.
      const int image =
          node->Focused() && node->SelectedIndex() >= 0 ? node->SelectedIndex() : node->ImageIndex();
      if (image < 0) return {};
      // The image list names its pictures; an institution is a folder, everything else a page. The
      // style reads its icons from files: once per model, not once per painted cell.
      QIcon& icon = image == 0 ? folderIcon_ : pageIcon_;
      if (icon.isNull()) icon = QApplication::style()->standardIcon(image == 0 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
      return icon;
    }
    default:
      return {};
  }
}

// Hands the change to the list and emits no dataChanged itself; the views are told through
// NodeValueChanged or NodeChanged.
bool TreeListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  dx::TdxTreeListNode* node = NodeAt(index);
  if (node == nullptr) return false;
  dx::TdxTreeListColumn* column = list_.Columns(index.column());
  if (role == Qt::CheckStateRole && column->Kind() == dx::TdxColumnKind::ckCheck) {
    const auto* check = static_cast<const dx::TdxTreeListCheckColumn*>(column);
    const bool wanted = value.toInt() == Qt::Checked;
    // UserToggle takes no target state, so a request for the state the cell already has must stop
    // here.
    if (wanted == check->IsChecked(node->Values(index.column()))) return false;
    bool changed = false;
    UserAction([&] { changed = list_.UserToggle(node, column); });
    return changed;
  }
  if (role != Qt::EditRole) return false;
  bool accepted = false;
  UserAction([&] { accepted = list_.UserEdit(node, column, value.toString().toStdString()); });
  return accepted;
}

Qt::ItemFlags TreeListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  dx::TdxTreeListNode* node = NodeAt(index);
  // Uses the mirror rather than the list, so the flag agrees with rowCount even while the list is
  // changing.
  if (node != nullptr && !ChildrenOf(node).empty()) flags &= ~Qt::ItemNeverHasChildren;
  if (index.column() != 0) flags |= Qt::ItemNeverHasChildren;
  dx::TdxTreeListColumn* column = list_.Columns(index.column());
  if (column->CanEdit()) {
    // A check column is ticked in place and never offered a text editor.
    flags |= column->Kind() == dx::TdxColumnKind::ckCheck ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
  }
  return flags;
}

QVariant TreeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_) return {};
  dx::TdxTreeListColumn* column = list_.Columns(section);
  if (role == Qt::DisplayRole) return QString::fromStdString(column->Caption());
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ToQtAlignment(column->HeaderAlignment()));
  return {};
}

// Copies the whole subtree below the node, depth first. The recursion inserts into the same map,
// but a rehash of an unordered_map leaves references to its elements valid, so kids stays usable.
void TreeListModel::Mirror(dx::TdxTreeListNode* node) {
  Children& kids = children_[node];
  kids.clear();
  for (int i = 0; i < node->Count(); ++i) {
    dx::TdxTreeListNode* child = node->Items(i);
    kids.push_back(child);
    parents_[child] = node;
    Mirror(child);
  }
}

// Drops the node and its mirrored descendants from both maps. The parent's child vector is left
// alone; NodeRemoving erases the row there. Erasing the children's entries does not invalidate the
// iterator held here.
void TreeListModel::Forget(dx::TdxTreeListNode* node) {
  const auto found = children_.find(node);
  if (found != children_.end()) {
    for (dx::TdxTreeListNode* child : found->second) Forget(child);
    children_.erase(found);
  }
  parents_.erase(node);
}

void TreeListModel::ResetFromList() {
  beginResetModel();
  roots_.clear();
  children_.clear();
  parents_.clear();
  // The column count is refreshed only here, so a change of columns needs a full reset.
  columns_ = list_.ColumnCount();
  for (int i = 0; i < list_.Count(); ++i) {
    dx::TdxTreeListNode* root = list_.Items(i);
    roots_.push_back(root);
    // A root is stored with a null parent, which tells it apart from an unknown node that has no
    // entry.
    parents_[root] = nullptr;
    Mirror(root);
  }
  endResetModel();
}

void TreeListModel::NodeAdded(dx::TdxTreeListNode* node) {
  dx::TdxTreeListNode* parent = node->Parent();
  if (parent != nullptr && parents_.find(parent) == parents_.end()) {
    ResetFromList();  // a node under a parent the views never saw
    return;
  }
  Children& siblings = parent == nullptr ? roots_ : children_[parent];
  // Keeps the row within the mirrored siblings: index 5 among 3 siblings becomes row 3, an append.
  const int row = std::clamp(node->Index(), 0, static_cast<int>(siblings.size()));
  beginInsertRows(IndexOf(parent), row, row);
  siblings.insert(siblings.begin() + row, node);
  parents_[node] = parent;
  // Children the node already has come in under the same insertion.
  Mirror(node);
  endInsertRows();
}

void TreeListModel::NodeRemoving(dx::TdxTreeListNode* node) {
  const int row = RowOf(node);
  if (row < 0) return;
  // Copied out first, because Forget erases this entry.
  dx::TdxTreeListNode* parent = parents_[node];
  Children& siblings = parent == nullptr ? roots_ : children_[parent];
  beginRemoveRows(IndexOf(parent), row, row);
  siblings.erase(siblings.begin() + row);
  Forget(node);
  endRemoveRows();
}

void TreeListModel::NodeValueChanged(dx::TdxTreeListNode* node, int) {
  // Drawing handlers read other cells of the row (the flags that colour it): the whole row changes.
  NodeChanged(node);
}

void TreeListModel::NodeChanged(dx::TdxTreeListNode* node) {
  const QModelIndex first = IndexOf(node, 0);
  // A node outside the mirror, or a list without columns, gives an invalid index and no signal.
  if (first.isValid()) emit dataChanged(first, IndexOf(node, columns_ - 1));
}

void TreeListModel::RepaintAll() {
  if (roots_.empty() || columns_ == 0) return;
  // Every level: dataChanged covers one parent's rows.
  std::vector<dx::TdxTreeListNode*> parents = {nullptr};
  for (const auto& [node, kids] : children_) {
    if (!kids.empty()) parents.push_back(const_cast<dx::TdxTreeListNode*>(node));
  }
  for (dx::TdxTreeListNode* parent : parents) {
    const Children& rows = ChildrenOf(parent);
    if (rows.empty()) continue;
    emit dataChanged(IndexOf(rows.front(), 0), IndexOf(rows.back(), columns_ - 1));
  }
}

}  // namespace qtws

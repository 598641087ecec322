#pragma once
// A QAbstractItemModel over a tree list (and over a data-bound grid, which is one): one Qt column
// per list column, rows are nodes. Display text, background and text colour come from the list's
// CellStyle, so the drawing handlers decide; check columns through Qt::CheckStateRole; edits go
// through UserEdit and UserToggle.
#include <QAbstractItemModel>
#include <QIcon>

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/dx/TreeList.h"

namespace qtws {

class TreeListModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TreeListModel(dx::TdxTreeListControl& list, QObject* parent = nullptr);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  /// The node a row stands for, nullptr for an invalid index.
  dx::TdxTreeListNode* NodeAt(const QModelIndex& index) const;
  /// The index of a node's cell in a column (invalid for null).
  QModelIndex IndexOf(dx::TdxTreeListNode* node, int column = 0) const;

  // What the list's peer reports, turned into the model's signals.
  void NodeAdded(dx::TdxTreeListNode* node);
  void NodeRemoving(dx::TdxTreeListNode* node);
  void NodeValueChanged(dx::TdxTreeListNode* node, int column);
  void NodeChanged(dx::TdxTreeListNode* node);
  /// Everything may have changed: rebuilds the mirror of the list's nodes.
  void ResetFromList();
  /// Every cell's look may have changed.
  void RepaintAll();

 private:
  using Children = std::vector<dx::TdxTreeListNode*>;
  /// One role of a cell; the cell's style is drawn once, into `style`, for all roles that need it.
  QVariant CellData(const QModelIndex& index, int role, std::optional<dx::TdxCellStyle>& style) const;
  const Children& ChildrenOf(const dx::TdxTreeListNode* node) const;
  void Mirror(dx::TdxTreeListNode* node);
  void Forget(dx::TdxTreeListNode* node);
  int RowOf(const dx::TdxTreeListNode* node) const;

  dx::TdxTreeListControl& list_;
  // The nodes as the views last heard of them: Qt must see the rows before and after each change,
  // while the list reports a node after it was added.
  Children roots_;
  std::unordered_map<const dx::TdxTreeListNode*, Children> children_;
  std::unordered_map<const dx::TdxTreeListNode*, dx::TdxTreeListNode*> parents_;
  int columns_ = 0;
  mutable QIcon folderIcon_, pageIcon_;
};

}  // namespace qtws

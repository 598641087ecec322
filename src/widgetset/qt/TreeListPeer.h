#pragma once
// The peer of tree lists and data-bound grids: a Qt view (two, when band 0 is fixed at the left:
// a frozen view beside a scrolling one, sharing model and selection) over TreeListModel.
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/dx/TreeList.h"
#include "widgetset/qt/TreeListModel.h"
#include "widgetset/qt/WidgetPeer.h"

namespace qtws {

/// Paints a cell as the list's CellStyle says (no Qt selection highlight: the style carries it),
/// grid lines in the list's colour, one row height for every view of the list; edits commit
/// through the model, then Enter or Tab moves the list's focused cell.
class CellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  CellDelegate(dx::TdxTreeListControl& list, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  /// The one row height of every view of the list.
  int RowHeight() const;

 protected:
  bool eventFilter(QObject* editor, QEvent* event) override;
  /// A tick box keeps the ordinary text colour for its mark: on the focused row the cell's text
  /// colour is the window colour, which would draw the mark white on a white box.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  /// The list's focused node and column, while the keyboard focus is in the list.
  bool IsFocusedCell(const QModelIndex& index) const;
  dx::TdxTreeListControl& list_;
  mutable std::optional<vcl::TFont> measuredFont_;
  mutable int rowHeight_ = 0;
};

class TreeListPeer : public WidgetPeer<dx::TdxTreeListPeer> {
 public:
  explicit TreeListPeer(dx::TdxTreeListControl& list);
  ~TreeListPeer() override;

  void SetOptions(const dx::TdxTreeListOptions& options) override;
  void ColumnsChanged() override;
  void NodeAdded(dx::TdxTreeListNode* node) override;
  void NodeRemoving(dx::TdxTreeListNode* node) override;
  void NodesCleared() override;
  void NodeValueChanged(dx::TdxTreeListNode* node, int index) override;
  void NodeChanged(dx::TdxTreeListNode* node) override;
  void FocusChanged(dx::TdxTreeListNode* node, int column) override;
  void Reset() override;
  void Repaint() override;
  void FooterChanged() override;
  void SetColor(vcl::TColor color) override;
  void SetFont(const vcl::TFont& font) override;
  void SetFocus() override;

  TreeListModel& Model() const { return *model_; }
  /// The scrolling view (the only one without a fixed band).
  QTreeView* MainView() const { return main_; }
  /// The view of the fixed band 0, nullptr when the list has none.
  QTreeView* FrozenView() const { return frozen_; }
  /// Where a cell is drawn: the view showing its column and the cell's rectangle in that view's
  /// viewport, its parents expanded and the cell scrolled into sight (so that it can be clicked).
  std::pair<QTreeView*, QRect> CellOnScreen(dx::TdxTreeListNode* node, int column) const;
  /// The tick box inside a check cell drawn at `cell`.
  static QRect CheckBoxOf(QTreeView* view, const QRect& cell);
  /// The footer strip (data-bound grids with a footer), nullptr otherwise.
  QWidget* Footer() const;
  /// Where the footer's texts come from (the data-bound grid's summaries).
  void SetFooterText(std::function<std::string(const dx::TdxTreeListColumn&)> text) {
    footerText_ = std::move(text);
    UpdateFooter();
  }

 private:
  class ViewFilter;
  class GeometryWatcher;
  void BuildViews();
  void ApplyColumns();
  void SyncFocus();
  void ApplyExpansion();
  void ApplyExpansion(dx::TdxTreeListNode* node);
  void ExpandAsTheNode(dx::TdxTreeListNode* node);
  void UpdateFooter();
  void PlaceFooterCells();
  bool Frozen() const;

  dx::TdxTreeListControl& list_;
  std::unique_ptr<TreeListModel> model_;
  // The row last drawn as focused, repainted when the focus leaves it.
  dx::TdxTreeListNode* painted_ = nullptr;
  QTreeView* main_ = nullptr;
  QTreeView* frozen_ = nullptr;
  // Below the frozen view, as high as the scrolling view's horizontal scroll bar: the two views'
  // viewports are then equally high, so they scroll to the same last row.
  QWidget* frozenSpacer_ = nullptr;
  // The footer strip: one part under each view, clipping its cells as the view clips its columns.
  QWidget* footer_ = nullptr;
  QWidget* footerFrozen_ = nullptr;
  QWidget* footerMain_ = nullptr;
  std::unique_ptr<ViewFilter> filter_;
  std::unique_ptr<GeometryWatcher> watcher_;
  dx::TdxTreeListOptions options_;
  std::function<std::string(const dx::TdxTreeListColumn&)> footerText_;
};

}  // namespace qtws

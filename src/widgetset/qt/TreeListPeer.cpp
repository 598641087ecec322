#include "widgetset/qt/TreeListPeer.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <limits>

#include "widgetset/qt/InputRouter.h"
#include "widgetset/qt/MenuPeer.h"

namespace qtws {
namespace {

constexpr int kDefaultColumnWidth = 64;

int ColumnWidth(const dx::TdxTreeListColumn& column) {
  return column.Width() > 0 ? column.Width() : kDefaultColumnWidth;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Cells.

CellDelegate::CellDelegate(dx::TdxTreeListControl& list, QObject* parent)
    : QStyledItemDelegate(parent), list_(list) {}

int CellDelegate::RowHeight() const {
  // One height for every row of every view of the list, whatever the text: otherwise rows
  // with Chinese text (taller glyphs in the fallback face) drift apart between the two views.
  // Measured again only when the list's font changes: views ask for it for every cell they lay out.
  if (!measuredFont_ || !(*measuredFont_ == list_.Font())) {
    measuredFont_ = list_.Font();
    rowHeight_ = QFontMetrics(ToQFont(*measuredFont_)).height() + 6;
  }
  return rowHeight_;
}

QSize CellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return {QStyledItemDelegate::sizeHint(option, index).width(), RowHeight()};
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  // The list's CellStyle paints selection and focus itself (its handlers decide the colours).
  cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  cell.textElideMode = list_.Options().showEllipsis ? Qt::ElideRight : Qt::ElideNone;
  // What QStyledItemDelegate::paint does, with the cell's roles read once: the style fills the
  // background from the same option it draws the text from, and the list's drawing handlers run
  // once a cell.
  initStyleOption(&cell, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
  if (IsFocusedCell(index)) {
    // The platform's dotted frame round the focused cell while the list has the keyboard focus.
    painter->save();
    painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
    painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
    painter->restore();
  }
  if (list_.Options().showGrid) {
    // The right and bottom edges, filled as one-pixel strips: the same pixels as lines drawn with
    // a one-pixel pen, without the pen's stroking and a painter state saved for every cell.
    const QColor line = ToQColor(list_.Options().gridLineColor, option.palette);
    const QColor colour = line.isValid() ? line : option.palette.color(QPalette::Mid);
    const QRect& r = option.rect;
    painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
  }
}

bool CellDelegate::IsFocusedCell(const QModelIndex& index) const {
  // The cell first: it is asked for every painted cell, and only one can be focused.
  const auto* model = dynamic_cast<const TreeListModel*>(index.model());
  if (model == nullptr || index.column() != list_.FocusedColumn() || model->NodeAt(index) != list_.FocusedNode())
    return false;
  QWidget* own = WidgetOf(&list_);
  QWidget* focus = QApplication::focusWidget();
  if (own == nullptr || focus == nullptr || !own->isAncestorOf(focus)) return false;
  return !focus->property(kCellEditorProperty).toBool();  // the editor shows the cell
}

void CellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (index.isValid() && list_.Columns(index.column())->Kind() == dx::TdxColumnKind::ckCheck) {
    option->palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
  }
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
  dx::TdxTreeListColumn* column = list_.Columns(index.column());
  if (column->Kind() == dx::TdxColumnKind::ckCheck || !column->CanEdit()) return nullptr;
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  editor->setObjectName("CellEditor");
  editor->setProperty(kCellEditorProperty, true);
  if (column->MaxLength() > 0) editor->setMaxLength(column->MaxLength());
  if (column->Kind() == dx::TdxColumnKind::ckCurrency)
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  editor->installEventFilter(const_cast<CellDelegate*>(this));
  return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    // An editor opened by a typed key already holds that key: keep it.
    if (line->text().isEmpty()) line->setText(index.data(Qt::EditRole).toString());
  }
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // An editor the user typed nothing into finishes no edit (it opens on every focused cell).
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (line != nullptr && line->isModified()) model->setData(index, line->text(), Qt::EditRole);
}

namespace {

bool IsCommandKey(const QKeyEvent& key, vcl::TKey virtualKey, vcl::TShiftState shift) {
  const bool letterOrDigit = vcl::IsLetterKey(virtualKey) || vcl::IsDigitKey(virtualKey);
  if (shift.Contains(vcl::ssAlt) && !shift.Contains(vcl::ssCtrl)) return letterOrDigit;
  if (!shift.Contains(vcl::ssCtrl) || shift.Contains(vcl::ssAlt) || !vcl::IsLetterKey(virtualKey)) return false;
  for (const QKeySequence::StandardKey editing : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                                   QKeySequence::Undo, QKeySequence::Redo,
                                                   QKeySequence::SelectAll}) {
    if (key.matches(editing)) return false;
  }
  return true;
}

}  // namespace

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QLineEdit*>(object);
  if (editor == nullptr || event->type() != QEvent::KeyPress)
    return QStyledItemDelegate::eventFilter(object, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const vcl::TShiftState shift = ToShiftState(key->modifiers());
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      // The edit is finished (UserEdit, its change and edited events) before the list moves on.
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      const bool isTab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
      const vcl::TShiftState moveShift = key->key() == Qt::Key_Backtab ? shift | vcl::ssShift : shift;
      UserAction([&] { list_.UserKeyDown(isTab ? vcl::VK_TAB : vcl::VK_RETURN, moveShift); });
      return true;
    }
    case Qt::Key_Escape:
      emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
      return true;
    default: {
      const vcl::TKey virtualKey = ToVirtualKey(key->key());
      if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F12) {
        UserAction([&] { list_.UserKeyDown(virtualKey, shift); });
        return true;
      }
      // Alt with a letter or digit is a button's or menu's accelerator, Ctrl with a letter the
      // editor does not use a command's key (Ctrl+E, Ctrl+P): the edit is finished first, so that
      // the command (一级审核 on Alt+S) works with what the cell shows.
      if (IsCommandKey(*key, virtualKey, shift)) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        UserAction([&] { list_.UserKeyDown(virtualKey, shift); });
        return true;
      }
      return QStyledItemDelegate::eventFilter(object, event);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The views: the indentation and branch area of a row takes the row's own background, since the
// cell styles paint selection and focus (Qt would fill it with its selection colour).

class ListView : public QTreeView {
 public:
  using QTreeView::QTreeView;

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
    QStyleOptionViewItem row = option;
    const QVariant background = index.siblingAtColumn(0).data(Qt::BackgroundRole);
    row.palette.setColor(QPalette::Highlight, background.isValid() ? background.value<QColor>()
                                                                   : option.palette.color(QPalette::Base));
    QTreeView::drawRow(painter, row, index);
  }

  // A change within one row of a flat list repaints that row only: the base repaints the whole
  // viewport for any range wider than one cell, and a focus move changes two rows of dozens shown.
  // Rows with children and changes while an editor is open take the base's way, and so does row 0
  // when its height is no longer the delegate's row height (the base measures the default row
  // height from row 0, asking every column's size; a cell's data never changes that height).
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) override {
    if (topLeft.row() != bottomRight.row() || topLeft.parent() != bottomRight.parent() ||
        state() == EditingState || model()->hasChildren(topLeft.siblingAtColumn(0))) {
      QTreeView::dataChanged(topLeft, bottomRight, roles);
      return;
    }
    for (int visual = 0; visual < header()->count(); ++visual) {
      const int logical = header()->logicalIndex(visual);
      if (header()->isSectionHidden(logical)) continue;
      const QModelIndex first = topLeft.siblingAtColumn(logical);
      QRect cell = RowOfAFlatList(first);
      if (!cell.isValid()) {
        cell = visualRect(first);
        if (topLeft.row() == 0 && !HasTheRowHeight(cell)) break;
      }
      if (cell.isValid()) viewport()->update(QRect(0, cell.top(), viewport()->width(), cell.height()));
      return;
    }
    if (topLeft.row() == 0) QTreeView::dataChanged(topLeft, bottomRight, roles);
  }

 private:
  int DelegateRowHeight() const {
    const auto* delegate = qobject_cast<const CellDelegate*>(itemDelegate());
    return delegate != nullptr ? delegate->RowHeight() : 0;
  }
  bool HasTheRowHeight(const QRect& cell) const {
    return cell.isValid() && cell.height() == DelegateRowHeight();
  }
  /// Where a cell of row r is drawn when the rows above it are r rows of the delegate's height, as
  /// in a flat list; invalid when the view's own hit test does not put that row exactly there. The
  /// base's visualRect searches the row among the view's items from the one it looked at last,
  /// and walks the whole list for row 0 (a page move to the top of 10,000 claims paid that twice).
  QRect RowOfAFlatList(const QModelIndex& cell) const {
    const int height = DelegateRowHeight();
    if (height <= 0 || cell.row() > std::numeric_limits<int>::max() / height - 1) return {};
    const int top = cell.row() * height - verticalOffset();
    const int left = columnViewportPosition(cell.column());
    auto at = [&](int y) { return indexAt(QPoint(left, y)); };
    // The row under its top and bottom pixel, another one (or none) below it; row 0 alone in
    // the list cannot show that it is not higher than the delegate's height.
    const QModelIndex below = at(top + height);
    if (at(top) != cell || at(top + height - 1) != cell || below == cell || (!below.isValid() && cell.row() == 0))
      return {};
    return {left, top, columnWidth(cell.column()), height};
  }

 protected:

  // The focus alone picks no row: a list without a current row gets its first one from Qt when the
  // focus comes by a key, back from a popup menu or with the window, and the model would take that
  // row (an institution) for the user's choice, which the bill commands act on. A key that moves
  // still starts at the first row.
  void focusInEvent(QFocusEvent* event) override {
    if (currentIndex().isValid() || event->reason() == Qt::MouseFocusReason) {
      QTreeView::focusInEvent(event);
      return;
    }
    QFocusEvent withoutRow(QEvent::FocusIn, Qt::MouseFocusReason);  // the one reason Qt picks none for
    QTreeView::focusInEvent(&withoutRow);
  }
};

// ---------------------------------------------------------------------------------------------
// Mouse on the views: cells focus through UserFocus, then the list hears the button.

class TreeListPeer::ViewFilter : public QObject {
 public:
  explicit ViewFilter(TreeListPeer& peer) : peer_(peer) {}
  /// Hears the view's focus and its viewport's mouse.
  void Watch(QTreeView* view) {
    viewports_.emplace_back(view->viewport());
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    bool handled = false;
    UserAction([&] { handled = Filter(watched, event); });
    return handled;
  }

 private:
  bool Filter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      // The focused cell's frame may sit in the other view of the pair.
      for (const QPointer<QWidget>& viewport : viewports_) {
        if (viewport) viewport->update();
      }
      return false;
    }
    auto* viewport = qobject_cast<QWidget*>(watched);
    auto* view = viewport != nullptr ? qobject_cast<QTreeView*>(viewport->parentWidget()) : nullptr;
    if (view == nullptr) return false;
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      RememberPressPosition(mouse->globalPosition().toPoint());
      const QModelIndex index = view->indexAt(mouse->position().toPoint());
      const vcl::TShiftState shift = ToShiftState(mouse->modifiers());
      const QPoint at = peer_.Widget()->mapFromGlobal(mouse->globalPosition().toPoint());
      if (mouse->button() == Qt::RightButton) {
        peer_.list_.UserMouseDown(vcl::TMouseButton::mbRight, shift | vcl::ssRight, at.x(), at.y());
        return true;  // a right click keeps the focused row, as on the original platform
      }
      if (mouse->button() == Qt::LeftButton) {
        if (dx::TdxTreeListNode* node = peer_.model_->NodeAt(index)) {
          peer_.list_.UserFocus(node, peer_.list_.Columns(index.column()), shift);
          // The list refused the move (OnChanging): Qt must not move its current row either.
          if (peer_.list_.FocusedNode() != node && !shift.Contains(vcl::ssCtrl)) return true;
        }
        peer_.list_.UserMouseDown(vcl::TMouseButton::mbLeft, shift | vcl::ssLeft, at.x(), at.y());
        leftPressed_ = viewport;
      }
      return false;  // Qt goes on: tick boxes, editors, expansion
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      // A left press and release in the same view is the list's click, as on the platform.
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || leftPressed_ != viewport) return false;
      leftPressed_ = nullptr;
      const QPoint at = peer_.Widget()->mapFromGlobal(mouse->globalPosition().toPoint());
      peer_.list_.UserMouseUp(vcl::TMouseButton::mbLeft, ToShiftState(mouse->modifiers()), at.x(), at.y());
      if (viewport->rect().contains(mouse->position().toPoint())) peer_.list_.Click();
      return false;
    }
    if (event->type() == QEvent::ContextMenu) {
      // A right click or the menu key: the list's popup menu, at the mouse or the current row.
      if (peer_.list_.PopupMenu() == nullptr) return false;
      auto* menu = static_cast<QContextMenuEvent*>(event);
      RememberPressPosition(menu->globalPos());
      const QPoint at = peer_.Widget()->mapFromGlobal(menu->globalPos());
      peer_.list_.UserContextPopup(at.x(), at.y());
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QModelIndex index = view->indexAt(mouse->position().toPoint());
      dx::TdxTreeListNode* node = peer_.model_->NodeAt(index);
      peer_.list_.UserDblClick(node, node != nullptr ? peer_.list_.Columns(index.column()) : nullptr);
      return true;
    }
    return false;
  }

  TreeListPeer& peer_;
  // Guarded: a form's window may delete the views before the peer goes, and a view losing the
  // focus as it goes repaints the other. The viewports are kept, not the views: a view going is
  // no view any more by the time it loses the focus.
  std::vector<QPointer<QWidget>> viewports_;
  QPointer<QWidget> leftPressed_;  // the viewport a left press went down in
};

// ---------------------------------------------------------------------------------------------
// Moves and resizes of the views: the footer cells follow their columns.

class TreeListPeer::GeometryWatcher : public QObject {
 public:
  explicit GeometryWatcher(std::function<void()> changed) : changed_(std::move(changed)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show)
      changed_();
    return false;
  }

 private:
  std::function<void()> changed_;
};

// ---------------------------------------------------------------------------------------------
// The peer.

TreeListPeer::TreeListPeer(dx::TdxTreeListControl& list)
    : WidgetPeer(list, new QWidget),
      list_(list),
      model_(std::make_unique<TreeListModel>(list)),
      filter_(std::make_unique<ViewFilter>(*this)),
      watcher_(std::make_unique<GeometryWatcher>([this] { PlaceFooterCells(); })) {
  SetOwnMouseHandling(widget_);
  auto* layout = new QVBoxLayout(widget_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* views = new QHBoxLayout;
  views->setContentsMargins(0, 0, 0, 0);
  views->setSpacing(0);
  layout->addLayout(views, 1);
  footer_ = new QWidget(widget_);
  footer_->setObjectName("Footer");
  footerFrozen_ = new QWidget(footer_);
  footerMain_ = new QWidget(footer_);
  footer_->setFixedHeight(QFontMetrics(ToQFont(list_.Font())).height() + 8);
  footer_->installEventFilter(watcher_.get());
  footer_->hide();
  layout->addWidget(footer_);
  BuildViews();
}

TreeListPeer::~TreeListPeer() {
  // The views go with the widget; the model they point at must outlive them, and nothing may
  // place footer cells while they go.
  watcher_.reset();
  delete widget_;
  widget_ = nullptr;
}

bool TreeListPeer::Frozen() const {
  return list_.BandCount() >= 2 && list_.Bands(0)->Fixed() == dx::TdxBandFixed::bfLeft;
}

void TreeListPeer::BuildViews() {
  auto* views = static_cast<QHBoxLayout*>(widget_->layout()->itemAt(0)->layout());
  auto makeView = [&](const char* name, QWidget* parent) {
    auto* view = new ListView(parent);
    view->setObjectName(name);
    view->setModel(model_.get());
    // A delegate per view: an editor's commit and close signals must reach only its own view.
    view->setItemDelegate(new CellDelegate(list_, view));
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->header()->setSectionsMovable(false);
    view->header()->setStretchLastSection(false);
    filter_->Watch(view);
    view->installEventFilter(watcher_.get());
    view->viewport()->installEventFilter(watcher_.get());
    QObject::connect(view->header(), &QHeaderView::sectionResized, view, [this] { PlaceFooterCells(); });
    QObject::connect(view->header(), &QHeaderView::sectionClicked, view, [this](int section) {
      if (ApplyingModelChange() || section < 0 || section >= list_.ColumnCount()) return;
      UserAction([&] { list_.UserSortBy(list_.Columns(section)); });
    });
    QObject::connect(view, &QTreeView::expanded, view, [this](const QModelIndex& index) {
      if (auto* node = model_->NodeAt(index); node != nullptr && !ApplyingModelChange())
        UserAction([node] { node->SetExpanded(true); });
    });
    QObject::connect(view, &QTreeView::collapsed, view, [this](const QModelIndex& index) {
      if (auto* node = model_->NodeAt(index); node != nullptr && !ApplyingModelChange())
        UserAction([node] { node->SetExpanded(false); });
    });
    return view;
  };
  if (Frozen()) {
    auto* band = new QWidget(widget_);
    band->setObjectName("FrozenBand");
    auto* column = new QVBoxLayout(band);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    frozen_ = makeView("FrozenView", band);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(frozen_, 1);
    frozenSpacer_ = new QWidget(band);
    frozenSpacer_->setObjectName("FrozenSpacer");
    column->addWidget(frozenSpacer_);
    views->addWidget(band, 0);
  }
  main_ = makeView("MainView", widget_);
  views->addWidget(main_, 1);
  if (frozen_ != nullptr) {
    // The scrolling band always has its scroll bar, and the frozen band a strip as high below it.
    main_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    frozenSpacer_->setFixedHeight(main_->horizontalScrollBar()->sizeHint().height());
    frozen_->setSelectionModel(main_->selectionModel());
    QObject::connect(main_->verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(),
                     &QScrollBar::setValue);
    QObject::connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, main_->verticalScrollBar(),
                     &QScrollBar::setValue);
  }
  QObject::connect(main_->horizontalScrollBar(), &QScrollBar::valueChanged, main_,
                   [this] { PlaceFooterCells(); });
  QObject::connect(
      main_->selectionModel(), &QItemSelectionModel::currentChanged, main_,
      [this](const QModelIndex& current, const QModelIndex&) {
        if (ApplyingModelChange()) return;
        dx::TdxTreeListNode* node = model_->NodeAt(current);
        if (node == nullptr || (node == list_.FocusedNode() && current.column() == list_.FocusedColumn()))
          return;
        UserAction([&] {
          list_.UserFocus(node, list_.Columns(current.column()),
                          ToShiftState(QApplication::keyboardModifiers()));
        });
        SyncFocus();
      });
  ApplyColumns();
}

void TreeListPeer::ApplyColumns() {
  const bool frozen = frozen_ != nullptr;
  int frozenWidth = 0;
  for (int i = 0; i < list_.ColumnCount(); ++i) {
    const dx::TdxTreeListColumn& column = *list_.Columns(i);
    const bool inFrozenBand = frozen && column.BandIndex() == 0;
    main_->setColumnHidden(i, !column.Visible() || inFrozenBand);
    main_->header()->resizeSection(i, ColumnWidth(column));
    if (frozen) {
      frozen_->setColumnHidden(i, !column.Visible() || !inFrozenBand);
      frozen_->header()->resizeSection(i, ColumnWidth(column));
      if (column.Visible() && inFrozenBand) frozenWidth += ColumnWidth(column);
    }
  }
  if (frozen) frozen_->setFixedWidth(frozenWidth + 2 * frozen_->frameWidth());
  const bool sortable = options_.autoSort;
  for (QTreeView* view : {frozen_, main_}) {
    if (view == nullptr) continue;
    view->header()->setSectionsClickable(sortable);
    view->header()->setSectionResizeMode(options_.columnSizing ? QHeaderView::Interactive
                                                               : QHeaderView::Fixed);
    if (options_.autoWidth && !frozen) {
      view->header()->setSectionResizeMode(QHeaderView::Stretch);
    }
    const dx::TdxTreeListColumn* sorted = list_.SortedColumn();
    view->header()->setSortIndicatorShown(sorted != nullptr);
    if (sorted != nullptr) {
      view->header()->setSortIndicator(sorted->Index(), sorted->Sorted() == dx::TdxColumnSort::csDown
                                                            ? Qt::DescendingOrder
                                                            : Qt::AscendingOrder);
    }
  }
}

void TreeListPeer::SetOptions(const dx::TdxTreeListOptions& options) {
  options_ = options;
  for (QTreeView* view : {frozen_, main_}) {
    if (view == nullptr) continue;
    view->setHeaderHidden(!options.showHeader);
    view->setRootIsDecorated(options.showRoot);
    view->setItemsExpandable(true);
    view->setTextElideMode(options.showEllipsis ? Qt::ElideRight : Qt::ElideNone);
    view->setSelectionBehavior(options.rowSelect ? QAbstractItemView::SelectRows
                                                 : QAbstractItemView::SelectItems);
    view->setSelectionMode(options.multiSelect ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
    QAbstractItemView::EditTriggers triggers = QAbstractItemView::NoEditTriggers;
    if (options.editing) {
      triggers = QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked;
      if (options.immediateEditor)
        triggers |= QAbstractItemView::AnyKeyPressed | QAbstractItemView::CurrentChanged;
    }
    view->setEditTriggers(triggers);
    view->setFrameShape(options.flat ? QFrame::Box : QFrame::StyledPanel);
    view->setIndentation(options.showRoot || options.showLines ? 16 : 0);
  }
  ApplyColumns();
  footer_->setVisible(options.showFooter);
  UpdateFooter();
}

void TreeListPeer::ColumnsChanged() {
  model_->ResetFromList();
  ApplyColumns();
  ApplyExpansion();
  SyncFocus();
}

void TreeListPeer::NodeAdded(dx::TdxTreeListNode* node) {
  ModelChange change(main_);
  model_->NodeAdded(node);
  // A new node has no children yet; its parent may have its first now.
  if (node->Parent() != nullptr) ApplyExpansion(node->Parent());
}

void TreeListPeer::NodeRemoving(dx::TdxTreeListNode* node) {
  for (dx::TdxTreeListNode* up = painted_; up != nullptr; up = up->Parent()) {
    if (up == node) {
      painted_ = nullptr;
      break;
    }
  }
  ModelChange change(main_);
  model_->NodeRemoving(node);
}

void TreeListPeer::NodesCleared() {
  painted_ = nullptr;
  ModelChange change(main_);
  model_->ResetFromList();
  UpdateFooter();
}

void TreeListPeer::NodeValueChanged(dx::TdxTreeListNode* node, int index) {
  model_->NodeValueChanged(node, index);
  UpdateFooter();
}

void TreeListPeer::NodeChanged(dx::TdxTreeListNode* node) {
  model_->NodeChanged(node);
  ApplyExpansion(node);  // only this node's expansion can have changed
}

void TreeListPeer::FocusChanged(dx::TdxTreeListNode* node, int) {
  SyncFocus();
  // Only the row losing the focus and the row taking it draw differently; repainting every row made
  // each key move cost the size of the list.
  if (painted_ != nullptr && painted_ != node) model_->NodeChanged(painted_);
  if (node != nullptr) model_->NodeChanged(node);
  painted_ = node;
}

void TreeListPeer::Reset() {
  {
    ModelChange change(main_);
    model_->ResetFromList();
  }
  painted_ = list_.FocusedNode();
  ApplyColumns();
  ApplyExpansion();
  SyncFocus();
  UpdateFooter();
}

void TreeListPeer::Repaint() { model_->RepaintAll(); }

void TreeListPeer::FooterChanged() { UpdateFooter(); }

void TreeListPeer::SyncFocus() {
  // Counted as the model's change, but the selection model's signals must reach the views.
  ModelChange change(nullptr);
  dx::TdxTreeListNode* node = list_.FocusedNode();
  if (node == nullptr) {
    main_->selectionModel()->clearCurrentIndex();
    main_->selectionModel()->clearSelection();
    return;
  }
  int column = std::max(list_.FocusedColumn(), 0);
  const QModelIndex index = model_->IndexOf(node, column);
  if (!index.isValid()) return;
  const auto flags = options_.rowSelect ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                        : QItemSelectionModel::ClearAndSelect;
  main_->selectionModel()->setCurrentIndex(index, flags);
  // Expanding a parent first, so that the focused node can be seen.
  for (dx::TdxTreeListNode* up = node->Parent(); up != nullptr; up = up->Parent())
    main_->expand(model_->IndexOf(up));
  QTreeView* view = (frozen_ != nullptr && list_.Columns(column)->BandIndex() == 0) ? frozen_ : main_;
  view->scrollTo(index);
}

std::pair<QTreeView*, QRect> TreeListPeer::CellOnScreen(dx::TdxTreeListNode* node, int column) const {
  QTreeView* view = frozen_ != nullptr && !frozen_->isColumnHidden(column) ? frozen_ : main_;
  for (dx::TdxTreeListNode* up = node->Parent(); up != nullptr; up = up->Parent())
    view->expand(model_->IndexOf(up));
  const QModelIndex cell = model_->IndexOf(node, column);
  view->scrollTo(cell);
  return {view, view->visualRect(cell)};
}

QRect TreeListPeer::CheckBoxOf(QTreeView* view, const QRect& cell) {
  QStyleOptionViewItem option;
  option.initFrom(view);
  option.rect = cell;
  option.features = QStyleOptionViewItem::HasCheckIndicator;
  return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
}

void TreeListPeer::ApplyExpansion() {
  ModelChange change(main_);
  for (int i = 0; i < list_.AbsoluteCount(); ++i) ExpandAsTheNode(list_.AbsoluteItems(i));
}

void TreeListPeer::ApplyExpansion(dx::TdxTreeListNode* node) {
  ModelChange change(main_);
  ExpandAsTheNode(node);
}

void TreeListPeer::ExpandAsTheNode(dx::TdxTreeListNode* node) {
  if (!node->HasChildren()) return;
  const QModelIndex index = model_->IndexOf(node);
  for (QTreeView* view : {frozen_, main_}) {
    if (view != nullptr && view->isExpanded(index) != node->Expanded())
      view->setExpanded(index, node->Expanded());
  }
}

void TreeListPeer::SetColor(vcl::TColor color) {
  const QColor paint = ToQColor(color, widget_->palette());
  if (!paint.isValid()) return;
  for (QTreeView* view : {frozen_, main_}) {
    if (view == nullptr) continue;
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, paint);
    view->setPalette(palette);
  }
  model_->RepaintAll();
}

void TreeListPeer::SetFont(const vcl::TFont& font) {
  const QFont qfont = ToQFont(font);
  for (QTreeView* view : {frozen_, main_}) {
    if (view != nullptr) view->setFont(qfont);
  }
  footer_->setFont(qfont);
  footer_->setFixedHeight(QFontMetrics(qfont).height() + 8);
  PlaceFooterCells();
}

void TreeListPeer::SetFocus() {
  ModelChange change(main_);
  main_->setFocus(Qt::OtherFocusReason);
}

QWidget* TreeListPeer::Footer() const { return footer_->isVisible() ? footer_ : nullptr; }

void TreeListPeer::UpdateFooter() {
  if (!options_.showFooter || !footerText_) return;
  for (QLabel* cell : footer_->findChildren<QLabel*>()) delete cell;
  for (int i = 0; i < list_.ColumnCount(); ++i) {
    const dx::TdxTreeListColumn& column = *list_.Columns(i);
    if (!column.Visible()) continue;
    const bool inFrozen = frozen_ != nullptr && column.BandIndex() == 0;
    auto* cell =
        new QLabel(QString::fromStdString(footerText_(column)), inFrozen ? footerFrozen_ : footerMain_);
    cell->setObjectName(QString::fromStdString(column.Name()));
    cell->setProperty("column", i);
    cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cell->setIndent(3);
    cell->show();
  }
  PlaceFooterCells();
}

void TreeListPeer::PlaceFooterCells() {
  if (footer_ == nullptr || !options_.showFooter) return;
  // Each part lies under its view's viewport; the cells under their header sections, scrolled as they are.
  auto placePart = [this](QWidget* part, QTreeView* view) {
    if (view == nullptr) {
      part->hide();
      return;
    }
    const int left = view->viewport()->mapTo(widget_, QPoint(0, 0)).x() - footer_->x();
    part->setGeometry(left, 0, view->viewport()->width(), footer_->height());
    part->show();
  };
  placePart(footerFrozen_, frozen_);
  placePart(footerMain_, main_);
  for (QLabel* cell : footer_->findChildren<QLabel*>()) {
    const int column = cell->property("column").toInt();
    const QHeaderView* header = (cell->parentWidget() == footerFrozen_ ? frozen_ : main_)->header();
    cell->setGeometry(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                      footer_->height());
  }
}

}  // namespace qtws

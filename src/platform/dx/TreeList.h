#pragma once
// The grid pack's tree list: nodes with one text value per column, bands, column kinds, focus,
// sorting, cell styles and user actions (map of the model: platform/vcl/Classes.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

namespace dx {

using vcl::TColor;
using vcl::TObject;

class TdxTreeListControl;
class TdxTreeListColumn;

/// One row of a tree list: a text per column position, child nodes, images, expanded state.
/// Nodes are owned by the list; a node pointer stays valid until the node is deleted or cleared.
class TdxTreeListNode {
 public:
  TdxTreeListNode(const TdxTreeListNode&) = delete;
  TdxTreeListNode& operator=(const TdxTreeListNode&) = delete;
  ~TdxTreeListNode();

  /// Text of value `index` (by column position; values beyond the columns are allowed); empty
  /// when never set.
  const std::string& Values(int index) const;
  /// Sets value `index` (EListError for a negative index).
  void SetValues(int index, const std::string& text);
  const std::string& Strings(int index) const { return Values(index); }
  void SetStrings(int index, const std::string& text) { SetValues(index, text); }
  int ValueCount() const { return static_cast<int>(values_.size()); }
  /// Moves on with every change of the node's values, to a number no node had before: what a reader
  /// derived from the values holds as long as node and revision are the same.
  std::uint64_t Revision() const { return revision_; }

  /// Appends a child node.
  TdxTreeListNode* AddChild();
  /// Children in order.
  int Count() const { return static_cast<int>(children_.size()); }
  /// Child by position; EListError outside the range.
  TdxTreeListNode* Items(int index) const;
  bool HasChildren() const { return !children_.empty(); }
  TdxTreeListNode* Parent() const { return parent_; }
  /// 0 for a top-level node.
  int Level() const;
  /// Position among its siblings.
  int Index() const { return index_; }
  /// Position in the list's current order (each node, then its children; expanded or not).
  int AbsoluteIndex() const;
  /// The next node in that order (first child, else next sibling, else a parent's next sibling).
  TdxTreeListNode* GetNext() const;
  TdxTreeListNode* GetPrev() const;
  TdxTreeListNode* GetNextSibling() const;
  TdxTreeListNode* GetPrevSibling() const;
  TdxTreeListControl* Owner() const { return list_; }

  bool Expanded() const { return expanded_; }
  void SetExpanded(bool expanded);
  void Expand(bool recurse);
  void Collapse(bool recurse);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index);
  bool Focused() const;
  bool Selected() const { return selected_; }
  void SetSelected(bool selected);
  /// Removes the node and its children from the list (the pointer dies).
  void Delete();

 private:
  friend class TdxTreeListControl;
  friend class TdxDBGrid;
  TdxTreeListNode(TdxTreeListControl* list, TdxTreeListNode* parent);
  void Changed();

  TdxTreeListControl* list_;
  TdxTreeListNode* parent_;
  int index_ = 0;
  mutable int absoluteIndex_ = -1;
  std::vector<std::string> values_;
  std::uint64_t revision_;
  std::vector<std::unique_ptr<TdxTreeListNode>> children_;
  bool expanded_ = false;
  bool selected_ = false;
  int imageIndex_ = -1;
  int selectedIndex_ = -1;
  int record_ = -1;  // data-bound grids: position of the record among the dataset's filtered records
};

enum class TdxBandFixed { bfNone, bfLeft, bfRight };

/// A band of columns: caption, width, fixed side.
class TdxTreeListBand {
 public:
  explicit TdxTreeListBand(TdxTreeListControl* list) : list_(list) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  int Width() const { return width_; }
  void SetWidth(int width);
  TdxBandFixed Fixed() const { return fixed_; }
  void SetFixed(TdxBandFixed fixed);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  int Index() const;

 private:
  TdxTreeListControl* list_;
  std::string caption_;
  int width_ = 0;
  TdxBandFixed fixed_ = TdxBandFixed::bfNone;
  bool visible_ = true;
};

/// What a cell shows: background, text colour, display text, alignment.
struct TdxCellStyle {
  TColor color = vcl::clWindow;
  TColor fontColor = vcl::clWindowText;
  std::string text;
  vcl::TAlignment alignment = vcl::TAlignment::taLeftJustify;
};

/// Custom cell drawing: the handler may change the style. `selected` is true for a selected row,
/// `focused` for the list's focused node.
using TdxCustomDrawCellEvent = std::function<void(TObject* sender, TdxTreeListNode* node,
                                                  TdxTreeListColumn* column, bool selected, bool focused,
                                                  TdxCellStyle& style)>;
using TdxChangeNodeEvent = std::function<void(TObject* sender, TdxTreeListNode* oldNode, TdxTreeListNode* node)>;
using TdxNodeEvent = std::function<void(TObject* sender, TdxTreeListNode* node)>;
/// Before the user moves the focus to another node: clearing `allow` keeps the focused node.
using TdxChangingEvent = std::function<void(TObject* sender, TdxTreeListNode* node, bool& allow)>;
/// Check column toggle: the text the cell now holds.
using TdxToggleClickEvent = std::function<void(TObject* sender, const std::string& text)>;

enum class TdxColumnSort { csNone, csUp, csDown };
enum class TdxSummaryType { cstNone, cstSum, cstMin, cstMax, cstCount, cstAvg };
enum class TdxColumnKind { ckText, ckCurrency, ckCheck, ckDate, ckTime };

/// A column: a named component with caption, band, width, visibility, alignment, switches and
/// kind. Created with an owner (usually the form) and put into a list with SetTreeList; its Index()
/// is its position in the list, the position of its value in every node.
class TdxTreeListColumn : public vcl::TComponent {
 public:
  explicit TdxTreeListColumn(vcl::TComponent* owner);
  ~TdxTreeListColumn() override;

  TdxTreeListControl* TreeList() const { return list_; }
  /// Appends the column to a list (after its other columns); null takes it out.
  void SetTreeList(TdxTreeListControl* list);
  int Index() const { return index_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  int BandIndex() const { return bandIndex_; }
  void SetBandIndex(int band);
  /// Width in pixels; 0 means the list's default width (64).
  int Width() const { return width_; }
  void SetWidth(int width);
  int MinWidth() const { return minWidth_; }
  void SetMinWidth(int width);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  vcl::TAlignment Alignment() const { return alignment_; }
  void SetAlignment(vcl::TAlignment alignment);
  vcl::TAlignment HeaderAlignment() const { return headerAlignment_; }
  void SetHeaderAlignment(vcl::TAlignment alignment);
  /// With either switch on the user cannot change the cells of the column.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  bool DisableEditor() const { return disableEditor_; }
  void SetDisableEditor(bool disable);
  /// Editable by the user: visible, neither read-only nor editor-disabled, the list allows editing.
  bool CanEdit() const;
  TdxColumnSort Sorted() const { return sorted_; }
  /// Sorts the list's nodes by this column now (csNone only clears the mark).
  void SetSorted(TdxColumnSort sorted);
  /// Background of the column's cells; clDefault (the default) uses the list's colour.
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  /// Characters the text editor accepts; 0 = no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int maxLength);

  /// Data-bound grids: the field shown, and the footer summary.
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& name);
  TdxSummaryType SummaryFooterType() const { return summaryType_; }
  void SetSummaryFooterType(TdxSummaryType type);
  /// Format mask of the footer value; empty uses the column's display format (sums) or none (counts).
  const std::string& SummaryFooterFormat() const { return summaryFormat_; }
  void SetSummaryFooterFormat(const std::string& format);

  virtual TdxColumnKind Kind() const { return TdxColumnKind::ckText; }
  /// Sorted as numbers (currency) or as texts.
  virtual bool NumericSort() const { return false; }
  /// The text a cell of this column shows for a value.
  virtual std::string DisplayText(const std::string& value) const { return value; }
  /// What the editor stores when the user enters `typed`; nullopt when the editor refuses it.
  virtual std::optional<std::string> EditValue(const std::string& typed) const;

  /// Asked before the editor stores what the user entered in a cell of this column (after the
  /// column's own conversion); false refuses it and the cell keeps its text.
  std::function<bool(TdxTreeListNode* node, const std::string& value)> OnValidate;
  /// The column's own conversion refused what the user typed (not a number, out of range); the
  /// cell keeps its text.
  std::function<void(TdxTreeListNode* node, const std::string& typed)> OnEditRefused;
  /// The editor changed the value of a cell of this column (sender: the column).
  vcl::TNotifyEvent OnChange;
  /// Drawing of a cell of this column, after the list's handler.
  TdxCustomDrawCellEvent OnCustomDrawCell;

 protected:
  void NameChanged() override;
  void Changed();

 private:
  friend class TdxTreeListControl;
  TdxTreeListControl* list_ = nullptr;
  int index_ = -1;
  std::string caption_;
  int bandIndex_ = 0;
  int width_ = 0;
  int minWidth_ = 4;
  bool visible_ = true;
  vcl::TAlignment alignment_ = vcl::TAlignment::taLeftJustify;
  vcl::TAlignment headerAlignment_ = vcl::TAlignment::taLeftJustify;
  bool readOnly_ = false;
  bool disableEditor_ = false;
  TdxColumnSort sorted_ = TdxColumnSort::csNone;
  TColor color_ = vcl::clDefault;
  int maxLength_ = 0;
  std::string fieldName_;
  TdxSummaryType summaryType_ = TdxSummaryType::cstNone;
  std::string summaryFormat_;
};

/// An amount column: shows its text through a display mask ("￥,0.00;-￥,0.00"; empty: the locale's
/// money format); its editor accepts only a number, rounded to DecimalPlaces when that is set, within
/// [MinValue, MaxValue] unless both are 0.
class TdxTreeListCurrencyColumn : public TdxTreeListColumn {
 public:
  explicit TdxTreeListCurrencyColumn(vcl::TComponent* owner);
  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const std::string& format);
  double MinValue() const { return minValue_; }
  void SetMinValue(double value) { minValue_ = value; }
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value) { maxValue_ = value; }
  /// Whether an empty entry is accepted (it stores the empty text).
  bool Nullable() const { return nullable_; }
  void SetNullable(bool nullable) { nullable_ = nullable; }
  /// Places the editor rounds an entry to, half away from zero; -1 (the default) keeps every digit.
  int DecimalPlaces() const { return decimalPlaces_; }
  void SetDecimalPlaces(int places) { decimalPlaces_ = places; }

  TdxColumnKind Kind() const override { return TdxColumnKind::ckCurrency; }
  bool NumericSort() const override { return true; }
  std::string DisplayText(const std::string& value) const override;
  /// A number in range is stored in its shortest text form ("35.50" gives "35.5").
  std::optional<std::string> EditValue(const std::string& typed) const override;

 private:
  std::string displayFormat_;
  double minValue_ = 0;
  double maxValue_ = 0;
  bool nullable_ = true;
  int decimalPlaces_ = -1;
};

/// A tick box column: the ticked and unticked values are texts.
class TdxTreeListCheckColumn : public TdxTreeListColumn {
 public:
  explicit TdxTreeListCheckColumn(vcl::TComponent* owner);
  const std::string& ValueChecked() const { return valueChecked_; }
  void SetValueChecked(const std::string& value);
  const std::string& ValueUnchecked() const { return valueUnchecked_; }
  void SetValueUnchecked(const std::string& value);
  bool IsChecked(const std::string& value) const { return value == valueChecked_; }
  /// The value after a click: unticked when ticked, else ticked.
  const std::string& Toggled(const std::string& value) const {
    return value == valueChecked_ ? valueUnchecked_ : valueChecked_;
  }
  TdxColumnKind Kind() const override { return TdxColumnKind::ckCheck; }
  /// Editor values other than the two texts are refused.
  std::optional<std::string> EditValue(const std::string& typed) const override;

  /// The user clicked the tick box; the text is the value the cell now holds.
  TdxToggleClickEvent OnToggleClick;

 private:
  std::string valueChecked_ = "True";
  std::string valueUnchecked_ = "False";
};

/// A date column (its text as it stands).
class TdxTreeListDateColumn : public TdxTreeListColumn {
 public:
  explicit TdxTreeListDateColumn(vcl::TComponent* owner) : TdxTreeListColumn(owner) {}
  TdxColumnKind Kind() const override { return TdxColumnKind::ckDate; }
};

/// A time column (its text as it stands).
class TdxTreeListTimeColumn : public TdxTreeListColumn {
 public:
  explicit TdxTreeListTimeColumn(vcl::TComponent* owner) : TdxTreeListColumn(owner) {}
  TdxColumnKind Kind() const override { return TdxColumnKind::ckTime; }
};

/// Switches of a list, sent to the peer as one value.
struct TdxTreeListOptions {
  bool showHeader = true;
  bool showBands = false;
  bool autoWidth = false;       ///< columns sized to the list width
  bool showEllipsis = false;    ///< cut texts end with "..."
  bool showGrid = true;
  TColor gridLineColor = vcl::clBtnFace;
  bool showLines = true;        ///< tree lines
  bool showRoot = true;
  bool rowSelect = false;       ///< whole-row selection
  bool multiSelect = false;
  bool editing = true;          ///< cells may be edited at all
  bool immediateEditor = true;  ///< editing starts on the first key or click
  bool tabThrough = false;      ///< Tab moves to the next cell
  bool enterThrough = false;    ///< Enter moves to the next cell
  bool enterShowEditor = false;
  bool autoSort = false;        ///< a header click sorts
  bool columnSizing = true;
  bool columnMoving = true;
  bool bandSizing = true;
  bool bandMoving = true;
  bool flat = false;            ///< flat look
  bool showFooter = false;      ///< summary footer (data-bound grids)
  bool operator==(const TdxTreeListOptions&) const = default;
};

/// The tree list's backend. Outside BeginUpdate/EndUpdate each change is reported as it happens;
/// inside, nothing is reported and the outermost EndUpdate sends one Reset().
class TdxTreeListPeer : public vcl::TWinControlPeer {
 public:
  ~TdxTreeListPeer() override;
  virtual void SetOptions(const TdxTreeListOptions& options) { (void)options; }
  /// Columns or bands were added, removed or changed.
  virtual void ColumnsChanged() {}
  virtual void NodeAdded(TdxTreeListNode* node) { (void)node; }
  /// The node (and its children) is about to be deleted.
  virtual void NodeRemoving(TdxTreeListNode* node) { (void)node; }
  virtual void NodesCleared() {}
  virtual void NodeValueChanged(TdxTreeListNode* node, int index) { (void)node, (void)index; }
  /// Image, selected image, expanded or selected state of a node changed.
  virtual void NodeChanged(TdxTreeListNode* node) { (void)node; }
  virtual void FocusChanged(TdxTreeListNode* node, int column) { (void)node, (void)column; }
  /// Everything may have changed (after an update block or a sort): rebuild from the model.
  virtual void Reset() {}
  /// Cell styles may have changed (a colour the drawing handlers read): repaint.
  virtual void Repaint() {}
  /// The footer values changed (data-bound grids).
  virtual void FooterChanged() {}
};

/// What a tree list and a data-bound grid share: columns, bands, nodes, focus, sorting, drawing,
/// user actions. Colour (the list background) and Font come from TControl.
class TdxTreeListControl : public vcl::TWinControl {
 public:
  explicit TdxTreeListControl(vcl::TComponent* owner);
  ~TdxTreeListControl() override;

  // Columns and bands.
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  /// Column by position; EListError outside the range.
  TdxTreeListColumn* Columns(int index) const;
  /// Column by component name without regard to letter case; null when none.
  TdxTreeListColumn* ColumnByName(std::string_view name) const;
  /// Appends a new column of kind T owned by the list's owner (or the list when it has none).
  template <class T>
  T* CreateColumn() {
    T* column = new T(Owner() != nullptr ? Owner() : this);
    column->SetTreeList(this);
    return column;
  }
  TdxTreeListBand* AddBand();
  int BandCount() const { return static_cast<int>(bands_.size()); }
  TdxTreeListBand* Bands(int index) const;

  const TdxTreeListOptions& Options() const { return options_; }
  void SetOptions(const TdxTreeListOptions& options);
  vcl::TImageList* Images() const { return images_; }
  void SetImages(vcl::TImageList* images);

  // Nodes.
  /// Top-level nodes.
  int Count() const { return static_cast<int>(roots_.size()); }
  TdxTreeListNode* Items(int index) const;
  /// Every node.
  int AbsoluteCount() const;
  TdxTreeListNode* AbsoluteItems(int index) const;
  TdxTreeListNode* TopNode() const { return roots_.empty() ? nullptr : roots_.front().get(); }
  TdxTreeListNode* FirstNode() const { return TopNode(); }
  /// The last node in the list's order (deepest last descendant of the last top-level node).
  TdxTreeListNode* LastNode() const;
  /// Deletes every node; the focused node becomes none (OnChangeNode fires when one was focused).
  void Clear();
  void ClearNodes() { Clear(); }

  /// Suspends peer reports (counted); the outermost EndUpdate sends one Reset().
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updateCount_ > 0; }

  // Focus and selection.
  TdxTreeListNode* FocusedNode() const { return focusedNode_; }
  /// Focuses a node of this list (or none); OnChangeNode(old, new) fires when it changes.
  void SetFocusedNode(TdxTreeListNode* node);
  /// Position of the focused column (the cell last clicked or edited), -1 when none.
  int FocusedColumn() const { return focusedColumn_; }
  void SetFocusedColumn(int index);
  int SelectedCount() const;
  TdxTreeListNode* SelectedNodes(int index) const;
  void ClearSelection();

  /// The column the list is sorted by, null when none.
  TdxTreeListColumn* SortedColumn() const;

  /// Background, text colour and display text of a cell: starts from the column's colour (else the
  /// list's), the list's font colour and the column's display text (the highlight for a selected
  /// row, or the focused cell of a list without row selection), then runs the list's and then the
  /// column's OnCustomDrawCell.
  TdxCellStyle CellStyle(TdxTreeListNode* node, TdxTreeListColumn* column);
  /// Asks the backend to repaint (after a change the drawing handlers depend on).
  void Invalidate();

  TdxChangeNodeEvent OnChangeNode;
  /// Asked when a click or a key of the user would focus another node; programmatic focus skips it.
  TdxChangingEvent OnChanging;
  TdxNodeEvent OnEdited;
  TdxCustomDrawCellEvent OnCustomDrawCell;
  /// A header click sorted the list by a column (sender: the list).
  std::function<void(TObject* sender, TdxTreeListColumn* column)> OnColumnSorting;

  // User actions (nothing happens when the list cannot be reached).
  /// A click on a cell: the list takes the focus, the node (and the column when given) become
  /// focused; Ctrl adds the node to the selection of a multi-select list.
  void UserFocus(TdxTreeListNode* node, TdxTreeListColumn* column = nullptr, vcl::TShiftState shift = {});
  /// A click on a tick box: focuses the cell; when the column can be edited, the value flips through
  /// the editor: the column's OnChange, then its OnToggleClick with the new text. Returns whether
  /// the value changed.
  bool UserToggle(TdxTreeListNode* node, TdxTreeListColumn* column);
  /// Typing a value into a cell and finishing the edit: focuses the cell; when the column can be
  /// edited and its editor accepts the text, the value is stored, the column's OnChange fires when
  /// it changed, then the list's OnEdited. Returns whether the edit was accepted.
  bool UserEdit(TdxTreeListNode* node, TdxTreeListColumn* column, const std::string& text);
  /// A click on a column header: sorts by it when the list sorts by header (ascending, then
  /// toggling); stable, numeric for currency columns, text otherwise.
  void UserSortBy(TdxTreeListColumn* column);
  /// A double click (on a cell when node is given: it is focused first); fires OnDblClick.
  void UserDblClick(TdxTreeListNode* node = nullptr, TdxTreeListColumn* column = nullptr);
  using vcl::TControl::UserDblClick;

 protected:
  void ReplayToPeer() override;
  void PeerChanged() override;
  void KeyDown(vcl::TKey& key, vcl::TShiftState shift) override;
  TdxTreeListNode* AddNode(TdxTreeListNode* parent);
  /// The focused node changed: fires OnChangeNode (grids also move their dataset).
  virtual void DoChangeNode(TdxTreeListNode* oldNode, TdxTreeListNode* node);
  /// OnChanging for a user's move to `node`; a refusal shows the kept focus again.
  bool UserMayFocus(TdxTreeListNode* node);
  void Notification(vcl::TComponent* component, vcl::TOperation operation) override;
  TdxTreeListPeer* ListPeer() const { return listPeer_; }
  void ColumnsChanged();
  /// Sorts by a column in a direction, keeping equal nodes in their order.
  void SortBy(TdxTreeListColumn* column, TdxColumnSort direction);
  void MoveFocusedCell(bool forward);
  /// The node at a position of the list's order, or null.
  TdxTreeListNode* NodeAt(int absoluteIndex) const;

 private:
  friend class TdxTreeListNode;
  friend class TdxTreeListColumn;
  friend class TdxTreeListBand;
  void AttachColumn(TdxTreeListColumn* column);
  void DetachColumn(TdxTreeListColumn* column);
  void Renumber();
  void OrderChanged() { orderDirty_ = true; }
  void BuildOrder() const;
  void NodeValueChanged(TdxTreeListNode* node, int index);
  void NodeChanged(TdxTreeListNode* node);
  void NodeDeleting(TdxTreeListNode* node);
  bool Contains(const TdxTreeListNode* ancestor, const TdxTreeListNode* node) const;
  bool Reporting() const { return listPeer_ != nullptr && updateCount_ == 0; }
  void FocusNode(TdxTreeListNode* node, bool clearSelection);
  void Select(TdxTreeListNode* node, bool selected);

  std::vector<TdxTreeListColumn*> columns_;
  mutable std::unordered_map<std::string, TdxTreeListColumn*> byName_;
  mutable bool namesDirty_ = true;
  std::vector<std::unique_ptr<TdxTreeListBand>> bands_;
  std::vector<std::unique_ptr<TdxTreeListNode>> roots_;
  mutable std::vector<TdxTreeListNode*> order_;
  mutable bool orderDirty_ = true;
  TdxTreeListNode* focusedNode_ = nullptr;
  int focusedColumn_ = -1;
  std::vector<TdxTreeListNode*> selection_;
  TdxTreeListOptions options_;
  vcl::TImageList* images_ = nullptr;
  int updateCount_ = 0;
  TdxTreeListPeer* listPeer_ = nullptr;
};

/// The unbound tree list: nodes are added by the program.
class TdxTreeList : public TdxTreeListControl {
 public:
  explicit TdxTreeList(vcl::TComponent* owner);
  /// Appends a top-level node.
  TdxTreeListNode* Add();
  /// Appends a child of `parent` (a top-level node when parent is null).
  TdxTreeListNode* AddChild(TdxTreeListNode* parent);
};

}  // namespace dx

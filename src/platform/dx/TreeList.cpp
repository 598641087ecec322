/*
 * Keeps a tree of text rows under a list of columns and reports each kind of change to an optional
 * display peer. A node owns its children and holds its cell texts by column position, so removing
 * a column also edits the nodes. Changes made on nodes, bands and columns are passed to the
 * control, which updates focus, selection and a lazily built flat order, then tells the peer. The
 * User methods add permission checks and event handlers before they reach the same internal calls.
 * The peer pointer is used only behind Reporting() or a null test.
 */
#include "platform/dx/TreeList.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "platform/text/FormatFloat.h"
#include "platform/text/Utf8.h"
#include "platform/vcl/SysUtils.h"

namespace dx {

using vcl::EListError;

TdxTreeListPeer::~TdxTreeListPeer() = default;

// ---------------------------------------------------------------------------------------------
// TdxTreeListNode

namespace {
// Draws from one counter shared by all lists, so two nodes never carry the same revision. A cache
// that remembers a revision can therefore tell a new node from a deleted one, even if both had the
// same address.
std::uint64_t NextRevision() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}
}  // namespace

TdxTreeListNode::TdxTreeListNode(TdxTreeListControl* list, TdxTreeListNode* parent)
    : list_(list), parent_(parent), revision_(NextRevision()) {}
TdxTreeListNode::~TdxTreeListNode() = default;

const std::string& TdxTreeListNode::Values(int index) const {
  // The result is a reference, so the fallback for a missing value must outlive the call. A
  // position past the stored values reads as empty and is not an error.
  static const std::string kEmpty;
  return index >= 0 && index < ValueCount() ? values_[static_cast<std::size_t>(index)] : kEmpty;
}

// Stores a text by column position, growing the row on demand. A real change takes a new revision
// before the list is told, so whoever reacts to the report already sees both the new text and the
// new revision.
void TdxTreeListNode::SetValues(int index, const std::string& text) {
  if (index < 0) throw EListError("Value index out of bounds (" + std::to_string(index) + ")");
  const auto i = static_cast<std::size_t>(index);
  if (i >= values_.size()) {
    // Missing values already read as empty, so storing an empty one would change nothing. Writing
    // "x" at position 3 of a row with one value grows it to four, with positions 1 and 2 empty.
    if (text.empty()) return;
    values_.resize(i + 1);
  }
  if (values_[i] == text) return;
  values_[i] = text;
  revision_ = NextRevision();
  list_->NodeValueChanged(this, index);
}

TdxTreeListNode* TdxTreeListNode::AddChild() { return list_->AddNode(this); }

TdxTreeListNode* TdxTreeListNode::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("Node index out of bounds (" + std::to_string(index) + ")");
  return children_[static_cast<std::size_t>(index)].get();
}

int TdxTreeListNode::Level() const {
  int level = 0;
  for (const TdxTreeListNode* p = parent_; p != nullptr; p = p->parent_) ++level;
  return level;
}

int TdxTreeListNode::AbsoluteIndex() const {
  // The cached position is only valid after the flat order is up to date; reading absoluteIndex_
  // without this call could return an old number.
  list_->BuildOrder();
  return absoluteIndex_;
}

// Uses the node's own index_ instead of searching, which is why each insertion, deletion and sort
// has to keep index_ equal to the position among the siblings.
TdxTreeListNode* TdxTreeListNode::GetNextSibling() const {
  const auto& siblings = parent_ != nullptr ? parent_->children_ : list_->roots_;
  const auto next = static_cast<std::size_t>(index_ + 1);
  return next < siblings.size() ? siblings[next].get() : nullptr;
}

TdxTreeListNode* TdxTreeListNode::GetPrevSibling() const {
  if (index_ == 0) return nullptr;
  const auto& siblings = parent_ != nullptr ? parent_->children_ : list_->roots_;
  return siblings[static_cast<std::size_t>(index_ - 1)].get();
}

// Steps in preorder: first child, else the next sibling, else the next sibling of the nearest
// ancestor that has one. The expanded state is not looked at, so children of a collapsed node are
// visited too.
TdxTreeListNode* TdxTreeListNode::GetNext() const {
  if (!children_.empty()) return children_.front().get();
  for (const TdxTreeListNode* n = this; n != nullptr; n = n->parent_) {
    if (TdxTreeListNode* sibling = n->GetNextSibling()) return sibling;
  }
  return nullptr;
}

// Exact reverse of GetNext: the deepest last descendant of the previous sibling, or the parent for
// a first child. With roots A (a1, a2) and B, the step back from B lands on a2 and the step back
// from a1 on A.
TdxTreeListNode* TdxTreeListNode::GetPrev() const {
  TdxTreeListNode* prev = GetPrevSibling();
  if (prev == nullptr) return parent_;
  while (!prev->children_.empty()) prev = prev->children_.back().get();
  return prev;
}

void TdxTreeListNode::Changed() { list_->NodeChanged(this); }

void TdxTreeListNode::SetExpanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  Changed();
}

// The recursion does not depend on this node changing: an already expanded node still passes the
// call on to its children.
void TdxTreeListNode::Expand(bool recurse) {
  SetExpanded(true);
  if (recurse) {
    for (auto& child : children_) child->Expand(true);
  }
}

void TdxTreeListNode::Collapse(bool recurse) {
  SetExpanded(false);
  if (recurse) {
    for (auto& child : children_) child->Collapse(true);
  }
}

void TdxTreeListNode::SetImageIndex(int index) {
  if (index == imageIndex_) return;
  imageIndex_ = index;
  Changed();
}

void TdxTreeListNode::SetSelectedIndex(int index) {
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  Changed();
}

bool TdxTreeListNode::Focused() const { return list_->FocusedNode() == this; }

void TdxTreeListNode::SetSelected(bool selected) { list_->Select(this, selected); }

void TdxTreeListNode::Delete() {
  TdxTreeListControl* list = list_;
  // Must run while the node is still linked in the tree, because it finds affected selected and
  // focused nodes by walking up parent links, and its handlers still receive a living node.
  list->NodeDeleting(this);
  auto& siblings = parent_ != nullptr ? parent_->children_ : list->roots_;
  const auto at = static_cast<std::size_t>(index_);
  // Takes ownership out of the vector so that this object, with its whole subtree, lives until the
  // method returns; erasing the slot directly would destroy it while the remaining lines still
  // run.
  std::unique_ptr<TdxTreeListNode> self = std::move(siblings[at]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(at));
  // Closes the gap in the numbering: after deleting index 1 of four siblings, those at 2 and 3
  // become 1 and 2.
  for (std::size_t i = at; i < siblings.size(); ++i) siblings[i]->index_ = static_cast<int>(i);
  list->OrderChanged();
}

// ---------------------------------------------------------------------------------------------
// TdxTreeListBand

void TdxTreeListBand::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  list_->ColumnsChanged();
}

void TdxTreeListBand::SetWidth(int width) {
  if (width == width_) return;
  width_ = width;
  list_->ColumnsChanged();
}

void TdxTreeListBand::SetFixed(TdxBandFixed fixed) {
  if (fixed == fixed_) return;
  fixed_ = fixed;
  list_->ColumnsChanged();
}

void TdxTreeListBand::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  list_->ColumnsChanged();
}

int TdxTreeListBand::Index() const {
  for (int i = 0; i < list_->BandCount(); ++i) {
    if (list_->Bands(i) == this) return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Columns

TdxTreeListColumn::TdxTreeListColumn(vcl::TComponent* owner) : vcl::TComponent(owner) {}

TdxTreeListColumn::~TdxTreeListColumn() {
  // Marks the column first, then unlinks it, so the list is not left with a pointer to a destroyed
  // column.
  MarkDestroying();
  if (list_ != nullptr) list_->DetachColumn(this);
}

// A column belongs to at most one list. Leaving the old list drops the values its nodes held for
// this column; they are not carried over to the new one.
void TdxTreeListColumn::SetTreeList(TdxTreeListControl* list) {
  if (list == list_) return;
  if (list_ != nullptr) list_->DetachColumn(this);
  if (list != nullptr) list->AttachColumn(this);
}

void TdxTreeListColumn::NameChanged() {
  // Only marks the name index as stale. It is rebuilt at the next ColumnByName, so renaming many
  // columns in a row costs one rebuild.
  if (list_ != nullptr) list_->namesDirty_ = true;
}

void TdxTreeListColumn::Changed() {
  if (list_ != nullptr) list_->ColumnsChanged();
}

// Each generated setter returns early on an equal value, so the list hears only of real changes.
// New column properties that affect the display should be added through this pattern.
#define DX_COLUMN_SETTER(Name, member, Type) \
  void TdxTreeListColumn::Set##Name(Type value) { \
    if (value == member) return;                 \
    member = value;                              \
    Changed();                                   \
  }
DX_COLUMN_SETTER(Caption, caption_, const std::string&)
DX_COLUMN_SETTER(BandIndex, bandIndex_, int)
DX_COLUMN_SETTER(Width, width_, int)
DX_COLUMN_SETTER(MinWidth, minWidth_, int)
DX_COLUMN_SETTER(Visible, visible_, bool)
DX_COLUMN_SETTER(Alignment, alignment_, vcl::TAlignment)
DX_COLUMN_SETTER(HeaderAlignment, headerAlignment_, vcl::TAlignment)
DX_COLUMN_SETTER(ReadOnly, readOnly_, bool)
DX_COLUMN_SETTER(DisableEditor, disableEditor_, bool)
DX_COLUMN_SETTER(Color, color_, TColor)
DX_COLUMN_SETTER(MaxLength, maxLength_, int)
DX_COLUMN_SETTER(FieldName, fieldName_, const std::string&)
DX_COLUMN_SETTER(SummaryFooterType, summaryType_, TdxSummaryType)
DX_COLUMN_SETTER(SummaryFooterFormat, summaryFormat_, const std::string&)
#undef DX_COLUMN_SETTER

bool TdxTreeListColumn::CanEdit() const {
  return visible_ && !readOnly_ && !disableEditor_ && list_ != nullptr && list_->Options().editing;
}

void TdxTreeListColumn::SetSorted(TdxColumnSort sorted) {
  // Without a list there are no rows to order, so the direction is merely remembered. Attaching
  // the column later does not sort by it.
  if (list_ == nullptr) {
    sorted_ = sorted;
    return;
  }
  list_->SortBy(this, sorted);
}

std::optional<std::string> TdxTreeListColumn::EditValue(const std::string& typed) const {
  // A maximum of 0 or less means no limit. Text that is too long is shortened, not refused.
  if (maxLength_ > 0) return vcl::Utf8Left(typed, static_cast<std::size_t>(maxLength_));
  return typed;
}

TdxTreeListCurrencyColumn::TdxTreeListCurrencyColumn(vcl::TComponent* owner) : TdxTreeListColumn(owner) {
  SetAlignment(vcl::TAlignment::taRightJustify);
}

void TdxTreeListCurrencyColumn::SetDisplayFormat(const std::string& format) {
  if (format == displayFormat_) return;
  displayFormat_ = format;
  Changed();
}

std::string TdxTreeListCurrencyColumn::DisplayText(const std::string& value) const {
  // A display format takes every value, including blanks and texts that are not numbers. Without
  // one, only text that parses is formatted, and the rest is shown unchanged.
  if (!displayFormat_.empty()) return vcl::FormatMaskText(displayFormat_, value);
  if (vcl::Trim(value).empty()) return value;
  try {
    return vcl::CurrencyText(vcl::StrToFloat(value), vcl::FormatSettings().currencyDecimals);
  } catch (const vcl::EConvertError&) {
    return value;
  }
}

// Turns typed text into the text to store. An empty optional means the input is refused, while an
// optional holding an empty string means a valid null entry, so callers must test the optional and
// not its text.
std::optional<std::string> TdxTreeListCurrencyColumn::EditValue(const std::string& typed) const {
  if (vcl::Trim(typed).empty()) return nullable_ ? std::optional<std::string>("") : std::nullopt;
  double value = 0;
  try {
    value = vcl::StrToFloat(typed);
  } catch (const vcl::EConvertError&) {
    return std::nullopt;
  }
  // A negative number of places turns rounding off. Adding 0.0 turns a negative zero into a plain
  // one: -0.001 at two places is stored as 0.
  if (decimalPlaces_ >= 0) value = vcl::RoundDecimals(value, decimalPlaces_) + 0.0;  // no "-0"
  // Both limits at 0 mean no range at all. The test comes after rounding: with a maximum of 10 and
  // one decimal place, 10.04 becomes 10 and is accepted.
  if (!(minValue_ == 0 && maxValue_ == 0) && (value < minValue_ || value > maxValue_)) return std::nullopt;
  return vcl::FloatToStr(value);
}

TdxTreeListCheckColumn::TdxTreeListCheckColumn(vcl::TComponent* owner) : TdxTreeListColumn(owner) {
  SetAlignment(vcl::TAlignment::taCenter);
}

void TdxTreeListCheckColumn::SetValueChecked(const std::string& value) {
  if (value == valueChecked_) return;
  valueChecked_ = value;
  Changed();
}

void TdxTreeListCheckColumn::SetValueUnchecked(const std::string& value) {
  if (value == valueUnchecked_) return;
  valueUnchecked_ = value;
  Changed();
}

std::optional<std::string> TdxTreeListCheckColumn::EditValue(const std::string& typed) const {
  // Only the two stored texts are valid, compared exactly, so a difference in letter case or a
  // surrounding space is refused.
  if (typed == valueChecked_ || typed == valueUnchecked_) return typed;
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// TdxTreeListControl

TdxTreeListControl::TdxTreeListControl(vcl::TComponent* owner) : vcl::TWinControl(owner) {
  SetControlStyleDefaults(vcl::clWindow, true);
  SetTabStop(true);
  SetBounds(0, 0, 250, 150);
}

TdxTreeListControl::~TdxTreeListControl() {
  // Set before the rest is taken apart, so that a column detaching during teardown skips the work
  // on nodes and the peer.
  MarkDestroying();
  listPeer_ = nullptr;
  focusedNode_ = nullptr;
  selection_.clear();
  roots_.clear();
  order_.clear();
  // The list does not own its columns through this vector. Cutting their back links keeps a column
  // that is destroyed later from calling DetachColumn on a list that is gone.
  for (TdxTreeListColumn* column : columns_) {
    column->list_ = nullptr;
    column->index_ = -1;
  }
  columns_.clear();
}

// The result is null for a peer of another kind as well as for none, and both cases then count as
// having no list peer.
void TdxTreeListControl::PeerChanged() { listPeer_ = dynamic_cast<TdxTreeListPeer*>(Peer()); }

TdxTreeListColumn* TdxTreeListControl::Columns(int index) const {
  if (index < 0 || index >= ColumnCount()) throw EListError("Column index out of bounds (" + std::to_string(index) + ")");
  return columns_[static_cast<std::size_t>(index)];
}

TdxTreeListColumn* TdxTreeListControl::ColumnByName(std::string_view name) const {
  // Rebuilds the index on first use after a name or the set of columns changed. Unnamed columns
  // are left out, and of two names that differ only in letter case the first column wins, since
  // emplace does not replace an entry.
  if (namesDirty_) {
    byName_.clear();
    for (TdxTreeListColumn* c : columns_) {
      if (!c->Name().empty()) byName_.emplace(vcl::LowerAscii(c->Name()), c);
    }
    namesDirty_ = false;
  }
  auto it = byName_.find(vcl::LowerAscii(name));
  return it == byName_.end() ? nullptr : it->second;
}

// Appends at the end, so values already held by the nodes keep their positions and the new column
// reads as empty until it is filled.
void TdxTreeListControl::AttachColumn(TdxTreeListColumn* column) {
  column->list_ = this;
  column->index_ = ColumnCount();
  columns_.push_back(column);
  namesDirty_ = true;
  ColumnsChanged();
}

void TdxTreeListControl::DetachColumn(TdxTreeListColumn* column) {
  // Saved now because the column's own index is reset below, while the value removal and the focus
  // correction still need the old position.
  const int index = column->index_;
  columns_.erase(std::remove(columns_.begin(), columns_.end(), column), columns_.end());
  column->list_ = nullptr;
  column->index_ = -1;
  if (Destroying()) return;
  for (std::size_t i = 0; i < columns_.size(); ++i) columns_[i]->index_ = static_cast<int>(i);
  // Values are held by column position: the removed column's values go with it.
  BuildOrder();
  // Visits nodes at all levels through the flat order. Rows too short to hold a value at this
  // position stay untouched and keep their revision.
  for (TdxTreeListNode* node : order_) {
    if (index >= 0 && index < node->ValueCount()) {
      node->values_.erase(node->values_.begin() + index);
      node->revision_ = NextRevision();
    }
  }
  // Keeps the focus on the same column after the shift: with column 3 focused, removing column 1
  // makes it 2, and removing column 3 itself leaves no focused column.
  if (focusedColumn_ == index) {
    focusedColumn_ = -1;
  } else if (focusedColumn_ > index) {
    --focusedColumn_;
  }
  namesDirty_ = true;
  ColumnsChanged();
}

TdxTreeListBand* TdxTreeListControl::AddBand() {
  // Bands are held by pointer, so the address handed out stays valid when the vector grows.
  bands_.push_back(std::make_unique<TdxTreeListBand>(this));
  ColumnsChanged();
  return bands_.back().get();
}

TdxTreeListBand* TdxTreeListControl::Bands(int index) const {
  if (index < 0 || index >= BandCount()) throw EListError("Band index out of bounds (" + std::to_string(index) + ")");
  return bands_[static_cast<std::size_t>(index)].get();
}

void TdxTreeListControl::ColumnsChanged() {
  if (Reporting()) listPeer_->ColumnsChanged();
}

void TdxTreeListControl::SetOptions(const TdxTreeListOptions& options) {
  if (options == options_) return;
  options_ = options;
  if (Reporting()) listPeer_->SetOptions(options_);
}

void TdxTreeListControl::SetImages(vcl::TImageList* images) {
  if (images == images_) return;
  // Unsubscribes from the old image list before subscribing to the new one. The subscription lets
  // Notification clear images_ when the image list is destroyed first.
  if (images_ != nullptr) RemoveFreeNotification(images_);
  images_ = images;
  if (images_ != nullptr) FreeNotification(images_);
  Invalidate();
}

void TdxTreeListControl::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  vcl::TWinControl::Notification(component, operation);
  if (operation == vcl::TOperation::opRemove && component == images_) images_ = nullptr;
}

TdxTreeListNode* TdxTreeListControl::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("Node index out of bounds (" + std::to_string(index) + ")");
  return roots_[static_cast<std::size_t>(index)].get();
}

// Lists all nodes in preorder with an explicit stack, so deep trees do not use up the call stack.
// Children are pushed in reverse so that the first is popped first: roots A (a1, a2) and B give A,
// a1, a2, B with absolute indexes 0 to 3.
void TdxTreeListControl::BuildOrder() const {
  if (!orderDirty_) return;
  order_.clear();
  std::vector<TdxTreeListNode*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    TdxTreeListNode* node = stack.back();
    stack.pop_back();
    node->absoluteIndex_ = static_cast<int>(order_.size());
    order_.push_back(node);
    for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it) stack.push_back(it->get());
  }
  orderDirty_ = false;
}

int TdxTreeListControl::AbsoluteCount() const {
  BuildOrder();
  return static_cast<int>(order_.size());
}

TdxTreeListNode* TdxTreeListControl::AbsoluteItems(int index) const {
  BuildOrder();
  if (index < 0 || index >= static_cast<int>(order_.size())) {
    throw EListError("Node index out of bounds (" + std::to_string(index) + ")");
  }
  return order_[static_cast<std::size_t>(index)];
}

// The forgiving counterpart of AbsoluteItems: an index out of range gives null instead of an
// exception.
TdxTreeListNode* TdxTreeListControl::NodeAt(int absoluteIndex) const {
  BuildOrder();
  return absoluteIndex >= 0 && absoluteIndex < static_cast<int>(order_.size())
             ? order_[static_cast<std::size_t>(absoluteIndex)]
             : nullptr;
}

TdxTreeListNode* TdxTreeListControl::LastNode() const {
  if (roots_.empty()) return nullptr;
  TdxTreeListNode* node = roots_.back().get();
  while (!node->children_.empty()) node = node->children_.back().get();
  return node;
}

TdxTreeListNode* TdxTreeListControl::AddNode(TdxTreeListNode* parent) {
  if (parent != nullptr && parent->list_ != this) throw vcl::EInvalidOperation("The parent node belongs to another list");
  auto& siblings = parent != nullptr ? parent->children_ : roots_;
  auto owned = std::unique_ptr<TdxTreeListNode>(new TdxTreeListNode(this, parent));
  TdxTreeListNode* node = owned.get();
  node->values_.reserve(columns_.size());
  node->index_ = static_cast<int>(siblings.size());
  siblings.push_back(std::move(owned));
  // Appending at the very end of the order keeps the cached order valid: fills stay linear.
  if (!orderDirty_ && LastNode() == node) {
    node->absoluteIndex_ = static_cast<int>(order_.size());
    order_.push_back(node);
  } else {
    orderDirty_ = true;
  }
  if (Reporting()) listPeer_->NodeAdded(node);
  return node;
}

// Walks up from the node, and a node counts as containing itself, so deleting a node also covers
// its own focus and selection.
bool TdxTreeListControl::Contains(const TdxTreeListNode* ancestor, const TdxTreeListNode* node) const {
  for (const TdxTreeListNode* n = node; n != nullptr; n = n->parent_) {
    if (n == ancestor) return true;
  }
  return false;
}

void TdxTreeListControl::NodeDeleting(TdxTreeListNode* node) {
  // Drops the selected nodes of the whole subtree, since the selection holds plain pointers that
  // would dangle once the nodes are freed.
  selection_.erase(std::remove_if(selection_.begin(), selection_.end(),
                                  [&](TdxTreeListNode* s) { return Contains(node, s); }),
                   selection_.end());
  if (Reporting()) listPeer_->NodeRemoving(node);
  if (focusedNode_ != nullptr && Contains(node, focusedNode_)) {
    TdxTreeListNode* old = focusedNode_;
    // Cleared before the peer and the handler are called, so both find the list without a focused
    // node, while the old node can still be read.
    focusedNode_ = nullptr;
    if (Reporting()) listPeer_->FocusChanged(nullptr, focusedColumn_);
    DoChangeNode(old, nullptr);
  }
}

void TdxTreeListControl::Clear() {
  // The focus change is announced while the nodes still exist, so a handler can read the old node.
  // Nodes that such a handler adds are removed as well, because the rows are cleared afterwards.
  if (focusedNode_ != nullptr) {
    TdxTreeListNode* old = focusedNode_;
    focusedNode_ = nullptr;
    DoChangeNode(old, nullptr);
  }
  selection_.clear();
  roots_.clear();
  order_.clear();
  // An empty order is correct for an empty tree, so the next appended node can extend it without a
  // rebuild.
  orderDirty_ = false;
  if (Reporting()) listPeer_->NodesCleared();
}

void TdxTreeListControl::BeginUpdate() { ++updateCount_; }

void TdxTreeListControl::EndUpdate() {
  // An unmatched call is ignored and cannot drive the counter negative. With nested updates only
  // the outermost end sends the single Reset to the peer.
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0 && listPeer_ != nullptr) listPeer_->Reset();
}

void TdxTreeListControl::NodeValueChanged(TdxTreeListNode* node, int index) {
  if (Reporting()) listPeer_->NodeValueChanged(node, index);
}

void TdxTreeListControl::NodeChanged(TdxTreeListNode* node) {
  if (Reporting()) listPeer_->NodeChanged(node);
}

void TdxTreeListControl::Select(TdxTreeListNode* node, bool selected) {
  // The node's flag and the selection vector must always agree. Returning when the flag already
  // has the wanted value also keeps a node from entering the vector twice.
  if (node == nullptr || node->list_ != this || node->selected_ == selected) return;
  node->selected_ = selected;
  if (selected) {
    selection_.push_back(node);
  } else {
    selection_.erase(std::remove(selection_.begin(), selection_.end(), node), selection_.end());
  }
  NodeChanged(node);
}

void TdxTreeListControl::ClearSelection() {
  // The list is moved aside first, so the selection is already empty when the peer hears of the
  // single nodes. The explicit clear() is needed because a moved-from vector has no specified
  // contents.
  const std::vector<TdxTreeListNode*> old = std::move(selection_);
  selection_.clear();
  for (TdxTreeListNode* n : old) {
    n->selected_ = false;
    NodeChanged(n);
  }
}

int TdxTreeListControl::SelectedCount() const { return static_cast<int>(selection_.size()); }

TdxTreeListNode* TdxTreeListControl::SelectedNodes(int index) const {
  if (index < 0 || index >= SelectedCount()) throw EListError("Selection index out of bounds (" + std::to_string(index) + ")");
  return selection_[static_cast<std::size_t>(index)];
}

// Settles the selection first, then the focus, and calls DoChangeNode last, so handlers see the
// final state. With clearSelection a null node empties the selection; without it, the node is
// added to what is selected.
void TdxTreeListControl::FocusNode(TdxTreeListNode* node, bool clearSelection) {
  if (node != nullptr && node->list_ != this) throw vcl::EInvalidOperation("The node belongs to another list");
  if (clearSelection) {
    // Skips the work when the node is already the only selected one, which spares the peer an off
    // and on report for the same row.
    if (!(selection_.size() == 1 && selection_.front() == node)) {
      ClearSelection();
      if (node != nullptr) Select(node, true);
    }
  } else if (node != nullptr) {
    Select(node, true);
  }
  // Tested only after the selection was handled: focusing the already focused node can still
  // change the selection, but raises no focus event.
  if (node == focusedNode_) return;
  TdxTreeListNode* old = focusedNode_;
  focusedNode_ = node;
  if (Reporting()) listPeer_->FocusChanged(node, focusedColumn_);
  DoChangeNode(old, node);
}

void TdxTreeListControl::SetFocusedNode(TdxTreeListNode* node) { FocusNode(node, true); }

bool TdxTreeListControl::UserMayFocus(TdxTreeListNode* node) {
  if (node == focusedNode_ || !OnChanging) return true;
  bool allow = true;
  OnChanging(this, node, allow);
  // After a refusal the peer is sent the unchanged focus again, so that a display that has already
  // moved its cursor goes back.
  if (!allow && Reporting()) listPeer_->FocusChanged(focusedNode_, focusedColumn_);
  return allow;
}

// Derived lists hook in here, as the data-bound grid does, so focus changes have to call this
// method and not OnChangeNode directly.
void TdxTreeListControl::DoChangeNode(TdxTreeListNode* oldNode, TdxTreeListNode* node) {
  if (OnChangeNode) OnChangeNode(this, oldNode, node);
}

void TdxTreeListControl::SetFocusedColumn(int index) {
  // An index out of range is taken as no focused column, unlike Columns(), which throws.
  if (index < -1 || index >= ColumnCount()) index = -1;
  if (index == focusedColumn_) return;
  focusedColumn_ = index;
  if (Reporting()) listPeer_->FocusChanged(focusedNode_, focusedColumn_);
}

TdxTreeListColumn* TdxTreeListControl::SortedColumn() const {
  for (TdxTreeListColumn* c : columns_) {
    if (c->Sorted() != TdxColumnSort::csNone) return c;
  }
  return nullptr;
}

// Sorts each group of siblings by itself, so children stay under their parent. At most one column
// keeps a direction. Focus and selection point at nodes and survive the reordering. Nodes added or
// edited later are not moved into place; that takes another sort.
void TdxTreeListControl::SortBy(TdxTreeListColumn* column, TdxColumnSort direction) {
  for (TdxTreeListColumn* c : columns_) {
    if (c != column) c->sorted_ = TdxColumnSort::csNone;
  }
  column->sorted_ = direction;
  // Removing the sort direction leaves the rows in their present order, since no earlier order is
  // kept.
  if (direction == TdxColumnSort::csNone) {
    ColumnsChanged();
    return;
  }
  const int index = column->Index();
  const bool numeric = column->NumericSort();
  const bool descending = direction == TdxColumnSort::csDown;
  struct Keyed {
    double number;
    bool isNumber;
    const std::string* text;
    std::unique_ptr<TdxTreeListNode> node;
  };
  // Texts that are not numbers sort before every number in a numeric column.
  auto less = [&](const Keyed& a, const Keyed& b) {
    if (numeric && (a.isNumber || b.isNumber)) {
      if (a.isNumber != b.isNumber) return !a.isNumber;
      return a.number < b.number;
    }
    return *a.text < *b.text;
  };
  // The stack holds addresses of child vectors inside the nodes. They stay valid because sorting
  // moves only the owning pointers, not the nodes.
  std::vector<std::vector<std::unique_ptr<TdxTreeListNode>>*> levels{&roots_};
  while (!levels.empty()) {
    auto* siblings = levels.back();
    levels.pop_back();
    std::vector<Keyed> keyed;
    keyed.reserve(siblings->size());
    for (auto& n : *siblings) {
      // Braced initialisers run from left to right, so the text is read before the node is moved
      // out. The pointer to it stays good because the node itself does not move.
      Keyed k{0, false, &n->Values(index), std::move(n)};
      if (numeric) {
        try {
          if (!vcl::Trim(*k.text).empty()) {
            k.number = vcl::StrToFloat(*k.text);
            k.isNumber = true;
          }
        } catch (const vcl::EConvertError&) {
          k.isNumber = false;
        }
      }
      keyed.push_back(std::move(k));
    }
    // Equal keys keep their earlier order, so sorting by one column and then another gives a
    // combined order. Going down swaps the arguments instead of reversing the result, which keeps
    // this true in both directions.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const Keyed& a, const Keyed& b) { return descending ? less(b, a) : less(a, b); });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
      (*siblings)[i] = std::move(keyed[i].node);
      (*siblings)[i]->index_ = static_cast<int>(i);
      if (!(*siblings)[i]->children_.empty()) levels.push_back(&(*siblings)[i]->children_);
    }
  }
  orderDirty_ = true;
  if (Reporting()) {
    listPeer_->ColumnsChanged();
    listPeer_->Reset();
  }
}

TdxCellStyle TdxTreeListControl::CellStyle(TdxTreeListNode* node, TdxTreeListColumn* column) {
  TdxCellStyle style;
  if (node == nullptr || column == nullptr) return style;
  // Colours are settled in layers: the column's own colour or else the list's, then the highlight,
  // then the list's draw handler, and the column's handler last, so that one has the final word.
  style.color = column->Color() != vcl::clDefault ? column->Color() : Color();
  style.fontColor = Font().color;
  style.text = column->DisplayText(node->Values(column->Index()));
  style.alignment = column->Alignment();
  const bool focused = node == focusedNode_;
  const bool selected = node->selected_ || (focused && options_.rowSelect);
  // With rowSelect a focused or selected node lights up as a whole. Without it, the focused cell
  // lights up, as do all cells of a node that is in the selection.
  const bool highlighted = options_.rowSelect ? selected : (focused && column->Index() == focusedColumn_) || node->selected_;
  if (highlighted) {
    style.color = vcl::clHighlight;
    style.fontColor = vcl::clHighlightText;
  }
  if (OnCustomDrawCell) OnCustomDrawCell(this, node, column, selected, focused, style);
  if (column->OnCustomDrawCell) column->OnCustomDrawCell(this, node, column, selected, focused, style);
  return style;
}

void TdxTreeListControl::Invalidate() {
  if (Reporting()) listPeer_->Repaint();
}

void TdxTreeListControl::UserFocus(TdxTreeListNode* node, TdxTreeListColumn* column, vcl::TShiftState shift) {
  if (!CanUserAct()) return;
  if (node != nullptr && node->list_ != this) return;
  if (CanFocus() && !Focused()) SetFocus();
  // The column moves before the node, so handlers of the node change already see the new column.
  // It stays moved even if the node change is then refused.
  if (column != nullptr && column->list_ == this) SetFocusedColumn(column->Index());
  if (node == nullptr || !UserMayFocus(node)) return;
  if (options_.multiSelect && shift.Contains(vcl::ssCtrl)) {
    // A Ctrl click on a selected row takes it out of the selection and leaves the focus where it
    // was. The focused row is exempt and stays selected.
    if (node->selected_ && node != focusedNode_) {
      Select(node, false);
      return;
    }
    FocusNode(node, false);
  } else {
    FocusNode(node, true);
  }
}

bool TdxTreeListControl::UserToggle(TdxTreeListNode* node, TdxTreeListColumn* column) {
  if (!CanUserAct() || node == nullptr || node->list_ != this || column == nullptr || column->list_ != this) return false;
  UserFocus(node, column);
  auto* check = dynamic_cast<TdxTreeListCheckColumn*>(column);
  // The focus change may have run a handler that locks the column or clears the list.
  if (check == nullptr || !check->CanEdit() || node->list_ != this || focusedNode_ != node) return false;
  const int index = check->Index();
  const std::string text = check->Toggled(node->Values(index));
  // A refusal stops here, before anything is stored. After it the value is written first, then
  // OnChange and OnToggleClick run in that order, so both handlers read the new state.
  if (check->OnValidate && !check->OnValidate(node, text)) return false;
  node->SetValues(index, text);
  if (check->OnChange) check->OnChange(check);
  if (check->OnToggleClick) check->OnToggleClick(check, text);
  return true;
}

// Takes an edit through focus, conversion, validation and storing, in that order. The validator
// sees the converted text and not the typed one: with two decimal places, typing 1.239 has it
// judge 1.24.
bool TdxTreeListControl::UserEdit(TdxTreeListNode* node, TdxTreeListColumn* column, const std::string& text) {
  if (!CanUserAct() || node == nullptr || node->list_ != this || column == nullptr || column->list_ != this) return false;
  UserFocus(node, column);
  if (!column->CanEdit() || focusedNode_ != node) return false;
  const std::optional<std::string> value = column->EditValue(text);
  if (!value) {
    if (column->OnEditRefused) column->OnEditRefused(node, text);
    return false;
  }
  if (column->OnValidate && !column->OnValidate(node, *value)) return false;
  const int index = column->Index();
  // Confirming an unchanged value writes nothing and skips OnChange, but still counts as a
  // finished edit: OnEdited runs and the result is true.
  if (node->Values(index) != *value) {
    node->SetValues(index, *value);
    if (column->OnChange) column->OnChange(column);
  }
  if (OnEdited) OnEdited(this, node);
  return true;
}

void TdxTreeListControl::UserSortBy(TdxTreeListColumn* column) {
  if (!CanUserAct() || column == nullptr || column->list_ != this || !options_.autoSort) return;
  // The first click sorts up and later clicks alternate between down and up, so the user cannot
  // get back to the unsorted state this way.
  SortBy(column, column->Sorted() == TdxColumnSort::csUp ? TdxColumnSort::csDown : TdxColumnSort::csUp);
  if (OnColumnSorting) OnColumnSorting(this, column);
}

void TdxTreeListControl::UserDblClick(TdxTreeListNode* node, TdxTreeListColumn* column) {
  if (!CanUserAct()) return;
  if (node != nullptr) UserFocus(node, column);
  if (OnDblClick) OnDblClick(this);
}

// Walks the visible columns like a text line and wraps to the neighbouring row. With columns 0, 2
// and 3 visible, forward from 2 goes to 3, then to column 0 of the next node. At either end of the
// tree the cell stays put.
void TdxTreeListControl::MoveFocusedCell(bool forward) {
  std::vector<int> visible;
  for (TdxTreeListColumn* c : columns_) {
    if (c->Visible()) visible.push_back(c->Index());
  }
  if (visible.empty()) return;
  TdxTreeListNode* node = focusedNode_;
  if (node == nullptr) {
    if (TopNode() != nullptr) {
      SetFocusedColumn(visible.front());
      SetFocusedNode(TopNode());
    }
    return;
  }
  auto it = std::find(visible.begin(), visible.end(), focusedColumn_);
  if (forward) {
    if (it != visible.end() && it + 1 != visible.end()) {
      SetFocusedColumn(*(it + 1));
    } else if (TdxTreeListNode* next = node->GetNext()) {
      SetFocusedColumn(visible.front());
      SetFocusedNode(next);
    } else if (it == visible.end()) {
      SetFocusedColumn(visible.front());
    }
  } else {
    if (it != visible.end() && it != visible.begin()) {
      SetFocusedColumn(*(it - 1));
    } else if (TdxTreeListNode* prev = node->GetPrev()) {
      SetFocusedColumn(visible.back());
      SetFocusedNode(prev);
    }
  }
}

void TdxTreeListControl::KeyDown(vcl::TKey& key, vcl::TShiftState shift) {
  const bool plain = !shift.Contains(vcl::ssCtrl) && !shift.Contains(vcl::ssAlt);
  if (key == vcl::VK_TAB && plain && options_.tabThrough) {
    MoveFocusedCell(!shift.Contains(vcl::ssShift));
    // A key of 0 marks the key as used up. When tabThrough is off, Tab is left to the base class
    // instead.
    key = 0;
    return;
  }
  if (key == vcl::VK_RETURN && plain && !shift.Contains(vcl::ssShift) && options_.enterThrough) {
    MoveFocusedCell(true);
    key = 0;
    return;
  }
  if ((key == vcl::VK_DOWN || key == vcl::VK_UP) && plain) {
    TdxTreeListNode* target = focusedNode_ == nullptr ? TopNode()
                              : key == vcl::VK_DOWN   ? focusedNode_->GetNext()
                                                      : focusedNode_->GetPrev();
    // At the first or last node there is no target, and the arrow key is still used up, so it does
    // not reach the base class.
    if (target != nullptr && UserMayFocus(target)) SetFocusedNode(target);
    key = 0;
    return;
  }
  vcl::TWinControl::KeyDown(key, shift);
}

// Gives a peer the whole state at once. The focus goes last, because it refers to rows and columns
// the peer must have been told of first.
void TdxTreeListControl::ReplayToPeer() {
  vcl::TWinControl::ReplayToPeer();
  if (listPeer_ == nullptr) return;
  listPeer_->SetOptions(options_);
  listPeer_->ColumnsChanged();
  listPeer_->Reset();
  listPeer_->FocusChanged(focusedNode_, focusedColumn_);
}

TdxTreeList::TdxTreeList(vcl::TComponent* owner) : TdxTreeListControl(owner) {}

TdxTreeListNode* TdxTreeList::Add() { return AddNode(nullptr); }

TdxTreeListNode* TdxTreeList::AddChild(TdxTreeListNode* parent) { return AddNode(parent); }

}  // namespace dx

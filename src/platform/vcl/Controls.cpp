/*
 * Keeps the state of controls in a parent tree and mirrors it to an optional backend peer. Setters
 * store a real change, pass it to the peer if there is one and, where layout depends on it, make
 * the parent run Realign. SetPeer replays the stored state, so a peer can be attached at any time.
 * User actions enter through Click and the User methods, which check CanUserAct before firing
 * handlers. Focus belongs to the form at the root of the tree, which GetParentForm finds by
 * climbing the parents.
 */
#include "platform/vcl/Controls.h"

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace vcl {

namespace {
TPoint& Cursor() {
  static TPoint point;
  return point;
}
}  // namespace

TPoint CursorPos() { return Cursor(); }
void SetCursorPos(TPoint point) { Cursor() = point; }

// Climbs to the topmost parent and accepts it only if it is a TForm, so a control whose tree has
// no form at its root gives null, as does a null argument.
TForm* GetParentForm(const TControl* control) {
  for (const TControl* c = control; c != nullptr; c = c->Parent()) {
    if (c->Parent() == nullptr) return dynamic_cast<TForm*>(const_cast<TControl*>(c));
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  MarkDestroying();
  if (parent_ != nullptr) parent_->RemoveControl(this);
  parent_ = nullptr;
  peer_.reset();
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot be its own parent");
  // The old parent closes the gap itself: RemoveControl realigns it when this control was aligned.
  if (parent_ != nullptr) parent_->RemoveControl(this);
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->InsertControl(this);
    if (parentFont_) InheritFont(parent_->Font());
  }
  if (peer_) peer_->SetParent(parent_);
  if (parent_ != nullptr && align_ != TAlign::alNone) parent_->Realign();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (!visible) {
    // A hidden control cannot keep the focus.
    if (TForm* form = GetParentForm(this); form != nullptr && form != this) {
      // Climbs from the focused control, so hiding a panel also clears the focus of a control
      // nested anywhere inside it.
      for (TControl* c = form->ActiveControl(); c != nullptr; c = c->Parent()) {
        if (c == this) {
          form->SetActiveControl(nullptr);
          break;
        }
      }
    }
  }
  if (peer_) peer_->SetVisible(visible);
  VisibleChanged();
  // Realign skips hidden controls, so the space must be shared out again.
  if (parent_ != nullptr && align_ != TAlign::alNone) parent_->Realign();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (peer_) peer_->SetEnabled(enabled);
  EnabledChanged();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  ApplyBounds(left, top, width, height, true);
}

void TControl::SetBoundsFromParent(int left, int top, int width, int height) {
  ApplyBounds(left, top, width, height, false);
}

// Negative sizes become 0 before the comparison, so a width of -5 on a control already 0 wide
// counts as no change. realignParent is false when the parent's own Realign is placing the
// control, which would otherwise ask for another pass.
void TControl::ApplyBounds(int left, int top, int width, int height, bool realignParent) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (peer_) peer_->SetBounds(left, top, width, height);
  if (resized) Resize();
  if (realignParent && parent_ != nullptr && align_ != TAlign::alNone) parent_->Realign();
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  if (parent_ != nullptr) parent_->Realign();
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  if (peer_) peer_->SetColor(color);
}

void TControl::SetFont(const TFont& font) {
  // Cleared before the comparison: setting a font equal to the current one still ends following
  // the parent.
  parentFont_ = false;
  if (font == font_) return;
  font_ = font;
  if (peer_) peer_->SetFont(font_);
  FontChanged();
}

// Leaves parentFont_ alone, so the control goes on following its parent; in a windowed control
// FontChanged hands the font on to the children that follow it.
void TControl::InheritFont(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  if (peer_) peer_->SetFont(font_);
  FontChanged();
}

void TControl::SetParentFont(bool parentFont) {
  if (parentFont == parentFont_) return;
  parentFont_ = parentFont;
  if (parentFont_ && parent_ != nullptr) InheritFont(parent_->Font());
}

void TControl::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  CaptionChanged();
}

void TControl::AppendCaption(std::string_view more) {
  if (more.empty()) return;
  caption_ += more;
  CaptionAppended(more);
}

void TControl::CaptionChanged() {
  if (peer_) peer_->SetCaption(caption_);
}

void TControl::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  if (peer_) peer_->SetHint(hint_, showHint_);
}

void TControl::SetShowHint(bool showHint) {
  if (showHint == showHint_) return;
  showHint_ = showHint;
  if (peer_) peer_->SetHint(hint_, showHint_);
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == popupMenu_) return;
  if (popupMenu_ != nullptr) RemoveFreeNotification(popupMenu_);
  popupMenu_ = menu;
  // Asks to be told when the menu is destroyed; Notification then clears popupMenu_, which would
  // otherwise dangle.
  if (popupMenu_ != nullptr) FreeNotification(popupMenu_);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

bool TControl::Showing() const {
  const TControl* c = this;
  for (; c->parent_ != nullptr; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return c->visible_ && dynamic_cast<const TForm*>(c) != nullptr;
}

bool TControl::CanUserAct() const {
  for (const TControl* c = this; c != nullptr; c = c->parent_) {
    if (!c->enabled_) return false;
  }
  return Showing();
}

TPoint TControl::ClientToScreen(TPoint point) const {
  for (const TControl* c = this; c != nullptr; c = c->parent_) {
    // Adds each offset up to the root's own: point (3, 4) in a control at (10, 20) on a form at
    // (100, 200) becomes (113, 224).
    point.x += c->left_;
    point.y += c->top_;
  }
  return point;
}

void TControl::SetPeer(std::unique_ptr<TControlPeer> peer) {
  peer_ = std::move(peer);
  // Runs before the replay, and with a null peer too, so that overrides can refresh a cached typed
  // peer before ReplayToPeer uses it.
  PeerChanged();
  if (peer_) ReplayToPeer();
}

void TControl::ReplayToPeer() {
  TControlPeer* p = peer_.get();
  p->SetParent(parent_);
  p->SetBounds(left_, top_, width_, height_);
  p->SetColor(color_);
  p->SetFont(font_);
  p->SetCaption(caption_);
  p->SetHint(hint_, showHint_);
  p->SetEnabled(enabled_);
  p->SetVisible(visible_);
}

void TControl::Click() {
  if (!CanUserAct()) return;
  if (OnClick) OnClick(this);
}

void TControl::UserMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!CanUserAct()) return;
  // Set before the handler runs, so CursorPos() there gives this click's position.
  SetCursorPos(ClientToScreen({x, y}));
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::UserMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (!CanUserAct()) return;
  SetCursorPos(ClientToScreen({x, y}));
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::UserDblClick() {
  if (!CanUserAct()) return;
  if (OnDblClick) OnDblClick(this);
}

void TControl::UserContextPopup(int x, int y) {
  if (!CanUserAct()) return;
  const TPoint screen = ClientToScreen({x, y});
  SetCursorPos(screen);
  if (popupMenu_ != nullptr && popupMenu_->AutoPopup()) {
    popupMenu_->SetPopupComponent(this);
    popupMenu_->Popup(screen.x, screen.y);
  }
}

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  MarkDestroying();
  // The parent link is still set here, so the form can be found and its pointer to this dying
  // control cleared.
  if (TForm* form = GetParentForm(this); form != nullptr && form != this && form->activeControl_ == this) {
    form->activeControl_ = nullptr;
  }
  DestroyChildControls();
}

void TWinControl::DestroyChildControls() {
  while (!controls_.empty()) delete controls_.back();  // each removes itself from controls_
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw EListError("Control index out of bounds (" + std::to_string(index) + ")");
  return controls_[static_cast<std::size_t>(index)];
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  if (auto* win = dynamic_cast<TWinControl*>(control)) tabList_.push_back(win);
}

void TWinControl::RemoveControl(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
  if (!Destroying() && control->Align() != TAlign::alNone) Realign();
}

int TWinControl::TabOrder() const {
  if (Parent() == nullptr) return -1;
  const auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (Parent() == nullptr) return;
  auto& list = Parent()->tabList_;
  const int current = TabOrder();
  if (current < 0) return;
  order = std::clamp(order, 0, static_cast<int>(list.size()) - 1);
  if (order == current) return;
  // With children A, B, C, D, moving A to order 2 first leaves B, C, D and then gives B, C, A, D,
  // so order is the final position.
  list.erase(list.begin() + current);
  list.insert(list.begin() + order, this);
  // Shifting one child renumbers its neighbours, so each windowed peer gets its place again.
  for (TWinControl* w : list) {
    if (w->WinPeer() != nullptr) w->WinPeer()->SetTabOrder(w->TabOrder());
  }
}

void TWinControl::SetTabStop(bool tabStop) {
  if (tabStop == tabStop_) return;
  tabStop_ = tabStop;
  if (auto* p = WinPeer()) p->SetTabStop(tabStop);
}

bool TWinControl::CanFocus() const {
  const TForm* form = GetParentForm(this);
  if (form == nullptr || !form->Visible() || !form->Enabled()) return false;
  for (const TControl* c = this; c != form; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
  }
  return true;
}

bool TWinControl::Focused() const {
  const TForm* form = GetParentForm(this);
  return form != nullptr && form != this && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  TForm* form = GetParentForm(this);
  if (form == this) {
    Application()->FormActivated(form);
    return;
  }
  form->SetActiveControl(this);
}

// Depth first, each control before its own children: A holding A1 and A2, followed by B, gives A,
// A1, A2, B. Hidden and disabled controls are included; FindNextControl filters them.
void TWinControl::CollectTabOrder(std::vector<TWinControl*>& out) const {
  for (TWinControl* child : tabList_) {
    out.push_back(child);
    child->CollectTabOrder(out);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop) const {
  std::vector<TWinControl*> list;
  CollectTabOrder(list);
  if (list.empty()) return nullptr;
  const int n = static_cast<int>(list.size());
  int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
  // When current is not in the list, start is n. Stepping on from n - 1 reaches 0 and stepping
  // back from 0 reaches n - 1, so the search begins at the first or the last control.
  if (start >= n) start = goForward ? n - 1 : 0;
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = goForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* candidate = list[static_cast<std::size_t>(i)];
    if (candidate == current) break;
    if ((!checkTabStop || candidate->TabStop()) && candidate->CanFocus()) return candidate;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop)) next->SetFocus();
}

// Each stage gets key by reference, so a replacement made by the form's preview handler is what
// the control's own handler and KeyDown see.
TKey TWinControl::UserKeyDown(TKey key, TShiftState shift) {
  if (!CanUserAct()) return 0;
  TForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview() && form->OnKeyDown)
    form->OnKeyDown(form, key, shift);
  if (key == 0) return 0;
  if (OnKeyDown) OnKeyDown(this, key, shift);
  if (key == 0) return 0;
  KeyDown(key, shift);
  return key;
}

void TWinControl::UserKeyPress(char32_t ch) {
  if (!CanUserAct()) return;
  TForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview() && form->OnKeyPress) form->OnKeyPress(form, ch);
  if (ch == 0) return;
  if (OnKeyPress) OnKeyPress(this, ch);
  if (ch == 0) return;
  KeyPress(ch);
}

void TWinControl::UserKey(TKey key, TShiftState shift) {
  if (UserKeyDown(key, shift) == 0) return;
  // The character comes from the key as pressed, since UserKeyDown worked on a copy: a handler
  // that swaps in another nonzero key does not change it.
  if (const char32_t ch = CharOfKey(key, shift); ch != 0) UserKeyPress(ch);
}

void TWinControl::UserClickFocus() {
  if (!CanUserAct()) return;
  if (CanFocus()) SetFocus();
  Click();
}

void TWinControl::KeyDown(TKey& key, TShiftState shift) {
  TForm* form = GetParentForm(this);
  if (form == nullptr) return;
  if (key == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    // From the form itself the search gets null and so starts at the first control, or with Shift
    // at the last.
    form->SelectNext(this == form ? nullptr : this, !shift.Contains(ssShift), true);
    // Tab is used up even if no control could take the focus; the keys below are zeroed only when
    // the form reports them handled.
    key = 0;
  } else if (shift.Contains(ssAlt) && !shift.Contains(ssCtrl) && (IsLetterKey(key) || IsDigitKey(key))) {
    if (form->DispatchAccelerator(static_cast<char32_t>(key))) key = 0;
  } else if ((key == VK_RETURN || key == VK_ESCAPE) && !shift.AnyModifier()) {
    if (form->ClickDialogButton(key == VK_RETURN)) key = 0;
  }
}

void TWinControl::ReplayToPeer() {
  TControl::ReplayToPeer();
  if (auto* p = WinPeer()) {
    p->SetTabStop(tabStop_);
    p->SetTabOrder(TabOrder());
    if (Focused()) p->SetFocus();
  }
}

void TWinControl::Resize() {
  // Children are placed before OnResize fires, so the handler sees the new layout.
  Realign();
  TControl::Resize();
}

void TWinControl::FontChanged() {
  for (TControl* child : controls_) {
    if (child->ParentFont()) child->InheritFont(Font());
  }
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// Hands out the client area in the order top, bottom, left, right, client, each group shrinking r
// for the next. In 300 by 200 with a top of height 30, a bottom of height 20 and a left of width
// 50, the left one gets (0, 30) sized 50 by 150 and the client one (50, 30) sized 250 by 150.
void TWinControl::Realign() {
  // Placing a child can fire OnResize, and a handler there may lead back here; such a nested call
  // is dropped, not queued.
  if (aligning_ || Destroying()) return;
  aligning_ = true;
  TRect r = ClientRect();
  AdjustClientRect(r);
  auto collect = [&](TAlign align) {
    std::vector<TControl*> list;
    for (TControl* c : controls_) {
      if (c->Visible() && c->Align() == align) list.push_back(c);
    }
    return list;
  };
  auto tops = collect(TAlign::alTop);
  std::stable_sort(tops.begin(), tops.end(), [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
  for (TControl* c : tops) {
    c->SetBoundsFromParent(r.left, r.top, r.Width(), c->Height());
    r.top += c->Height();
  }
  auto bottoms = collect(TAlign::alBottom);
  // Sorted by lower edge, the lowest first, because the stack grows upwards from r.bottom.
  std::stable_sort(bottoms.begin(), bottoms.end(),
                   [](TControl* a, TControl* b) { return a->Top() + a->Height() > b->Top() + b->Height(); });
  for (TControl* c : bottoms) {
    c->SetBoundsFromParent(r.left, r.bottom - c->Height(), r.Width(), c->Height());
    r.bottom -= c->Height();
  }
  auto lefts = collect(TAlign::alLeft);
  std::stable_sort(lefts.begin(), lefts.end(),
                   [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
  for (TControl* c : lefts) {
    c->SetBoundsFromParent(r.left, r.top, c->Width(), std::max(r.Height(), 0));
    r.left += c->Width();
  }
  auto rights = collect(TAlign::alRight);
  std::stable_sort(rights.begin(), rights.end(),
                   [](TControl* a, TControl* b) { return a->Left() + a->Width() > b->Left() + b->Width(); });
  for (TControl* c : rights) {
    c->SetBoundsFromParent(r.right - c->Width(), r.top, c->Width(), std::max(r.Height(), 0));
    r.right -= c->Width();
  }
  // Each visible client control gets the same remaining rectangle, so several of them cover one
  // another.
  for (TControl* c : collect(TAlign::alClient)) c->SetBoundsFromParent(r.left, r.top, r.Width(), r.Height());
  aligning_ = false;
}

}  // namespace vcl

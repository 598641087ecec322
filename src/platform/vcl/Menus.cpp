/*
 * Links menu items into a tree through parent and child pointers that own nothing; a popup menu
 * owns only its root item. A change to an item climbs to the root, whose menu_ leads to the popup
 * and its peer, which then gets ItemsChanged. Destructors unlink both directions, so items and
 * menus can go in either order.
 */
#include "platform/vcl/Menus.h"

#include <algorithm>

namespace vcl {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  MarkDestroying();
  // Children may be destroyed later than this item; with the link left in place, their destructors
  // would call Remove on a dead parent.
  for (TMenuItem* item : items_) item->parent_ = nullptr;
  items_.clear();
  if (parent_ != nullptr) parent_->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("Menu index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<std::size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) {
  if (item == nullptr || item->parent_ == this) return;
  // An item has at most one parent, so adding it elsewhere moves it, and the menu it leaves is
  // notified as well.
  if (item->parent_ != nullptr) item->parent_->Remove(item);
  items_.push_back(item);
  item->parent_ = this;
  Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  // The item is already unlinked here, so a peer that rereads the tree no longer finds it.
  if (!Destroying()) Changed();
}

int TMenuItem::MenuIndex() const {
  if (parent_ == nullptr) return -1;
  const auto& list = parent_->items_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

TPopupMenu* TMenuItem::Menu() const {
  const TMenuItem* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  return root->menu_;
}

void TMenuItem::Changed() {
  // A tree not attached to a popup menu ends at a root without menu_, so its changes are stored
  // silently.
  if (TPopupMenu* menu = Menu(); menu != nullptr && menu->peer_) menu->peer_->ItemsChanged();
}

void TMenuItem::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Changed();
}

void TMenuItem::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed();
}

void TMenuItem::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed();
}

void TMenuItem::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed();
}

void TMenuItem::Click() {
  // A disabled or hidden ancestor blocks the click too: an enabled item inside a disabled submenu
  // does not fire OnClick.
  for (const TMenuItem* item = this; item != nullptr; item = item->parent_) {
    if (item->menu_ != nullptr) break;  // the root item of a popup menu has no state of its own
    if (!item->enabled_ || !item->visible_) return;
  }
  if (OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), root_(std::make_unique<TMenuItem>(nullptr)) {
  root_->menu_ = this;
}

TPopupMenu::~TPopupMenu() {
  MarkDestroying();
  // The peer goes before the items are detached; each Remove below calls Changed, which then finds
  // no peer to notify.
  peer_.reset();
  // Items owned elsewhere must not point at the root that goes now.
  while (root_->Count() > 0) root_->Remove(root_->Items(root_->Count() - 1));
}

void TPopupMenu::Popup(int x, int y) {
  ++popupCount_;
  lastPoint_ = {x, y};
  // The handler runs before the peer shows the menu, so it can still adjust items for this popup.
  // Count and point are recorded even without a peer.
  if (OnPopup) OnPopup(this);
  if (peer_) peer_->Popup(x, y);
}

void TPopupMenu::SetPeer(std::unique_ptr<TMenuPeer> peer) {
  peer_ = std::move(peer);
  // A new peer has missed all earlier changes, so it is notified at once; null just detaches the
  // old one.
  if (peer_) peer_->ItemsChanged();
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Drops the pointer when that component is removed, so it never dangles.
  if (operation == TOperation::opRemove && component == popupComponent_) popupComponent_ = nullptr;
}

}  // namespace vcl

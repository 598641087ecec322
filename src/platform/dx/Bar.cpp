/*
 * Keeps bar buttons registered with a manager and listed in popup menus. A button joins or leaves
 * a manager through SetBarManager, which updates both ends of the link, while a menu holds plain
 * pointers and drops a destroyed button when its free notification arrives. Choosing a button ends
 * in OnClick; a menu is displayed by its peer, which is told whenever the item list changes.
 */
#include "platform/dx/Bar.h"

#include <algorithm>

namespace dx {

TdxBarManager::TdxBarManager(vcl::TComponent* owner) : vcl::TComponent(owner) {}

TdxBarManager::~TdxBarManager() {
  MarkDestroying();
  for (TdxBarButton* item : items_) item->SetBarManager(nullptr);
}

TdxBarButton* TdxBarManager::Items(int index) const {
  if (index < 0 || index >= ItemCount()) throw vcl::EListError("Bar item index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<std::size_t>(index)];
}

TdxBarButton::TdxBarButton(vcl::TComponent* owner) : vcl::TComponent(owner) {}

TdxBarButton::~TdxBarButton() {
  MarkDestroying();
  SetBarManager(nullptr);
}

// Leaves the old manager before joining the new one, so a button is listed by one manager at a
// time; null only detaches it.
void TdxBarButton::SetBarManager(TdxBarManager* manager) {
  if (manager == manager_) return;
  if (manager_ != nullptr) {
    auto& items = manager_->items_;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
  }
  manager_ = manager;
  if (manager_ != nullptr) manager_->items_.push_back(this);
}

void TdxBarButton::Click() {
  if (!enabled_ || !visible_) return;
  if (OnClick) OnClick(this);
}

TdxBarPopupMenu::TdxBarPopupMenu(vcl::TComponent* owner) : vcl::TComponent(owner) {}

TdxBarPopupMenu::~TdxBarPopupMenu() {
  MarkDestroying();
  // The peer goes first, while the menu's item list still exists.
  peer_.reset();
}

void TdxBarPopupMenu::AddItem(TdxBarButton* button) {
  if (button == nullptr) return;
  items_.push_back(button);
  FreeNotification(button);
  if (peer_) peer_->ItemsChanged();
}

TdxBarButton* TdxBarPopupMenu::Items(int index) const {
  if (index < 0 || index >= ItemCount()) throw vcl::EListError("Bar item index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<std::size_t>(index)];
}

void TdxBarPopupMenu::Popup(int x, int y) {
  ++popupCount_;
  lastPoint_ = {x, y};
  // Runs before the peer opens, so a handler can still adjust the items.
  if (OnPopup) OnPopup(this);
  if (peer_) peer_->Popup(x, y);
}

void TdxBarPopupMenu::PopupFromCursorPos() {
  const vcl::TPoint p = vcl::CursorPos();
  Popup(p.x, p.y);
}

void TdxBarPopupMenu::SetPeer(std::unique_ptr<vcl::TMenuPeer> peer) {
  peer_ = std::move(peer);
  // Items added before there was a peer are announced to it now.
  if (peer_) peer_->ItemsChanged();
}

void TdxBarPopupMenu::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  vcl::TComponent::Notification(component, operation);
  if (operation != vcl::TOperation::opRemove) return;
  if (component == manager_) manager_ = nullptr;
  const auto before = items_.size();
  // A button that was added twice loses both entries.
  items_.erase(std::remove(items_.begin(), items_.end(), component), items_.end());
  if (items_.size() != before && peer_ && !Destroying()) peer_->ItemsChanged();
}

}  // namespace dx

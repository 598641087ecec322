#pragma once
// TMenuItem and TPopupMenu (map of the model: Classes.h).
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

namespace vcl {

class TPopupMenu;

/// A menu command: caption, enabled, visible, checked, tag, OnClick; may hold sub-items.
class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);

  /// Sub-items in order.
  int Count() const { return static_cast<int>(items_.size()); }
  /// Sub-item by position; EListError outside the range.
  TMenuItem* Items(int index) const;
  /// Appends a sub-item (it keeps its owner).
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const;

  TNotifyEvent OnClick;
  /// The user chose the item: OnClick when it and its parents are enabled and visible.
  void Click();

 private:
  void Changed();
  TPopupMenu* Menu() const;
  friend class TPopupMenu;

  std::string caption_;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  TMenuItem* parent_ = nullptr;
  TPopupMenu* menu_ = nullptr;  // set on the root item of a popup menu
  std::vector<TMenuItem*> items_;
};

/// A context menu: top-level items by position, shown at a point.
class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;
  /// The root item whose sub-items are the menu's top-level items.
  TMenuItem* Items() const { return root_.get(); }
  /// Shorthand for Items()->Items(index).
  TMenuItem* Items(int index) const { return root_->Items(index); }
  int Count() const { return root_->Count(); }
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool autoPopup) { autoPopup_ = autoPopup; }
  /// The control the menu was last opened over.
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* component) {
    if (popupComponent_ != nullptr) RemoveFreeNotification(popupComponent_);
    popupComponent_ = component;
    if (component != nullptr) FreeNotification(component);
  }

  /// Opens the menu at a screen point: OnPopup, then the peer shows it.
  void Popup(int x, int y);
  /// Times the menu was opened, and where it was last opened (for a backend without a peer, tests).
  int PopupCount() const { return popupCount_; }
  TPoint LastPopupPoint() const { return lastPoint_; }
  TNotifyEvent OnPopup;

  void SetPeer(std::unique_ptr<TMenuPeer> peer);
  TMenuPeer* Peer() const { return peer_.get(); }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TMenuItem;
  std::unique_ptr<TMenuItem> root_;
  std::unique_ptr<TMenuPeer> peer_;
  bool autoPopup_ = true;
  TComponent* popupComponent_ = nullptr;
  int popupCount_ = 0;
  TPoint lastPoint_;
};

}  // namespace vcl

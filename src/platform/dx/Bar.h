#pragma once
// The bar manager, its buttons and the bar popup menu (map of the model: platform/vcl/Classes.h).
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

namespace dx {

class TdxBarButton;

/// Holds the bar items of a form, grouped in named categories.
class TdxBarManager : public vcl::TComponent {
 public:
  explicit TdxBarManager(vcl::TComponent* owner);
  ~TdxBarManager() override;
  const std::vector<std::string>& Categories() const { return categories_; }
  void AddCategory(const std::string& name) { categories_.push_back(name); }
  int ItemCount() const { return static_cast<int>(items_.size()); }
  TdxBarButton* Items(int index) const;

 private:
  friend class TdxBarButton;
  std::vector<std::string> categories_{"Default"};
  std::vector<TdxBarButton*> items_;
};

/// A command of the bar manager: caption (with "&" accelerator), hint, enabled, OnClick.
class TdxBarButton : public vcl::TComponent {
 public:
  explicit TdxBarButton(vcl::TComponent* owner);
  ~TdxBarButton() override;
  TdxBarManager* BarManager() const { return manager_; }
  void SetBarManager(TdxBarManager* manager);
  int Category() const { return category_; }
  void SetCategory(int category) { category_ = category; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  vcl::TNotifyEvent OnClick;
  /// The user chose the command: OnClick when it is enabled and visible.
  void Click();

 private:
  TdxBarManager* manager_ = nullptr;
  int category_ = 0;
  std::string caption_;
  std::string hint_;
  bool enabled_ = true;
  bool visible_ = true;
};

/// A popup menu listing bar buttons in order, shown at a point or at the mouse pointer.
class TdxBarPopupMenu : public vcl::TComponent {
 public:
  explicit TdxBarPopupMenu(vcl::TComponent* owner);
  ~TdxBarPopupMenu() override;
  TdxBarManager* BarManager() const { return manager_; }
  void SetBarManager(TdxBarManager* manager) { manager_ = manager; }
  /// Appends a link to a button.
  void AddItem(TdxBarButton* button);
  int ItemCount() const { return static_cast<int>(items_.size()); }
  /// Linked button by position; EListError outside the range.
  TdxBarButton* Items(int index) const;

  /// Opens the menu at a screen point (OnPopup, then the peer).
  void Popup(int x, int y);
  /// Opens the menu at vcl::CursorPos().
  void PopupFromCursorPos();
  int PopupCount() const { return popupCount_; }
  vcl::TPoint LastPopupPoint() const { return lastPoint_; }
  vcl::TNotifyEvent OnPopup;

  void SetPeer(std::unique_ptr<vcl::TMenuPeer> peer);
  vcl::TMenuPeer* Peer() const { return peer_.get(); }

 protected:
  void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

 private:
  TdxBarManager* manager_ = nullptr;
  std::vector<TdxBarButton*> items_;
  std::unique_ptr<vcl::TMenuPeer> peer_;
  int popupCount_ = 0;
  vcl::TPoint lastPoint_;
};

}  // namespace dx

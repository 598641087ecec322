#pragma once
// Popup menus: a QMenu built from the model's items each time the menu opens.
#include <QMenu>

#include <memory>

#include "platform/vcl/Menus.h"

namespace qtws {

class MenuPeer : public vcl::TMenuPeer {
 public:
  explicit MenuPeer(vcl::TPopupMenu& menu);
  ~MenuPeer() override;
  void ItemsChanged() override {}
  /// Opens without blocking; a chosen item arrives as its Click().
  void Popup(int x, int y) override;
  /// The menu while it is open (tests, screenshots), else nullptr.
  QMenu* OpenMenu() const;

 private:
  vcl::TPopupMenu& menu_;
  std::unique_ptr<QMenu> qmenu_;
};

/// Fills a QMenu with the items of a model menu item (captions, enabled, checked, sub-menus).
void FillMenu(QMenu& qmenu, vcl::TMenuItem& items);

}  // namespace qtws

namespace dx {
class TdxBarPopupMenu;
}

namespace qtws {

/// The bar popup: a QMenu of its linked bar buttons (captions, hints, enabled).
class BarPopupPeer : public vcl::TMenuPeer {
 public:
  explicit BarPopupPeer(dx::TdxBarPopupMenu& menu);
  ~BarPopupPeer() override;
  /// Opens without blocking at the last mouse press (the model's point when there was none).
  void Popup(int x, int y) override;
  QMenu* OpenMenu() const;

 private:
  dx::TdxBarPopupMenu& menu_;
  std::unique_ptr<QMenu> qmenu_;
};

/// The menu of a popup component (TPopupMenu or TdxBarPopupMenu) while it is open, else nullptr.
QMenu* OpenMenuOf(vcl::TComponent* menu);

}  // namespace qtws

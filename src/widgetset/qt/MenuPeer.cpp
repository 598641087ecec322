/*
 * Turns the model's popup menus into QMenus and sends a chosen entry back as its model item's
 * Click(). Each peer creates its QMenu at the first Popup and refills it at every opening, so
 * captions and states are those of that moment. OpenMenuOf reaches the QMenu through the
 * component's peer.
 */
#include "widgetset/qt/MenuPeer.h"

#include "widgetset/qt/InputRouter.h"
#include "widgetset/qt/WidgetPeer.h"

namespace qtws {

void FillMenu(QMenu& qmenu, vcl::TMenuItem& items) {
  qmenu.clear();
  for (int i = 0; i < items.Count(); ++i) {
    vcl::TMenuItem* item = items.Items(i);
    if (!item->Visible()) continue;
    if (item->Caption() == "-") {
      qmenu.addSeparator();
      continue;
    }
    // An item with children only opens its sub-menu: its own Click() is not connected. The
    // recursion handles any depth.
    if (item->Count() > 0) {
      QMenu* sub = qmenu.addMenu(QString::fromStdString(item->Caption()));
      sub->setObjectName(QString::fromStdString(item->Name()));
      FillMenu(*sub, *item);
      continue;
    }
    QAction* action = qmenu.addAction(QString::fromStdString(item->Caption()));
    action->setObjectName(QString::fromStdString(item->Name()));
    action->setEnabled(item->Enabled());
    // Only a checked item is checkable, so Qt never puts a mark on an unchecked one; the next fill
    // reads the state again.
    action->setCheckable(item->Checked());
    action->setChecked(item->Checked());
    // The lambda holds a bare pointer, so the model item must outlive this action. With the action
    // as context, the connection ends when the action is deleted.
    QObject::connect(action, &QAction::triggered, action, [item] { UserAction([item] { item->Click(); }); });
  }
}

MenuPeer::MenuPeer(vcl::TPopupMenu& menu) : menu_(menu) {}
MenuPeer::~MenuPeer() = default;

void MenuPeer::Popup(int x, int y) {
  if (!qmenu_) {
    qmenu_ = std::make_unique<QMenu>();
    qmenu_->setObjectName(QString::fromStdString(menu_.Name()));
  }
  FillMenu(*qmenu_, *menu_.Items());
  // The model's screen is not Qt's: a menu opened by a click opens where the click was.
  qmenu_->popup(LastPressPosition().value_or(QPoint(x, y)));
}

// Closing only hides the QMenu, which is kept for reuse, so existence alone does not mean open.
QMenu* MenuPeer::OpenMenu() const { return qmenu_ && qmenu_->isVisible() ? qmenu_.get() : nullptr; }

}  // namespace qtws

#include "platform/dx/Bar.h"

namespace qtws {

BarPopupPeer::BarPopupPeer(dx::TdxBarPopupMenu& menu) : menu_(menu) {}
BarPopupPeer::~BarPopupPeer() = default;

void BarPopupPeer::Popup(int x, int y) {
  if (!qmenu_) {
    qmenu_ = std::make_unique<QMenu>();
    qmenu_->setObjectName(QString::fromStdString(menu_.Name()));
    // Qt menus hide action tooltips by default; without this the hints set below would not appear.
    qmenu_->setToolTipsVisible(true);
  }
  qmenu_->clear();
  for (int i = 0; i < menu_.ItemCount(); ++i) {
    dx::TdxBarButton* button = menu_.Items(i);
    if (!button->Visible()) continue;
    QAction* action = qmenu_->addAction(QString::fromStdString(button->Caption()));
    action->setObjectName(QString::fromStdString(button->Name()));
    action->setToolTip(QString::fromStdString(button->Hint()));
    action->setEnabled(button->Enabled());
    QObject::connect(action, &QAction::triggered, action,
                     [button] { UserAction([button] { button->Click(); }); });
  }
  // With a remembered press at (400, 300), Popup(10, 20) opens at (400, 300).
  qmenu_->popup(LastPressPosition().value_or(QPoint(x, y)));
}

QMenu* BarPopupPeer::OpenMenu() const { return qmenu_ && qmenu_->isVisible() ? qmenu_.get() : nullptr; }

QMenu* OpenMenuOf(vcl::TComponent* menu) {
  if (auto* popup = dynamic_cast<vcl::TPopupMenu*>(menu)) {
    // A missing peer or one of another class fails the cast and ends in nullptr.
    if (auto* peer = dynamic_cast<MenuPeer*>(popup->Peer())) return peer->OpenMenu();
  }
  if (auto* bar = dynamic_cast<dx::TdxBarPopupMenu*>(menu)) {
    if (auto* peer = dynamic_cast<BarPopupPeer*>(bar->Peer())) return peer->OpenMenu();
  }
  return nullptr;
}

}  // namespace qtws

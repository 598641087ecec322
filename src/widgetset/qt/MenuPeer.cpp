#include "widgetset/qt/MenuPeer.h"

#include "widgetset/qt/InputRouter.h"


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
    if (item->Count() > 0) {
      QMenu* sub = qmenu.addMenu(QString::fromStdString(item->Caption()));
      sub->setObjectName(QString::fromStdString(item->Name()));
      FillMenu(*sub, *item);
      continue;
    }
    QAction* action = qmenu.addAction(QString::fromStdString(item->Caption()));
    action->setObjectName(QString::fromStdString(item->Name()));
    action->setEnabled(item->Enabled());
    action->setCheckable(item->Checked());
    action->setChecked(item->Checked());
    QObject::connect(action, &QAction::triggered, action, [item] { item->Click(); });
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

QMenu* MenuPeer::OpenMenu() const { return qmenu_ && qmenu_->isVisible() ? qmenu_.get() : nullptr; }

}  // namespace qtws

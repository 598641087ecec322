#include "widgetset/qt/InputRouter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "widgetset/qt/WidgetPeer.h"

namespace qtws {
namespace {

constexpr const char* kOwnMouse = "quelvarOwnMouse";
std::optional<QPoint> lastPress;

bool HasOwnMouse(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (w->property(kOwnMouse).toBool()) return true;
    if (w->isWindow()) break;
  }
  return false;
}

vcl::TWinControl* WinControlOf(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  return widget != nullptr ? dynamic_cast<vcl::TWinControl*>(ControlOf(widget)) : nullptr;
}

// Keys in an edit: the handlers see every key; Qt edits the text unless the model already did.
bool RouteEditKey(vcl::TEdit& edit, QLineEdit* line, QKeyEvent* event, vcl::TKey key) {
  const QString text = event->text();
  if (key == vcl::VK_RETURN || key == vcl::VK_ESCAPE) {
    edit.UserKeyPress(key == vcl::VK_RETURN ? U'\r' : U'\x1b');
    return true;
  }
  const bool printable = text.size() >= 1 && text.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (printable && line != nullptr && line->cursorPosition() == line->text().size() &&
      !line->hasSelectedText()) {
    // Typed at the end: the model types it (OnKeyPress may swallow it; MaxLength applies).
    for (const char32_t ch : text.toUcs4()) edit.UserKeyPress(ch);
    return true;
  }
  return false;  // Qt edits (inside the text, deletes, pastes); the new text reaches the model
}

// The menu key and Shift+F10 ask for the context menu of the focused control, as a right click does.
bool IsContextMenuKey(vcl::TKey key, vcl::TShiftState shift) {
  return (key == vcl::VK_APPS && !shift.AnyModifier()) ||
         (key == vcl::VK_F10 && shift.Contains(vcl::ssShift) && !shift.Contains(vcl::ssCtrl) &&
          !shift.Contains(vcl::ssAlt));
}

// A keyboard context menu opens at the current row of a list (on its viewport, where the list's
// mouse goes), else in the middle of the control.
void SendKeyboardContextMenu(QWidget* focus) {
  QWidget* target = focus;
  QPoint at = focus->rect().center();
  if (auto* view = qobject_cast<QAbstractItemView*>(focus)) {
    target = view->viewport();
    const QRect row = view->visualRect(view->currentIndex());
    at = row.isValid() && target->rect().contains(row.center()) ? row.center() : target->rect().center();
  }
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
  QCoreApplication::sendEvent(target, &menu);
}

// Ctrl+Tab / Ctrl+PgDn and Ctrl+Shift+Tab / Ctrl+PgUp inside a page control turn its pages, round
// the end, skipping hidden tabs, as the platform's tab control does.
bool TurnPage(vcl::TControl* control, vcl::TKey key, vcl::TShiftState shift) {
  if (!shift.Contains(vcl::ssCtrl) || shift.Contains(vcl::ssAlt)) return false;
  int step = 0;
  if (key == vcl::VK_TAB) step = shift.Contains(vcl::ssShift) ? -1 : 1;
  if (key == vcl::VK_NEXT && !shift.Contains(vcl::ssShift)) step = 1;
  if (key == vcl::VK_PRIOR && !shift.Contains(vcl::ssShift)) step = -1;
  if (step == 0) return false;
  vcl::TPageControl* pages = nullptr;
  for (vcl::TControl* c = control; c != nullptr && pages == nullptr; c = c->Parent()) {
    pages = dynamic_cast<vcl::TPageControl*>(c);
  }
  if (pages == nullptr) return false;
  const int count = pages->PageCount();
  int index = pages->ActivePageIndex();
  for (int tries = 1; tries < count; ++tries) {
    index = (index + step + count) % count;
    if (pages->Pages(index)->TabVisible()) {
      pages->UserSelect(index);
      return true;
    }
  }
  return false;
}

class InputRouter : public QObject {
 protected:
  // An error from a user action is reported, and the event counts as handled.
  template <class Handler>
  static bool Guarded(Handler&& handler) {
    bool handled = true;
    UserAction([&] { handled = handler(); });
    return handled;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride: {
        // Every key in a form goes to the model (which has its own accelerators), none to Qt shortcuts.
        if (WinControlOf(watched) != nullptr) event->accept();
        return false;
      }
      case QEvent::KeyPress:
        return Guarded([&] { return KeyPress(watched, static_cast<QKeyEvent*>(event)); });
      case QEvent::FocusIn:
        return Guarded([&] {
          FocusIn(watched, static_cast<QFocusEvent*>(event));
          return false;
        });
      case QEvent::MouseButtonPress:
        return Guarded([&] { return MousePress(watched, static_cast<QMouseEvent*>(event)); });
      case QEvent::MouseButtonDblClick:
        return Guarded([&] { return DoubleClick(watched); });
      case QEvent::ContextMenu:
        return Guarded([&] { return ContextMenu(watched, static_cast<QContextMenuEvent*>(event)); });
      default:
        return false;
    }
  }

 private:
  static bool KeyPress(QObject* watched, QKeyEvent* event) {
    // Only the widget with the focus routes a key, not every parent it passes on the way up.
    QWidget* focus = QApplication::focusWidget();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || (widget != focus && !(focus == nullptr && widget->isWindow()))) return false;
    if (widget->property(kCellEditorProperty).toBool()) return false;
    vcl::TWinControl* control = WinControlOf(watched);
    if (control == nullptr) return false;
    int qtKey = event->key();
    vcl::TShiftState shift = ToShiftState(event->modifiers());
    if (qtKey == Qt::Key_Backtab) qtKey = Qt::Key_Tab;
    const vcl::TKey key = ToVirtualKey(qtKey);
    if (key != 0 && control->UserKeyDown(key, shift) == 0) return true;
    if (TurnPage(control, key, shift)) return true;
    if (IsContextMenuKey(key, shift) && control->PopupMenu() != nullptr) {
      SendKeyboardContextMenu(widget);
      return true;
    }
    if (auto* edit = dynamic_cast<vcl::TEdit*>(control)) {
      return RouteEditKey(*edit, qobject_cast<QLineEdit*>(watched), event, key);
    }
    if (HasOwnMouse(qobject_cast<QWidget*>(watched))) return false;  // a grid's view moves its cursor itself
    if (key != 0) {
      if (const char32_t ch = vcl::CharOfKey(key, shift); ch != 0) control->UserKeyPress(ch);
    }
    // Buttons and the rest: the model handled the key (Qt would click a second time).
    return true;
  }

  static void FocusIn(QObject* watched, QFocusEvent* event) {
    // The focused control always shows its focus frame, not only after a Tab (Qt's default).
    if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr && ControlOf(widget) != nullptr) {
      widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    }
    if (ApplyingModelChange() || event->reason() == Qt::OtherFocusReason) return;
    vcl::TWinControl* control = WinControlOf(watched);
    if (control == nullptr || control->Focused() || !control->CanFocus()) return;
    if (vcl::TForm* form = vcl::GetParentForm(control); form != nullptr && form != control) {
      ModelChange change(watched);
      form->SetActiveControl(control);
    }
  }

  static bool MousePress(QObject* watched, QMouseEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    lastPress = event->globalPosition().toPoint();
    if (HasOwnMouse(widget)) return false;
    vcl::TControl* control = ControlOf(widget);
    if (control == nullptr) return false;
    QWidget* own = WidgetOf(control);
    const QPoint at =
        own != nullptr ? own->mapFromGlobal(event->globalPosition().toPoint()) : event->position().toPoint();
    const vcl::TMouseButton button = event->button() == Qt::RightButton    ? vcl::TMouseButton::mbRight
                                     : event->button() == Qt::MiddleButton ? vcl::TMouseButton::mbMiddle
                                                                           : vcl::TMouseButton::mbLeft;
    control->UserMouseDown(button, ToShiftState(event->modifiers()), at.x(), at.y());
    return false;
  }

  static bool DoubleClick(QObject* watched) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || HasOwnMouse(widget)) return false;
    vcl::TControl* control = ControlOf(widget);
    if (control == nullptr || dynamic_cast<vcl::TButton*>(control) != nullptr) return false;
    control->UserDblClick();
    return false;
  }

  static bool ContextMenu(QObject* watched, QContextMenuEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || HasOwnMouse(widget)) return false;
    vcl::TControl* control = ControlOf(widget);
    if (control == nullptr || control->PopupMenu() == nullptr) return false;
    QWidget* own = WidgetOf(control);
    const QPoint at = own != nullptr ? own->mapFromGlobal(event->globalPos()) : event->pos();
    RememberPressPosition(event->globalPos());  // the menu opens there, for a key as for a click
    control->UserContextPopup(at.x(), at.y());
    return true;
  }
};

}  // namespace

namespace {

// The named keys both ways; letters, digits and F1-F12 are ranges.
constexpr std::pair<int, vcl::TKey> kNamedKeys[] = {
    {Qt::Key_Return, vcl::VK_RETURN}, {Qt::Key_Enter, vcl::VK_RETURN},  {Qt::Key_Escape, vcl::VK_ESCAPE},
    {Qt::Key_Tab, vcl::VK_TAB},       {Qt::Key_Backtab, vcl::VK_TAB},   {Qt::Key_Backspace, vcl::VK_BACK},
    {Qt::Key_Space, vcl::VK_SPACE},   {Qt::Key_PageUp, vcl::VK_PRIOR},  {Qt::Key_PageDown, vcl::VK_NEXT},
    {Qt::Key_End, vcl::VK_END},       {Qt::Key_Home, vcl::VK_HOME},     {Qt::Key_Left, vcl::VK_LEFT},
    {Qt::Key_Up, vcl::VK_UP},         {Qt::Key_Right, vcl::VK_RIGHT},   {Qt::Key_Down, vcl::VK_DOWN},
    {Qt::Key_Insert, vcl::VK_INSERT}, {Qt::Key_Delete, vcl::VK_DELETE}, {Qt::Key_Menu, vcl::VK_APPS},
};

}  // namespace

vcl::TKey ToVirtualKey(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<vcl::TKey>('A' + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<vcl::TKey>('0' + (qtKey - Qt::Key_0));
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
    return static_cast<vcl::TKey>(vcl::VK_F1 + (qtKey - Qt::Key_F1));
  for (const auto& [qt, key] : kNamedKeys) {
    if (qt == qtKey) return key;
  }
  return 0;
}

Qt::Key ToQtKey(vcl::TKey key) {
  if (vcl::IsLetterKey(key)) return static_cast<Qt::Key>(Qt::Key_A + (key - 'A'));
  if (vcl::IsDigitKey(key)) return static_cast<Qt::Key>(Qt::Key_0 + (key - '0'));
  if (key >= vcl::VK_F1 && key <= vcl::VK_F1 + 11)
    return static_cast<Qt::Key>(Qt::Key_F1 + (key - vcl::VK_F1));
  for (const auto& [qt, virtualKey] : kNamedKeys) {
    if (virtualKey == key) return static_cast<Qt::Key>(qt);
  }
  return Qt::Key_unknown;
}

vcl::TShiftState ToShiftState(Qt::KeyboardModifiers modifiers) {
  vcl::TShiftState shift;
  if (modifiers & Qt::ShiftModifier) shift = shift | vcl::ssShift;
  if (modifiers & Qt::ControlModifier) shift = shift | vcl::ssCtrl;
  if (modifiers & Qt::AltModifier) shift = shift | vcl::ssAlt;
  return shift;
}

void InstallInputRouter() {
  static InputRouter* router = [] {
    auto* created = new InputRouter;
    qApp->installEventFilter(created);
    return created;
  }();
  (void)router;
}

void SetOwnMouseHandling(QWidget* widget) { widget->setProperty(kOwnMouse, true); }

void RememberPressPosition(QPoint global) { lastPress = global; }

std::optional<QPoint> LastPressPosition() { return lastPress; }

}  // namespace qtws

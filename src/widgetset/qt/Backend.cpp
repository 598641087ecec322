/*
 * Connects the model's forms to Qt: Realize builds the missing peers, and QtApplicationPeer shows,
 * hides and modally runs the resulting windows. InstallBackend comes first, as it registers that
 * peer, the text measuring and the input router. RunModal and EndModal meet in runs_, where each
 * running modal form has its own event loop; the result itself travels through the form's
 * ModalResult. Message boxes go to the installed handler if there is one, otherwise to a Qt box
 * built from the flags.
 */
#include "widgetset/qt/Backend.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "widgetset/qt/InputRouter.h"
#include "widgetset/qt/MenuPeer.h"
#include "widgetset/qt/PeerFactory.h"
#include "widgetset/qt/WidgetPeer.h"

namespace qtws {
namespace {

// Can be repeated on the same tree, since a control that has a peer keeps it. A control for which
// CreatePeer gives nothing stays without one, but its children are still visited.
void RealizeControl(vcl::TControl& control) {
  if (control.Peer() == nullptr) {
    if (auto peer = CreatePeer(control)) control.SetPeer(std::move(peer));
  }
  if (auto* win = dynamic_cast<vcl::TWinControl*>(&control)) {
    for (int i = 0; i < win->ControlCount(); ++i) RealizeControl(*win->Controls(i));
  }
}

// Popup menus belong to the form as components, not as controls.
void RealizeMenus(vcl::TComponent& owner) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    vcl::TComponent* component = owner.Components(i);
    if (auto* menu = dynamic_cast<vcl::TPopupMenu*>(component); menu != nullptr && menu->Peer() == nullptr) {
      menu->SetPeer(std::make_unique<MenuPeer>(*menu));
    }
    // Runs for every component on each Realize, not just for those new since the last one.
    RealizeExtraComponent(*component);
  }
}

// Brings a window to the front; the offscreen platform has no front (and says so on every call).
void BringToFront(QWidget* window) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  window->raise();
  window->activateWindow();
}

}  // namespace

QWidget* Realize(vcl::TForm& form) {
  RealizeControl(form);
  RealizeMenus(form);
  return WidgetOf(&form);
}

// Lives on the stack of RunModal, so its pointer in runs_ is valid only until that call removes
// it.
struct QtApplicationPeer::ModalRun {
  vcl::TForm* form = nullptr;
  QEventLoop loop;
};

QtApplicationPeer::QtApplicationPeer() = default;
QtApplicationPeer::~QtApplicationPeer() = default;

int QtApplicationPeer::MessageBox(vcl::TForm* owner, const std::string& text, const std::string& caption,
                                  int flags) {
  if (messageBox_) return messageBox_(owner, text, caption, flags);
  return ShowQtMessageBox(owner != nullptr ? WidgetOf(owner) : QApplication::activeWindow(), text, caption,
                          flags);
}

int QtApplicationPeer::RunModal(vcl::TForm& form) {
  QWidget* window = Realize(form);
  // Without a window there is nothing the user could answer, so the caller gets a cancel and the
  // form's own result is left alone.
  if (window == nullptr) return vcl::mrCancel;
  if (window->windowModality() != Qt::ApplicationModal) {
    // The form is already shown (ShowModal shows it first), and Qt takes a new modality only
    // when a window is shown: hidden and shown again, it blocks the windows behind it.
    ModelChange change(window);
    window->hide();
    window->setWindowModality(Qt::ApplicationModal);
  }
  window->show();
  BringToFront(window);
  ModalRun run;
  run.form = &form;
  // Registered before events run, so that EndModal can find the loop from any handler.
  runs_.push_back(&run);
  // The form's result may already be set by what ran while it was shown.
  if (form.ModalResult() == vcl::mrNone) {
    // Fires once the loop below is running; with the window as context, it is dropped if the
    // window is destroyed first.
    QTimer::singleShot(0, window, [window] { BringToFront(window); });
    run.loop.exec();
  }
  runs_.erase(std::find(runs_.begin(), runs_.end(), &run));
  // Lets a later ShowForm of this window be non-modal; the next RunModal sets the modality again.
  window->setWindowModality(Qt::NonModal);
  return form.ModalResult();
}

void QtApplicationPeer::EndModal(vcl::TForm& form) {
  for (ModalRun* run : runs_) {
    // Only ends the wait: RunModal reads ModalResult after the loop returns, so the result must be
    // set by then. An outer loop told to quit returns only after the loops nested in it have.
    if (run->form == &form) run->loop.quit();
  }
}

void QtApplicationPeer::ShowForm(vcl::TForm& form) {
  QWidget* window = Realize(form);
  if (window == nullptr) return;
  // All four centred positions use the primary screen's free area. With 1920x1040 at the origin,
  // its centre is (959, 519), so an 800x600 window moves to (559, 219).
  if (form.Position() == vcl::TPosition::poScreenCenter ||
      form.Position() == vcl::TPosition::poDesktopCenter ||
      form.Position() == vcl::TPosition::poMainFormCenter ||
      form.Position() == vcl::TPosition::poOwnerFormCenter) {
    if (QScreen* screen = QApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
  }
  window->show();
  BringToFront(window);
  // Done after the window is shown and raised; an active control without a widget is passed over.
  if (vcl::TWinControl* active = form.ActiveControl()) {
    if (QWidget* focus = WidgetOf(active)) {
      ModelChange change(focus);
      focus->setFocus(Qt::OtherFocusReason);
    }
  }
}

void QtApplicationPeer::HideForm(vcl::TForm& form) {
  if (QWidget* window = WidgetOf(&form)) {
    ModelChange change(window);
    window->hide();
  }
}

int ExecInFront(QDialog& dialog) {
  // Queued before exec, which blocks; the dialog's own event loop then delivers it.
  QTimer::singleShot(0, &dialog, [&dialog] { BringToFront(&dialog); });
  return dialog.exec();
}

QtApplicationPeer& InstallBackend() {
  // The static initialiser runs once, so further calls return the same peer and install nothing
  // again.
  static QtApplicationPeer* peer = [] {
    auto* created = new QtApplicationPeer;
    vcl::Application()->SetPeer(created);
    // Self-sizing labels measure their text in the face Qt draws it in, so that it fits.
    vcl::SetTextMetrics([](const vcl::TFont& font, std::string_view line) {
      const QFontMetrics metrics(ToQFont(font));
      // The rectangle form is what a label's size hint uses: whole pixels per line, as drawn.
      const QRect drawn =
          metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 12), Qt::AlignLeft | Qt::AlignTop,
                               QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
      // The height is at least that of the font, so a line that draws little or nothing still
      // takes a full row.
      return vcl::TSize{drawn.width(), std::max(drawn.height(), metrics.height())};
    });
    InstallInputRouter();
    return created;
  }();
  return *peer;
}

int ShowQtMessageBox(QWidget* parent, const std::string& text, const std::string& caption, int flags) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // The flags pack three choices: buttons in bits 0-3, icon in bits 4-7, default button in bits
  // 8-9. With the Win32 values, 0x124 means Yes/No (4), a question icon (0x20) and the second
  // button as default (1).
  switch (flags & 0xF0) {
    case vcl::MB_ICONHAND:
      icon = QMessageBox::Critical;
      break;
    case vcl::MB_ICONQUESTION:
      icon = QMessageBox::Question;
      break;
    case vcl::MB_ICONEXCLAMATION:
      icon = QMessageBox::Warning;
      break;
    case vcl::MB_ICONASTERISK:
      icon = QMessageBox::Information;
      break;
    default:
      break;
  }
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::NoButton,
                  parent);
  struct Button {
    const char* text;
    int result;
    QMessageBox::ButtonRole role;
  };
  // The order matters: the default button is an index into this list, although Qt may arrange the
  // buttons on screen by role. The "&" marks the shortcut letter.
  std::vector<Button> buttons;
  switch (flags & 0x0F) {
    case vcl::MB_OKCANCEL:
      buttons = {{"确定", vcl::IDOK, QMessageBox::AcceptRole},
                 {"取消", vcl::IDCANCEL, QMessageBox::RejectRole}};
      break;
    case vcl::MB_ABORTRETRYIGNORE:
      buttons = {{"中止(&A)", vcl::IDABORT, QMessageBox::RejectRole},
                 {"重试(&R)", vcl::IDRETRY, QMessageBox::AcceptRole},
                 {"忽略(&I)", vcl::IDIGNORE, QMessageBox::AcceptRole}};
      break;
    case vcl::MB_YESNOCANCEL:
      buttons = {{"是(&Y)", vcl::IDYES, QMessageBox::YesRole},
                 {"否(&N)", vcl::IDNO, QMessageBox::NoRole},
                 {"取消", vcl::IDCANCEL, QMessageBox::RejectRole}};
      break;
    case vcl::MB_YESNO:
      buttons = {{"是(&Y)", vcl::IDYES, QMessageBox::YesRole}, {"否(&N)", vcl::IDNO, QMessageBox::NoRole}};
      break;
    case vcl::MB_RETRYCANCEL:
      buttons = {{"重试(&R)", vcl::IDRETRY, QMessageBox::AcceptRole},
                 {"取消", vcl::IDCANCEL, QMessageBox::RejectRole}};
      break;
    default:
      buttons = {{"确定", vcl::IDOK, QMessageBox::AcceptRole}};
      break;
  }
  std::vector<QPushButton*> made;
  for (const Button& b : buttons) made.push_back(box.addButton(QString::fromUtf8(b.text), b.role));
  const std::size_t def = static_cast<std::size_t>((flags >> 8) & 0x3);
  // An index past the last button, such as 2 for Yes/No, is ignored and leaves the choice of
  // default to Qt.
  if (def < made.size()) box.setDefaultButton(made[def]);
  ExecInFront(box);
  // `made` runs parallel to `buttons`, so the position of the clicked one gives its ID.
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (box.clickedButton() == made[i]) return buttons[i].result;
  }
  // Closed without a button: the cancel answer where there is one, else the first.
  for (const Button& b : buttons) {
    if (b.result == vcl::IDCANCEL || b.result == vcl::IDNO) return b.result;
  }
  return buttons.front().result;
}

}  // namespace qtws

#pragma once
// The Qt backend: gives the controls of a form their Qt peers, routes keys, focus and mouse to
// the model's user actions, and runs message boxes and modal forms for the application object.
#include <functional>
#include <string>

#include "platform/vcl/Forms.h"

class QDialog;
class QWidget;

namespace qtws {

/// Gives every control and popup menu of the form that has no peer yet a Qt peer (the form first,
/// then its children in control order); returns the form's window.
QWidget* Realize(vcl::TForm& form);

/// Answers a message box: the owner form (may be null), text, caption, MB_* flags; returns ID*.
using MessageBoxHandler =
    std::function<int(vcl::TForm* owner, const std::string& text, const std::string& caption, int flags)>;

/// The application object's peer: forms shown as Qt windows, modal forms in a nested event loop,
/// message boxes as Qt message boxes in Chinese (or through a handler, for replays).
class QtApplicationPeer : public vcl::TApplicationPeer {
 public:
  QtApplicationPeer();
  ~QtApplicationPeer() override;

  int MessageBox(vcl::TForm* owner, const std::string& text, const std::string& caption, int flags) override;
  int RunModal(vcl::TForm& form) override;
  void EndModal(vcl::TForm& form) override;
  void ShowForm(vcl::TForm& form) override;
  void HideForm(vcl::TForm& form) override;

  /// Replaces the Qt message box (an empty handler restores it).
  void SetMessageBoxHandler(MessageBoxHandler handler) { messageBox_ = std::move(handler); }

 private:
  struct ModalRun;
  MessageBoxHandler messageBox_;
  std::vector<ModalRun*> runs_;
};

/// Installs the peer on vcl::Application() and the input routing on the QApplication; call once
/// after the QApplication exists. The peer lives until the program ends.
QtApplicationPeer& InstallBackend();

/// Runs a dialog modally and asks for the keyboard for it once it is up: a window manager may leave
/// a new window without the focus, and keys would then go to the window behind.
int ExecInFront(QDialog& dialog);

/// The Qt message box the application peer shows (exposed for tests of its buttons).
int ShowQtMessageBox(QWidget* parent, const std::string& text, const std::string& caption, int flags);

}  // namespace qtws

#pragma once
// TForm, TApplication and the one application object (map of the model: Classes.h).
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/Controls.h"

namespace vcl {

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum class TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
  poOwnerFormCenter
};
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

/// A window. A form class derives from TForm, creates its controls in its constructor (owner = the
/// form) and binds its handlers there. OnCreate fires from DoCreate(): CreateForm<T>() and
/// TApplication::CreateForm<T>() call it after construction, and Show()/ShowModal() call it before
/// the first showing of a form built with plain `new`. Width and Height of a form are its client
/// size; the frame belongs to the backend.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  unsigned BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(unsigned icons);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position);
  void SetClientWidth(int width) { SetWidth(width); }
  void SetClientHeight(int height) { SetHeight(height); }
  /// The form's OnKeyDown / OnKeyPress see every key before the focused control.
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool preview) { keyPreview_ = preview; }

  /// The control with the focus on this form, or null.
  TWinControl* ActiveControl() const { return activeControl_; }
  /// Focuses the control (EInvalidOperation when it cannot take the focus); null clears the focus.
  void SetActiveControl(TWinControl* control);

  TModalResult ModalResult() const { return modalResult_; }
  /// During ShowModal a non-zero result closes the form (OnCloseQuery, OnClose) and ends the run.
  void SetModalResult(TModalResult result);
  bool Modal() const { return modal_; }

  /// Fires OnCreate once; exceptions from it go to Application()->HandleException.
  void DoCreate();
  bool Created() const { return created_; }
  /// Makes the form visible (OnShow each time it becomes visible) and the active form.
  void Show();
  /// Hides without asking (OnHide).
  void Hide();
  /// The close box or a Close call: a modal form gets mrCancel; otherwise OnCloseQuery, then OnClose
  /// with caHide (the default) hides, caFree hides and releases, caNone keeps the form open.
  void Close();
  /// Shows the form modally through the application's peer; returns the modal result. Exceptions
  /// from OnShow or raised during the run pass to the caller after the form is hidden again.
  TModalResult ShowModal();
  /// Hides and deletes the form at the application's next ProcessMessages().
  void Release();

  /// The user presses a key in this window: it goes to the focused control (or to the form).
  void UserPressKey(TKey key, TShiftState shift = {});
  /// The user chose the window's close box.
  void UserClose() { Close(); }
  /// Clicks the first reachable button whose caption has "&" + ch; true when one was clicked.
  bool DispatchAccelerator(char32_t ch);

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

 protected:
  void ReplayToPeer() override;
  void VisibleChanged() override;

 private:
  friend class TWinControl;
  bool CloseQuery();
  /// Enter clicks the default button, Esc the cancel button; true when one was clicked.
  bool ClickDialogButton(bool isReturn);
  /// Runs OnCloseQuery/OnClose for a modal form whose result was set; false when it stays open.
  bool CloseModal();
  TFormPeer* FormPeer() const { return dynamic_cast<TFormPeer*>(Peer()); }

  TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
  unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = TPosition::poDesigned;
  bool keyPreview_ = false;
  TWinControl* activeControl_ = nullptr;
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool created_ = false;
};

/// The program's application object: owner of forms, the active form, message boxes, modal runs.
/// There is exactly one (Application()); it lives in the shared platform library, so the host
/// program and the module see the same object. It is never destroyed (forms it still owns at exit
/// may belong to a module that is already unloaded).
class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  TForm* MainForm() const { return mainForm_; }
  void SetMainForm(TForm* form) { mainForm_ = form; }
  /// The modal form on top, else the visible form shown or focused last, else null.
  TForm* ActiveForm() const;
  int ModalLevel() const { return static_cast<int>(modalStack_.size()); }

  /// Installs the backend (not owned; null removes it). Without a peer message boxes answer with
  /// their first button and modal runs end at once with mrCancel.
  void SetPeer(TApplicationPeer* peer) { peer_ = peer; }
  TApplicationPeer* Peer() const { return peer_; }

  /// A modal message box owned by the active form; flags and result as in Dialogs.h.
  int MessageBox(const std::string& text, const std::string& caption, int flags);
  /// The default error report: OnException when set, else a message box with the error's text.
  void HandleException(const std::exception& error);
  std::function<void(TObject* sender, const std::exception& error)> OnException;

  /// Creates a form owned by the application and fires its OnCreate. An error that leaves the
  /// creation step (the error report itself failed) frees the half-made form, as a constructor's would.
  template <class T, class... Args>
  T* CreateForm(Args&&... args) {
    std::unique_ptr<T> form(new T(this, std::forward<Args>(args)...));
    form->DoCreate();
    return form.release();
  }
  /// Deletes the forms released since the last call.
  void ProcessMessages();

 private:
  friend class TForm;
  friend class TWinControl;
  void FormActivated(TForm* form);
  void FormHidden(TForm* form);
  void FormDestroyed(TForm* form);
  void ScheduleRelease(TForm* form);

  std::string title_ = "Quelvar";
  TForm* mainForm_ = nullptr;
  TApplicationPeer* peer_ = nullptr;
  std::vector<TForm*> zOrder_;  // visible forms, the most recently activated last
  std::vector<TForm*> modalStack_;
  std::vector<TForm*> released_;
};

/// The one application object.
TApplication* Application();

/// Creates a form with any owner (or none) and fires its OnCreate; freed again when an error leaves it.
template <class T, class... Args>
T* CreateForm(TComponent* owner, Args&&... args) {
  std::unique_ptr<T> form(new T(owner, std::forward<Args>(args)...));
  form->DoCreate();
  return form.release();
}

}  // namespace vcl

/*
 * Runs the life of forms, from creation and showing through focus, modal runs and closing to
 * deferred deletion, together with the application object that tracks them. Forms report to the
 * application, which keeps the shown forms in zOrder_, the modal ones in modalStack_ and those
 * awaiting deletion in released_. These lists hold plain pointers, so a form must leave them
 * before it dies. Without a peer the state still changes, and message boxes and modal runs end
 * with a default answer.
 */
#include "platform/vcl/Forms.h"

#include <algorithm>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm(TComponent* owner) : TWinControl(owner) { SetControlStyleDefaults(clBtnFace, false); }

// The application forgets the form first, so that nothing run by the dying children can reach it
// through ActiveForm().
TForm::~TForm() {
  MarkDestroying();
  Application()->FormDestroyed(this);
  activeControl_ = nullptr;
  // Children and owned components go while the form is still whole, so nothing they run at their
  // end meets a half-destroyed form.
  DestroyChildControls();
  DestroyComponents();
}

void TForm::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  if (auto* p = FormPeer()) p->SetBorderStyle(static_cast<int>(style));
}

void TForm::SetBorderIcons(unsigned icons) {
  if (icons == borderIcons_) return;
  borderIcons_ = icons;
  if (auto* p = FormPeer()) p->SetBorderIcons(icons);
}

void TForm::SetPosition(TPosition position) {
  if (position == position_) return;
  position_ = position;
  if (auto* p = FormPeer()) p->SetPosition(static_cast<int>(position));
}

void TForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_) return;
  // Checked before anything changes, so a refused control leaves the old focus in place. Null is
  // allowed and clears the focus.
  if (control != nullptr && (GetParentForm(control) != this || !control->CanFocus())) {
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  }
  TWinControl* old = activeControl_;
  activeControl_ = control;
  if (old != nullptr) old->DoExit();
  // The DoExit call may have moved the focus elsewhere; then the newer choice stands and this
  // control is not entered.
  if (control != nullptr && activeControl_ == control) {
    control->DoEnter();
    if (auto* p = control->WinPeer()) p->SetFocus();
  }
  if (control != nullptr && Visible()) Application()->FormActivated(this);
}

// Setting a result during a modal run is a request to close. If CloseModal() refuses, it has put
// the result back to mrNone and the run goes on.
void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  if (modal_ && result != mrNone && CloseModal()) {
    if (TApplicationPeer* peer = Application()->Peer()) peer->EndModal(*this);
  }
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

// The starting action is caNone, so a refusal by CloseQuery and a caNone from OnClose end the same
// way.
bool TForm::CloseModal() {
  TCloseAction action = TCloseAction::caNone;
  if (CloseQuery()) {
    action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
  }
  if (action == TCloseAction::caNone) {
    modalResult_ = mrNone;
    return false;
  }
  if (action == TCloseAction::caFree) Application()->ScheduleRelease(this);
  return true;
}

void TForm::DoCreate() {
  if (created_) return;
  // Set before the handler runs, so a Show() from inside OnCreate does not start it again. A
  // failing handler is reported and the form still counts as created.
  created_ = true;
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (const std::exception& e) {
    Application()->HandleException(e);
  }
}

void TForm::Show() {
  DoCreate();
  if (Visible()) {
    Application()->FormActivated(this);
    return;
  }
  SetVisible(true);
}

void TForm::Hide() { SetVisible(false); }

void TForm::VisibleChanged() {
  TApplication* app = Application();
  if (Visible()) {
    // Activated before OnShow, so a message box opened by that handler already has this form as
    // its owner unless another form is modal.
    app->FormActivated(this);
    if (OnShow) OnShow(this);
    // As the original platform does, a form shown without a focused control focuses the first
    // control in tab order.
    if (activeControl_ == nullptr && Visible()) {
      if (TWinControl* first = FindNextControl(nullptr, true, true)) SetActiveControl(first);
    }
    // Visible() is asked again because OnShow or a focus handler may have hidden the form.
    if (app->Peer() != nullptr && Visible()) app->Peer()->ShowForm(*this);
  } else {
    if (OnHide) OnHide(this);
    app->FormHidden(this);
    if (app->Peer() != nullptr) app->Peer()->HideForm(*this);
  }
}

void TForm::Close() {
  // The modal path asks CloseQuery and OnClose through CloseModal(), so they must not be asked
  // here as well.
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case TCloseAction::caNone:
    case TCloseAction::caMinimize: return;
    case TCloseAction::caHide: Hide(); return;
    case TCloseAction::caFree: Release(); return;
  }
}

// Blocks in the peer's RunModal. A result set on the form wins over the one RunModal returns, and
// mrNone from both becomes mrCancel. With no peer there is no wait, and the result is mrCancel
// unless a handler set another.
TModalResult TForm::ShowModal() {
  if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  DoCreate();
  TApplication* app = Application();
  modalResult_ = mrNone;
  modal_ = true;
  app->modalStack_.push_back(this);
  auto endRun = [&] {
    modal_ = false;
    auto& stack = app->modalStack_;
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
  };
  try {
    SetVisible(true);
    TModalResult result = mrCancel;
    if (app->Peer() != nullptr && Visible()) result = app->Peer()->RunModal(*this);
    if (modalResult_ == mrNone) modalResult_ = result != mrNone ? result : mrCancel;
  } catch (...) {
    endRun();
    try {
      Hide();
    } catch (...) {
      // The first failure is the one the caller hears about.
    }
    throw;
  }
  // The form leaves the modal stack before it is hidden, so OnHide runs with the form no longer
  // modal.
  endRun();
  Hide();
  return modalResult_;
}

// Only hides and queues the form. Deletion waits for ProcessMessages(), so a handler of this form
// can call Release() and still return to a live object.
void TForm::Release() {
  Hide();
  Application()->ScheduleRelease(this);
}

void TForm::ReplayToPeer() {
  TWinControl::ReplayToPeer();
  if (auto* p = FormPeer()) {
    p->SetBorderStyle(static_cast<int>(borderStyle_));
    p->SetBorderIcons(borderIcons_);
    p->SetPosition(static_cast<int>(position_));
  }
}

void TForm::UserPressKey(TKey key, TShiftState shift) {
  TWinControl* target = activeControl_ != nullptr ? activeControl_ : this;
  target->UserKey(key, shift);
}

namespace {
template <class Fn>
bool ForEachButton(TWinControl* parent, Fn&& fn) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (auto* button = dynamic_cast<TButton*>(c); button != nullptr && fn(button)) return true;
    if (auto* win = dynamic_cast<TWinControl*>(c); win != nullptr && ForEachButton(win, fn)) return true;
  }
  return false;
}
}  // namespace

bool TForm::DispatchAccelerator(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
  return ForEachButton(this, [&](TButton* button) {
    if (button->Accelerator() != ch || !button->CanUserAct()) return false;
    button->Click();
    return true;
  });
}

bool TForm::ClickDialogButton(bool isReturn) {
  if (isReturn) {
    // A focused button that can act takes Return ahead of the default button. Escape goes straight
    // to the search for a cancel button.
    if (auto* focused = dynamic_cast<TButton*>(activeControl_); focused != nullptr && focused->CanUserAct()) {
      focused->Click();
      return true;
    }
  }
  return ForEachButton(this, [&](TButton* button) {
    if (!(isReturn ? button->Default() : button->Cancel()) || !button->CanUserAct()) return false;
    button->Click();
    return true;
  });
}

// ---------------------------------------------------------------------------------------------
// TApplication

TApplication::TApplication() : TComponent(nullptr) {}
TApplication::~TApplication() = default;

TApplication* Application() {
  // Never destroyed: forms still owned at exit may come from a module that is already unloaded.
  static TApplication* application = new TApplication();
  return application;
}

TForm* TApplication::ActiveForm() const {
  // The innermost modal form wins even if another form was activated later.
  if (!modalStack_.empty()) return modalStack_.back();
  return zOrder_.empty() ? nullptr : zOrder_.back();
}

void TApplication::FormActivated(TForm* form) {
  // Removing the form before appending keeps it in the list once, with the latest at the back.
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), form), zOrder_.end());
  zOrder_.push_back(form);
}

void TApplication::FormHidden(TForm* form) {
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), form), zOrder_.end());
}

void TApplication::FormDestroyed(TForm* form) {
  FormHidden(form);
  modalStack_.erase(std::remove(modalStack_.begin(), modalStack_.end(), form), modalStack_.end());
  released_.erase(std::remove(released_.begin(), released_.end(), form), released_.end());
  if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::ScheduleRelease(TForm* form) {
  // A second request is dropped, since a form queued twice would be deleted twice.
  if (std::find(released_.begin(), released_.end(), form) == released_.end()) released_.push_back(form);
}

void TApplication::ProcessMessages() {
  while (!released_.empty()) {
    TForm* form = released_.back();
    // Taken off the list before the delete, whose destructor edits released_ too. The loop tests
    // the list afresh each time, so forms queued during a delete are also handled.
    released_.pop_back();
    delete form;
  }
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
  // With no peer to ask, the first button counts as pressed: MB_OKCANCEL returns IDOK.
  if (peer_ == nullptr) return FirstButtonResult(flags);
  return peer_->MessageBox(ActiveForm(), text, caption, flags);
}

void TApplication::HandleException(const std::exception& error) {
  // An assigned handler replaces the error box rather than adding to it.
  if (OnException) {
    OnException(this, error);
    return;
  }
  MessageBox(error.what(), title_, MB_OK | MB_ICONSTOP);
}

}  // namespace vcl

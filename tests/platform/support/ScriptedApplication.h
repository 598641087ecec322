#pragma once
// A scripted driver for the application object: answers message boxes from a script, runs modal
// forms through scripted user actions, and records what it was shown. Header-only; include it as
// "platform/support/ScriptedApplication.h". While one exists it is the application's peer.
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

namespace vcltest {

class ScriptedApplication : public vcl::TApplicationPeer {
 public:
  struct MessageBoxCall {
    std::string text;
    std::string caption;
    int flags = 0;
    vcl::TForm* owner = nullptr;
  };

  ScriptedApplication() : previous_(vcl::Application()->Peer()) { vcl::Application()->SetPeer(this); }
  ~ScriptedApplication() override { vcl::Application()->SetPeer(previous_); }
  ScriptedApplication(const ScriptedApplication&) = delete;
  ScriptedApplication& operator=(const ScriptedApplication&) = delete;

  /// The next message box is answered with `result` (IDOK, IDYES, ...). Unscripted boxes get the
  /// result of their first button.
  void AnswerMessageBox(int result) { answers_.push_back(result); }

  /// The next modal run must be a form of type T: the script acts on it as a user would. When the
  /// script leaves the form open, the driver closes it with the close box (mrCancel).
  template <class T>
  void OnModal(std::function<void(T&)> script) {
    modalScripts_.push_back([script](vcl::TForm& form) {
      T* typed = dynamic_cast<T*>(&form);
      if (typed == nullptr) {
        throw std::logic_error(std::string("modal form of unexpected type ") + typeid(form).name());
      }
      script(*typed);
    });
  }

  const std::vector<MessageBoxCall>& MessageBoxes() const { return boxes_; }
  /// Forms that were run modally, in order.
  const std::vector<vcl::TForm*>& ModalForms() const { return modalForms_; }
  /// Number of modal runs that had no script (closed at once with mrCancel).
  int UnscriptedModalRuns() const { return unscripted_; }
  int PendingModalScripts() const { return static_cast<int>(modalScripts_.size()); }
  const std::vector<vcl::TForm*>& ShownForms() const { return shown_; }

  int MessageBox(vcl::TForm* owner, const std::string& text, const std::string& caption, int flags) override {
    boxes_.push_back({text, caption, flags, owner});
    if (answers_.empty()) return vcl::FirstButtonResult(flags);
    const int result = answers_.front();
    answers_.pop_front();
    return result;
  }

  int RunModal(vcl::TForm& form) override {
    modalForms_.push_back(&form);
    if (modalScripts_.empty()) {
      ++unscripted_;
    } else {
      auto script = std::move(modalScripts_.front());
      modalScripts_.pop_front();
      script(form);
    }
    if (form.ModalResult() == vcl::mrNone) form.Close();
    return form.ModalResult() != vcl::mrNone ? form.ModalResult() : vcl::mrCancel;
  }

  void ShowForm(vcl::TForm& form) override { shown_.push_back(&form); }

 private:
  vcl::TApplicationPeer* previous_;
  std::deque<int> answers_;
  std::deque<std::function<void(vcl::TForm&)>> modalScripts_;
  std::vector<MessageBoxCall> boxes_;
  std::vector<vcl::TForm*> modalForms_;
  std::vector<vcl::TForm*> shown_;
  int unscripted_ = 0;
};

}  // namespace vcltest

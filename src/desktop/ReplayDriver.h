#pragma once
// Plays a replay script against the module's window as a person's mouse and keyboard would: every
// line becomes Qt events at the real widget and position, routed as a person's input is; host
// messages and "show" lines are printed as they happen.
#include <QObject>

#include <functional>
#include <string>
#include <vector>

#include "desktop/ReplayMessages.h"
#include "desktop/ReplayScript.h"
#include "platform/vcl/Forms.h"

namespace desktop {

class ReplayDriver {
 public:
  /// form is the window the script addresses (controls of an open modal form are found first).
  ReplayDriver(vcl::TForm& form, ReplayMessages& messages);

  /// Runs one step; raises ReplayError naming its line when a control, row or column is missing,
  /// or when a question came with no answer waiting.
  void Run(const ReplayStep& step);

  /// Runs the steps from the event loop, one per turn (so that a step opening a modal form lets the
  /// next steps act inside it); calls done(0) after the last, or done(line) at the first failure.
  void Start(std::vector<ReplayStep> steps, std::function<void(int status)> done);

 private:
  void RunNext();
  vcl::TComponent* Find(const std::string& name, int line) const;
  template <class T>
  T* FindAs(const std::string& name, int line, const char* kind) const;

  vcl::TForm& form_;
  ReplayMessages& messages_;
  std::vector<ReplayStep> steps_;
  std::size_t next_ = 0;
  bool finished_ = false;
  std::function<void(int)> done_;
  // Owns the queued steps: once the driver is gone, none of them runs.
  QObject queue_;
};

/// "Enter", "F3", "Shift+F3", "Ctrl+A", "a", "Esc", "Tab", "Space", "Down"... as key and shift;
/// raises ReplayError for a name it does not know.
std::pair<vcl::TKey, vcl::TShiftState> ParseKeyName(const std::string& name, int line);

}  // namespace desktop

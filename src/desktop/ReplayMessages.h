#pragma once
// Host messages during a replay: each printed as one line as it happens; questions and lookups
// answered from what the script queued.
#include <deque>
#include <optional>
#include <ostream>
#include <string>

#include "desktop/DesktopCodeSearch.h"
#include "desktop/HostMessages.h"

namespace desktop {

class ReplayMessages : public HostMessages, public LookupPicker {
 public:
  explicit ReplayMessages(std::ostream& out) : out_(out) {}

  void Alert(const std::string& text) override;
  void ShowHint(const std::string& text) override;
  /// The next queued answer; with none queued the answer is no and Problem() says why.
  bool Confirm(const std::string& text) override;
  void ShowWait(bool show, const std::string& text) override;
  void OpenHelp(const std::string& page) override;
  /// The next queued lookup choice (a row position, or nullopt for cancel); with none queued
  /// the lookup is cancelled and Problem() says why.
  std::optional<std::vector<std::string>> Pick(LookupSession& session) override;

  /// A platform message box: printed, answered with its default button.
  void MessageBox(const std::string& caption, const std::string& text);

  void QueueAnswer(bool yes) { answers_.push_back(yes); }
  void QueueLookup(std::optional<std::size_t> row) { lookups_.push_back(row); }
  /// What went wrong since the last TakeProblem (a question nobody answered), empty if nothing.
  std::string TakeProblem();
  /// Answers and lookup choices queued but never used.
  std::size_t Unused() const { return answers_.size() + lookups_.size(); }
  /// Prints a line of the replay's own (the output of "show").
  void Print(const std::string& line);

 private:
  std::ostream& out_;
  std::deque<bool> answers_;
  std::deque<std::optional<std::size_t>> lookups_;
  std::string problem_;
};

}  // namespace desktop

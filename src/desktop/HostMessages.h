#pragma once
// How the host's messages reach the user: message boxes on screen, or printed lines in a replay.
#include <string>

namespace desktop {

class HostMessages {
 public:
  virtual ~HostMessages() = default;
  virtual void Alert(const std::string& text) = 0;
  virtual void ShowHint(const std::string& text) = 0;
  /// True for yes.
  virtual bool Confirm(const std::string& text) = 0;
  /// Shows the wait notice with the text, or hides it; never blocks.
  virtual void ShowWait(bool show, const std::string& text) = 0;
  /// Shows a help page (an existing file).
  virtual void OpenHelp(const std::string& page) = 0;
};

}  // namespace desktop

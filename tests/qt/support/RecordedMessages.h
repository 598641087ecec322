#pragma once
// Host messages kept as lines ("Alert text", "OpenHelp page", ...) in the order they came.
#include <string>
#include <vector>

#include "desktop/HostMessages.h"

namespace qttest {

class RecordedMessages : public desktop::HostMessages {
 public:
  void Alert(const std::string& text) override { lines.push_back("Alert " + text); }
  void ShowHint(const std::string& text) override { lines.push_back("ShowHint " + text); }
  bool Confirm(const std::string& text) override {
    lines.push_back("Confirm " + text);
    return answer;
  }
  void ShowWait(bool show, const std::string& text) override {
    lines.push_back(std::string("ShowWait ") + (show ? "1 " : "0 ") + text);
  }
  void OpenHelp(const std::string& page) override { lines.push_back("OpenHelp " + page); }

  std::vector<std::string> lines;
  bool answer = false;  ///< what Confirm answers
};

}  // namespace qttest

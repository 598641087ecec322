#pragma once
// A replay script: one user action per line, controls by name, rows by position from 0.
#include <string>
#include <vector>

namespace desktop {

struct ReplayStep {
  int line = 0;       ///< 1-based line number in the script
  std::string verb;   ///< "page", "focus", "toggle", "edit", "key", "type", "click", ...
  std::vector<std::string> args;  ///< the words after the verb; a free text last word keeps its blanks
};

/// Reads a script; blank lines and lines starting with '#' are skipped. Raises ReplayError naming
/// the line of an unknown verb or a wrong number of words.
std::vector<ReplayStep> ParseReplayScript(const std::string& text);

/// A script line that could not be parsed or run.
class ReplayError : public std::exception {
 public:
  ReplayError(int line, std::string message);
  const char* what() const noexcept override { return text_.c_str(); }
  int Line() const { return line_; }
  const std::string& Message() const { return message_; }

 private:
  int line_;
  std::string message_;
  std::string text_;
};

/// The node path "1.0" (second top-level node, its first child) as positions; raises ReplayError.
std::vector<int> ParseNodePath(const std::string& path, int line);

}  // namespace desktop

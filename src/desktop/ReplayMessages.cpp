/*
 * Answers questions and lookups from two queues and prints what the host says. Confirm and Pick
 * each take the front entry of their own queue, so entries must be queued in the order the
 * questions will come. A call that finds its queue empty answers no or cancel and leaves a problem
 * text for TakeProblem to collect.
 */
#include "desktop/ReplayMessages.h"

#include <filesystem>

namespace desktop {

// std::endl flushes, so the lines printed so far are out even if the run stops abruptly.
void ReplayMessages::Print(const std::string& line) { out_ << line << std::endl; }

void ReplayMessages::Alert(const std::string& text) { Print("Alert: " + text); }

void ReplayMessages::ShowHint(const std::string& text) { Print("ShowHint: " + text); }

bool ReplayMessages::Confirm(const std::string& text) {
  if (answers_.empty()) {
    Print("Confirm: " + text + " -> no answer waiting");
    // Keeps the first problem only; later ones are often just its consequences.
    if (problem_.empty()) problem_ = "Confirm \"" + text + "\" with no answer waiting";
    return false;
  }
  const bool yes = answers_.front();
  answers_.pop_front();
  Print("Confirm: " + text + " -> " + (yes ? "yes" : "no"));
  return yes;
}

// The notice only says that the program is busy; it is no message to reproduce.
void ReplayMessages::ShowWait(bool, const std::string&) {}

void ReplayMessages::OpenHelp(const std::string& page) {
  Print("Help: " + std::filesystem::path(page).filename().string());
}

void ReplayMessages::MessageBox(const std::string& caption, const std::string& text) {
  Print("MessageBox: " + caption + ": " + text);
}

std::optional<std::vector<std::string>> ReplayMessages::Pick(LookupSession& session) {
  const auto rows = session.Rows(session.Request().code);
  std::string line = "Lookup: " + session.Request().table + " \"" + session.Request().code + "\", " +
                     std::to_string(rows.size()) + " rows";
  if (lookups_.empty()) {
    Print(line + " -> no choice waiting");
    if (problem_.empty()) problem_ = "lookup with no choice waiting";
    return std::nullopt;
  }
  const std::optional<std::size_t> choice = lookups_.front();
  lookups_.pop_front();
  // Both a queued cancel and a position past the end cancel: with 3 rows, choice 3 does.
  if (!choice || *choice >= rows.size()) {
    Print(line + " -> cancel");
    return std::nullopt;
  }
  line += " -> " + std::to_string(*choice) + ":";
  for (const auto& value : rows[*choice]) line += " " + value;
  Print(line);
  return rows[*choice];
}

std::string ReplayMessages::TakeProblem() {
  std::string problem;
  // The swap also empties problem_, so the next failure can be recorded.
  problem.swap(problem_);
  return problem;
}

}  // namespace desktop

/*
 * Turns script text into steps and checks each line's shape before anything runs.
 * ParseReplayScript trims a line, looks its verb up in the Verbs table and splits the rest into
 * words, whose number must lie within the verb's limits. The first bad line throws a ReplayError
 * with its number, so no partial list of steps is returned. ParseNodePath is a separate helper for
 * arguments that name rows or nodes.
 */
#include "desktop/ReplayScript.h"

#include <charconv>
#include <map>
#include <sstream>

namespace desktop {
namespace {

struct VerbShape {
  // The limits count the words after the verb, not the verb itself.
  std::size_t minWords;
  std::size_t maxWords;
  bool freeTextLast;  // the last word takes the rest of the line, blanks included
};

const std::map<std::string, VerbShape>& Verbs() {
  static const std::map<std::string, VerbShape> verbs = {
      {"page", {1, 1, false}},      {"focus", {1, 2, false}},   {"toggle", {3, 3, false}},
      {"edit", {3, 4, true}},       {"key", {2, 2, false}},     {"type", {1, 2, true}},
      {"rightclick", {1, 2, false}}, {"click", {1, 1, false}},  {"menu", {2, 2, false}},
      {"answer", {1, 1, false}},    {"dblclick", {1, 2, false}}, {"show", {1, 2, false}},
      {"lookup", {1, 1, false}},
  };
  return verbs;
}

// Strips the carriage return of CRLF files too. Trailing blanks go as well, so free text cannot
// end in blanks.
std::string TrimLine(const std::string& line) {
  const std::size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string::npos) return {};
  return line.substr(start, line.find_last_not_of(" \t\r") - start + 1);
}

}  // namespace

// text_ is built from message_, as the parameter has been moved from by then; this relies on
// message_ being declared before text_.
ReplayError::ReplayError(int line, std::string message)
    : line_(line), message_(std::move(message)), text_("line " + std::to_string(line) + ": " + message_) {}

std::vector<ReplayStep> ParseReplayScript(const std::string& text) {
  std::vector<ReplayStep> steps;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Counted before blank lines and comments are skipped, so the number matches the line in the
    // script.
    ++number;
    const std::string line = TrimLine(raw);
    if (line.empty() || line[0] == '#') continue;
    ReplayStep step;
    step.line = number;
    std::size_t pos = line.find_first_of(" \t");
    step.verb = line.substr(0, pos);
    const auto shape = Verbs().find(step.verb);
    if (shape == Verbs().end()) throw ReplayError(number, "unknown verb '" + step.verb + "'");
    while (pos != std::string::npos) {
      pos = line.find_first_not_of(" \t", pos);
      if (pos == std::string::npos) break;
      // True when only the last allowed word is left: "type a b c" gives "a" and then "b c".
      if (shape->second.freeTextLast && step.args.size() + 1 == shape->second.maxWords) {
        step.args.push_back(line.substr(pos));
        break;
      }
      const std::size_t end = line.find_first_of(" \t", pos);
      step.args.push_back(line.substr(pos, end - pos));
      pos = end;
    }
    if (step.args.size() < shape->second.minWords || step.args.size() > shape->second.maxWords) {
      throw ReplayError(number, "'" + step.verb + "' takes " + std::to_string(shape->second.minWords) +
                                    (shape->second.minWords == shape->second.maxWords
                                         ? ""
                                         : " to " + std::to_string(shape->second.maxWords)) +
                                    " words, not " + std::to_string(step.args.size()));
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

std::vector<int> ParseNodePath(const std::string& path, int line) {
  std::vector<int> positions;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = path.find('.', start);
    const std::string part = path.substr(start, dot - start);
    int value = -1;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // Rejects an empty part ("1..0"), trailing characters ("1x"), overflow and negative numbers.
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0) {
      throw ReplayError(line, "'" + path + "' is not a row position or node path such as 3 or 1.0");
    }
    positions.push_back(value);
    if (dot == std::string::npos) return positions;
    start = dot + 1;
  }
}

}  // namespace desktop

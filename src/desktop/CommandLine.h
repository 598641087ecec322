#pragma once
// The command line of quelvar-desktop, read by the parser every Quelvar program uses.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct Options {
  std::string dbUrl;       ///< empty: the demo database in the user's data directory
  std::string user;        ///< empty: ask in the login dialog
  std::string screenshot;  ///< PNG to write once the window is drawn; empty: run interactively
  std::string replay;      ///< script of user actions to play back; empty: none
  int demoScale = 1;       ///< size of a newly created demo database
};

/// Reads the arguments after the program name into options. Returns the status to exit with when
/// the program stops here: 0 after --help or --version (printed on out), 2 after a bad argument
/// (the reason and a pointer to --help on err).
std::optional<int> ParseCommandLine(const std::vector<std::string>& args, Options& options, std::ostream& out,
                                    std::ostream& err);

/// What to do without a display: run the program (its file given) under a virtual X server, or
/// take a picture without one.
std::string NoDisplayAdvice(const std::string& program);

}  // namespace desktop

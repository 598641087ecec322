#pragma once
// The command line of quelvar-desktop.
#include <string>
#include <vector>

namespace desktop {

struct Options {
  std::string dbUrl;       ///< empty: the demo database in the user's data directory
  std::string user;        ///< empty: ask in the login dialog
  std::string screenshot;  ///< PNG to write once the window is drawn; empty: run interactively
  std::string replay;      ///< script of user actions to play back; empty: none
  int demoScale = 1;       ///< size of a newly created demo database
  bool help = false;
};

/// Reads the arguments after the program name; raises vcl::Exception naming a bad or unknown one.
Options ParseCommandLine(const std::vector<std::string>& args);

/// The text printed for --help and after a bad argument.
std::string UsageText();

/// What to do without a display: run the program (its file given) under a virtual X server, or
/// take a picture without one.
std::string NoDisplayAdvice(const std::string& program);

}  // namespace desktop

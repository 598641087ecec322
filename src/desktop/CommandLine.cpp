/*
 * Declares the program's options on a CLI11 parser and composes the advice shown when there is no
 * display.
 */
#include "desktop/CommandLine.h"

#include "database/ToolArguments.h"

namespace desktop {

std::optional<int> ParseCommandLine(const std::vector<std::string>& args, Options& options, std::ostream& out,
                                    std::ostream& err) {
  CLI::App app{"", "quelvar-desktop"};
  db::SetCommonRules(app, "The outpatient claim audit workbench.");
  // CLI11 takes an empty string from a validator as acceptance and other text as the reason for
  // refusal, so an explicit --user "" is an error rather than the same as leaving the option out.
  const auto notEmpty = CLI::Validator(
      [](const std::string& value) { return value.empty() ? std::string("needs a value") : std::string(); },
      "", "not empty");
  app.add_option("--db", options.dbUrl,
                 "sqlite:PATH; default: the demo database in the user's data directory")
      ->check(notEmpty);
  app.add_option("--user", options.user,
                 "log in as this user; the password comes from QUELVAR_PASSWORD or a prompt")
      ->check(notEmpty);
  app.add_option("--screenshot", options.screenshot,
                 "show the workbench, save a PNG of it once drawn, and exit")
      ->check(notEmpty);
  // Zero and negative scales are refused here, so the demo's creation gets at least 1.
  app.add_option("--demo-scale", options.demoScale,
                 "size of a demo database created on first run (default 1)")
      ->check(CLI::PositiveNumber);
  app.add_option("--replay", options.replay,
                 "play back a script of user actions, print every host message, and exit")
      ->check(notEmpty);
  // The options above are bound by reference, so this call is what fills them; an option not given
  // keeps the value it had.
  return db::ParseArguments(app, args, out, err);
}

// The text ends with a line break, so callers print it as it is.
std::string NoDisplayAdvice(const std::string& program) {
  return "quelvar-desktop: no display. Run it under a virtual X server:\n"
         "  xvfb-run -a " +
         program +
         "\n"
         "or take a picture of the workbench without a display (--replay FILE plays a script first):\n"
         "  " +
         program +
         " --screenshot shot.png\n"
         "From the source tree: xvfb-run -a scripts/run, or scripts/run --screenshot shot.png\n";
}

}  // namespace desktop

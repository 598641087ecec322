/*
 * Sets up a CLI11 parser and turns the ways a parse can end into a status: no value means carry
 * on, 0 means the requested text went to out, and kExitUsage means a bad argument was reported on
 * err.
 */
#include "database/ToolArguments.h"

#include <algorithm>
#include <ostream>

namespace db {

void SetCommonRules(CLI::App& app, const std::string& description) {
  app.description(description);
  app.set_version_flag("--version", VersionText(app.get_name()), "print the release and exit");
  app.set_help_all_flag("--help-all", "print the help of every command and exit");
}

std::optional<int> ParseArguments(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err) {
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  // CLI11 derives its help and version signals from ParseError too, so that handler has to stay
  // last; placed first, it would answer --help with status 2.
  try {
    app.parse(reversed);
    return std::nullopt;
  } catch (const CLI::CallForHelp&) {
    // The help of the command that was named, else of the program.
    const CLI::App* asked = &app;
    while (!asked->get_subcommands().empty()) asked = asked->get_subcommands().front();
    out << asked->help();
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& error) {
    err << app.get_name() << ": " << error.what() << "\nRun " << app.get_name() << " --help for the usage.\n";
    return kExitUsage;
  }
}

std::string VersionText(const std::string& program) { return program + " " + QUELVAR_VERSION; }

}  // namespace db

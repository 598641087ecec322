#pragma once
// How every Quelvar program reads its arguments: one parser (CLI11) and one set of rules, so that
// `--db URL` and `--db=URL` mean the same in each, `--help` and `--version` answer, and a bad
// argument ends the program with status 2.
#include <CLI/CLI.hpp>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace db {

/// Exit status of a program given arguments it cannot use.
inline constexpr int kExitUsage = 2;

/// The program's description, --help and --version (the release this build is).
void SetCommonRules(CLI::App& app, const std::string& description);

/// Reads the arguments (without the program name). Returns the status to exit with when the program
/// stops here: 0 after --help or --version (printed on out), kExitUsage after a bad argument (the
/// reason and the usage on err).
std::optional<int> ParseArguments(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err);

/// "NAME RELEASE", as --version prints it.
std::string VersionText(const std::string& program);

}  // namespace db

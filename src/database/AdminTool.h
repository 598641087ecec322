#pragma once
// quelvar-admin: what the office's IT person does to a scheme database (create it, keep its users
// and roles, back it up, check it). The program in tools/ only forwards its arguments here.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace db {

/// Asks for a line without showing it (a password); nullopt when no answer comes.
using PasswordPrompt = std::function<std::optional<std::string>(const std::string& prompt)>;

/// Runs the tool with its arguments (without the program name); returns the exit status: 0 done,
/// 1 failed (or, for check, problems found), 2 bad arguments. A new password is asked twice through
/// `prompt`, or read as one line of `in` with --password-stdin.
int RunAdminTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                 const PasswordPrompt& prompt);

}  // namespace db

/*
 * Parses one administration command line and runs it against a scheme database. Options are bound
 * to local variables that parsing fills; a table then pairs the database commands with lambdas
 * that read those variables by reference. The create command runs apart, before any database is
 * opened, while the others get a connection and session for the one run. Results go to out, and an
 * exception while a command runs becomes a message on err and status 1.
 */
#include "database/AdminTool.h"

#include <ctime>
#include <istream>
#include <ostream>

#include "database/Session.h"
#include "database/ToolArguments.h"
#include "database/admin/ApplicationRole.h"
#include "database/admin/DatabaseBackup.h"
#include "database/admin/DatabaseCheck.h"
#include "database/admin/EmptyDatabase.h"
#include "database/admin/UserAccounts.h"
#include "database/demo/PasswordHash.h"
#include "platform/vcl/SysUtils.h"

namespace db {
namespace {

// The current year in UTC, as text; tm_year counts from 1900, so 124 gives "2024".
std::string ThisYear() {
  const std::time_t now = std::time(nullptr);
  return std::to_string(std::gmtime(&now)->tm_year + 1900);
}

/// The new password: one line of standard input, or asked twice at the terminal.
std::string NewPassword(bool fromInput, std::istream& in, const PasswordPrompt& prompt) {
  std::string password;
  if (fromInput) {
    if (!std::getline(in, password)) throw vcl::Exception("no password on standard input");
    // Input with CRLF line ends keeps its '\r' after getline; left in, it would become part of the
    // password.
    if (!password.empty() && password.back() == '\r') password.pop_back();
  } else {
    const auto first = prompt("New password: ");
    // Declining the first prompt skips the second, and declining either one ends in the same
    // exception.
    const auto second = first ? prompt("The same password again: ") : std::nullopt;
    if (!first || !second) throw vcl::Exception("no password given");
    if (*first != *second) throw vcl::Exception("the two passwords differ");
    password = *first;
  }
  // Covers both sources: a blank input line and two matching empty answers.
  if (password.empty()) throw vcl::Exception("an empty password is not allowed");
  return password;
}

/// One command's options and what it does once they are read.
struct Command {
  // Owned by the parser; asked after parsing whether this command was the one chosen.
  CLI::App* app = nullptr;
  std::function<int(Session&)> run;  ///< with the database open (not for create)
};

}  // namespace

int RunAdminTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                 const PasswordPrompt& prompt) {
  CLI::App app{"", "quelvar-admin"};
  SetCommonRules(app, "Creates, keeps, backs up and checks a scheme database. URL is sqlite:PATH.");
  // Exactly one command must be given; role and user repeat the rule for their own subcommands.
  app.require_subcommand(1);
  // One variable can serve the --db of all commands because a run chooses only one of them.
  std::string url;
  auto withDb = [&url](CLI::App* command) {
    command->add_option("--db", url, "the database, sqlite:PATH")->required();
    return command;
  };

  CLI::App* create = withDb(app.add_subcommand("create", "create an empty scheme database for real data"));

  CLI::App* role = app.add_subcommand("role", "roles: their command rights and institutions");
  role->require_subcommand(1);
  NewRole newRole;
  CLI::App* roleAdd = withDb(role->add_subcommand("add", "add a role"));
  roleAdd->add_option("code", newRole.code, "role code")->required();
  roleAdd->add_option("--name", newRole.name, "role name")->required();
  // The comma splits one argument into several values, so "1,3" gives two rights. Without
  // allow_extra_args(false) the option would also take the arguments that follow it, such as the
  // role code.
  roleAdd->add_option("--rights", newRole.rights, "command rights 1-7, comma-separated")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->required();
  roleAdd->add_option("--institutions", newRole.institutions, "institution codes the role audits")
      ->delimiter(',')
      ->allow_extra_args(false);

  CLI::App* user = app.add_subcommand("user", "users: add, password, disable, enable, list");
  user->require_subcommand(1);
  NewUser newUser;
  // Set before parsing, so that --year overwrites it and a missing option leaves this year.
  newUser.year = ThisYear();
  std::string institutions;
  bool passwordStdin = false;
  // Shared by the password, disable and enable commands; add keeps its code in newUser.
  std::string code;
  CLI::App* userAdd = withDb(user->add_subcommand("add", "add a user; the password is asked twice"));
  userAdd->add_option("code", newUser.code, "user code")->required();
  userAdd->add_option("--name", newUser.name, "the user's name")->required();
  userAdd->add_option("--area", newUser.areaCode, "area code of the user's organisation")->required();
  userAdd->add_option("--org", newUser.orgCode, "organisation code (default: the area code)");
  userAdd->add_option("--pinyin", newUser.pinyin, "pinyin initials for the auditor lookup");
  userAdd->add_option("--year", newUser.year, "the scheme year (default: this year)");
  userAdd->add_option("--roles", newUser.roles, "role codes, comma-separated")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->required();
  // Read as plain text, not as a list, because "all" is a setting of its own and not a code; the
  // command's lambda tells the two apart.
  userAdd->add_option("--institutions", institutions, "\"all\", or institution codes, comma-separated");
  userAdd->add_flag("--password-stdin", passwordStdin, "read the password from standard input");
  CLI::App* userPassword = withDb(user->add_subcommand("password", "set a new password; asked twice"));
  userPassword->add_option("code", code, "user code")->required();
  userPassword->add_flag("--password-stdin", passwordStdin, "read the password from standard input");
  CLI::App* userDisable = withDb(user->add_subcommand("disable", "refuse the user's logins"));
  userDisable->add_option("code", code, "user code")->required();
  CLI::App* userEnable = withDb(user->add_subcommand("enable", "allow a disabled user's logins again"));
  userEnable->add_option("code", code, "user code")->required();
  CLI::App* userList = withDb(user->add_subcommand("list", "code, name, roles, institutions, state"));

  std::string backupFile;
  CLI::App* backup =
      withDb(app.add_subcommand("backup", "copy the database into a new file while it is in use"));
  backup->add_option("file", backupFile, "the new file")->required();
  CLI::App* check = withDb(app.add_subcommand("check", "integrity and foreign-key check"));
  std::string loginRole;
  CLI::App* grant = withDb(app.add_subcommand(
      "grant", "PostgreSQL: give the desktops' login role the tables, the audit trail only to read and append"));
  grant->add_option("role", loginRole, "the existing login role of the desktops")->required();

  // A value here ends the run with that status. Past this line the variables above hold what the
  // user typed.
  if (const auto stop = ParseArguments(app, args, out, err)) return *stop;

  // Only commands that need an open database belong here. The lambdas refer to this function's
  // locals, so the table must not outlive the call.
  const std::vector<Command> commands = {
      {roleAdd,
       [&](Session& s) {
         AddRole(s, newRole);
         out << "role " << newRole.code << " added\n";
         return 0;
       }},
      {userAdd,
       [&](Session& s) {
         // "all" sets the flag and leaves the list empty, "01,02" gives a list of two codes, and
         // an omitted option leaves the flag false and the list empty.
         newUser.allInstitutions = institutions == "all";
         if (!newUser.allInstitutions && !institutions.empty()) {
           newUser.institutions = CLI::detail::split(institutions, ',');
         }
         // The password is read and hashed before AddUser is entered, so a refused password adds
         // no user.
         AddUser(s, newUser, HashPassword(NewPassword(passwordStdin, in, prompt)));
         out << "user " << newUser.code << " added\n";
         return 0;
       }},
      {userPassword,
       [&](Session& s) {
         SetPasswordHash(s, code, HashPassword(NewPassword(passwordStdin, in, prompt)));
         out << "password of " << code << " set\n";
         return 0;
       }},
      {userDisable,
       [&](Session& s) {
         SetUserEnabled(s, code, false);
         out << "user " << code << " disabled\n";
         return 0;
       }},
      {userEnable,
       [&](Session& s) {
         SetUserEnabled(s, code, true);
         out << "user " << code << " enabled\n";
         return 0;
       }},
      {userList,
       [&](Session& s) {
         out << "code\tname\troles\tinstitutions\tstate\n";
         for (const auto& line : ListUsers(s)) out << line << "\n";
         return 0;
       }},
      {backup,
       [&](Session& s) {
         BackupDatabase(s.GetConnection(), url, backupFile);
         out << "backup written: " << backupFile << "\n";
         return 0;
       }},
      {grant,
       [&](Session& s) {
         GrantApplicationRole(s, loginRole);
         out << "role " << loginRole << " may use the database; l_AuditTrail only SELECT and INSERT\n";
         return 0;
       }},
      {check,
       [&](Session& s) {
         const auto problems = CheckDatabase(s);
         for (const auto& p : problems) out << p << "\n";
         if (problems.empty()) out << "no problems found\n";
         // Problems found give status 1 although the check itself ran, so a script can tell the
         // outcome without reading the text.
         return problems.empty() ? 0 : 1;
       }},
  };

  try {
    // Handled before the table because OpenDatabase raises an error for an SQLite file that does
    // not exist yet.
    if (create->parsed()) {
      CreateEmptyDatabase(url);
      out << "empty scheme database created: " << url << "\n";
      return 0;
    }
    for (const auto& command : commands) {
      if (!command.app->parsed()) continue;
      // Opening comes before the command's own work, so a wrong URL fails before a password is
      // asked for. The session uses the connection and is declared after it, so that it is
      // destroyed first.
      const auto connection = OpenDatabase(url);
      Session session(*connection);
      return command.run(session);
    }
    // Reached when the parsed command has no row in the table, as would happen to a new subcommand
    // added only to the parser.
    err << "quelvar-admin: no command given\n";
    return kExitUsage;
  } catch (const std::exception& error) {
    err << "quelvar-admin: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace db

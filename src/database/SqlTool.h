#pragma once
// quelvar-sql: T-SQL texts through the same DataCtl the desktop uses, for the office's
// administrator and for tests. The program in tools/ only forwards its arguments here.
#include <iosfwd>
#include <string>
#include <vector>

namespace db {

/// Runs the tool with its arguments (without the program name); returns the exit status.
///   --db URL [-c TEXT]... [--autocommit]   texts from -c, else one per line of `in`
///   --create-demo PATH [--scale N] [--seed S]
int RunSqlTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace db

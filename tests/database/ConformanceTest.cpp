// The conformance corpus. data/module_statements.test: every SQL text the module sends, run through
// DataCtl on a fresh demo database; each case checks the rows or the effect. data/tsql_semantics.test:
// one line per T-SQL case with the office database's answer or a refusal, run on every engine.
// Each file's head explains its format.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/Session.h"
#include "database/admin/ApplicationRole.h"
#include "database/postgres/PostgresAdmin.h"
#include "database/schema/Schema.h"
#include "database/support/DemoDatabase.h"
#include "database/support/ServerRoles.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Turns two text files of SQL cases into tests and runs them on the engines under test. For the
// statement corpus, a reader builds cases out of steps, attaching result lines to the step before
// them, and a runner sends the steps in order through a DataCtl and compares rows, output or error
// text. The first case is the fixture, replayed into a fresh database before each of the others,
// so those do not depend on one another. The semantics table works differently: its setup runs
// once, and its cases go one after another through a Session on a single database, so a
// statement's effects stay for the lines after it.
struct Step {
  int line = 0;
  std::string op;                     // OpenSql ExecSql ExecProc Check BeginTran CommitTran RollbackTran
  std::string text;                   // the SQL text
  std::vector<std::string> exact;     // "> " lines
  std::vector<std::string> contains;  // "+ " lines
  // Unset means the step must succeed. When set, it is a part of the message to expect, not the
  // whole of it.
  std::optional<std::string> fails;
  std::optional<std::string> returns;
  bool golden = false;  // "@golden": print the result to be pasted in
};

struct Case {
  std::string name;
  std::vector<Step> steps;
};

std::string Unescape(const std::string& quoted, int line) {
  const auto first = quoted.find('"');
  const auto last = quoted.rfind('"');
  if (first == std::string::npos || last == first) {
    throw std::runtime_error("line " + std::to_string(line) + ": text in double quotes expected");
  }
  std::string out;
  for (std::size_t i = first + 1; i < last; ++i) {
    // A backslash directly before the closing quote has nothing to escape and is kept as it is.
    if (quoted[i] == '\\' && i + 1 < last) {
      const char next = quoted[++i];
      out += next == 't' ? '\t' : next;
    } else {
      out += quoted[i];
    }
  }
  return out;
}

std::vector<Case> ReadCases(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<Case> cases;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank lines and remarks are skipped, so the numbers in messages match the
    // file.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("== ", 0) == 0) {
      cases.push_back({line.substr(3), {}});
      continue;
    }
    if (cases.empty()) throw std::runtime_error("line " + std::to_string(number) + ": no case started");
    auto& steps = cases.back().steps;
    const std::string word = line.substr(0, line.find(' '));
    if (word == ">" || word == "+") {
      if (steps.empty())
        throw std::runtime_error("line " + std::to_string(number) + ": rows without a query");
      (word == ">" ? steps.back().exact : steps.back().contains).push_back(line.substr(2));
    } else if (word == "Fails") {
      steps.back().fails = Unescape(line, number);
    } else if (word == "Returns") {
      steps.back().returns = vcl::Trim(line.substr(7));
    } else if (word == "@golden") {
      steps.back().golden = true;
    } else if (word == "BeginTran" || word == "CommitTran" || word == "RollbackTran") {
      // The values are positional and follow the order of Step's fields, so a field added to Step
      // in the middle has to be added here and in the branch below.
      steps.push_back({number, word, {}, {}, {}, {}, {}, false});
    } else if (word == "OpenSql" || word == "ExecSql" || word == "ExecProc" || word == "Check") {
      steps.push_back({number, word, Unescape(line, number), {}, {}, {}, {}, false});
    } else {
      // An unknown word stops the reading, so a misspelt step or expectation cannot silently drop
      // out of the corpus.
      throw std::runtime_error("line " + std::to_string(number) + ": unknown line: " + line);
    }
  }
  return cases;
}

// The header always comes first, even when there are no rows, so an expectation for an empty
// result is the header line alone.
std::vector<std::string> Lines(const vcl::DataPacket& p) {
  std::vector<std::string> lines;
  std::string header;
  for (std::size_t i = 0; i < p.fields.size(); ++i) header += (i ? "\t" : "") + p.fields[i].name;
  lines.push_back(header);
  for (const auto& row : p.rows) {
    std::string text;
    for (std::size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i].Text();
    lines.push_back(text);
  }
  return lines;
}

void RunStep(host::DataCtl& data, const Step& step, const std::string& where) {
  SCOPED_TRACE(where + ", line " + std::to_string(step.line) + ": " + step.op + " " + step.text);
  std::string sql = step.text;
  try {
    std::optional<vcl::DataPacket> rows;
    std::optional<double> output;
    if (step.op == "BeginTran") data.BeginTran();
    if (step.op == "CommitTran") data.CommitTran();
    if (step.op == "RollbackTran") data.RollbackTran();
    if (step.op == "ExecSql") data.ExecSql(sql);
    if (step.op == "ExecProc") output = data.ExecProc(sql);
    if (step.op == "OpenSql" || step.op == "Check") {
      rows = data.OpenSql(sql);
      data.CloseSql();
    }
    // Reached only when the call did not throw, so an expected failure has not happened.
    // ADD_FAILURE does not throw, and the case's later steps still run.
    if (step.fails) {
      ADD_FAILURE() << "expected a failure with \"" << *step.fails << "\"";
      return;
    }
    if (step.returns) {
      // A step without an output value compares as "none", which lets the file state that a
      // procedure returns nothing.
      EXPECT_EQ(output ? vcl::FloatToStr(*output) : std::string("none"), *step.returns);
    }
    if (rows) {
      const auto actual = Lines(*rows);
      // Prints the rows with the "> " prefix the reader expects, header included, so they can be
      // pasted in. It also fails the step, so the mark cannot stay in the file unnoticed.
      if (step.golden) {
        std::string text;
        for (const auto& l : actual) text += "> " + l + "\n";
        ADD_FAILURE() << "no expected rows yet; the result is:\n" << text;
      }
      if (!step.exact.empty()) {
        EXPECT_EQ(actual, step.exact);
      }
      if (!step.contains.empty()) {
        // The first "+ " line must equal the header. The others may match a row anywhere after it,
        // so order and further rows do not matter, and two equal "+ " lines are met by one row.
        EXPECT_EQ(actual.front(), step.contains.front());
        for (std::size_t i = 1; i < step.contains.size(); ++i) {
          EXPECT_NE(std::find(actual.begin() + 1, actual.end(), step.contains[i]), actual.end())
              << "missing row: " << step.contains[i];
        }
      }
    }
  } catch (const std::exception& e) {
    if (!step.fails) {
      ADD_FAILURE() << "failed: " << e.what();
    } else {
      EXPECT_NE(std::string(e.what()).find(*step.fails), std::string::npos) << e.what();
    }
  }
}

// Cuts the configured path at its last slash and goes on from there: "/t/database/x" gives
// "/t/database/data/" and the name.
std::string DataFile(const char* name = "module_statements.test") {
  const std::string source = QUELVAR_DATABASE_TEST_DATA;
  return source.substr(0, source.rfind('/')) + "/data/" + name;
}

class ModuleStatements : public ::testing::TestWithParam<dbtest::Engine> {};

// The same expectations on every engine.
TEST_P(ModuleStatements, RunOnAFreshDemoDatabase) {
  QUELVAR_REQUIRE_ENGINE(GetParam());
  const auto cases = ReadCases(DataFile());
  ASSERT_FALSE(cases.empty());
  ASSERT_EQ(cases.front().name, "fixture");
  for (std::size_t c = 1; c < cases.size(); ++c) {
    dbtest::DemoDataCtl demo(GetParam());
    for (const auto& step : cases.front().steps) RunStep(*demo.data, step, "fixture");
    for (const auto& step : cases[c].steps) RunStep(*demo.data, step, cases[c].name);
  }
}

// The same statements from the desktops' own login role (quelvar-admin grant), the fixture written
// by the owner: the role holds every right the module's statements need.
TEST(ModuleStatementsAsTheDesktopsRole, RunOnAFreshDemoDatabase) {
  QUELVAR_REQUIRE_ENGINE(dbtest::Engine::kPostgres);
  const auto cases = ReadCases(DataFile());
  ASSERT_FALSE(cases.empty());
  dbtest::ServerRoles roles;
  const std::string desk = roles.Add("statements_desk");
  for (std::size_t c = 1; c < cases.size(); ++c) {
    dbtest::DemoDatabase demo(dbtest::Engine::kPostgres);
    {
      auto owner = db::OpenDataCtl(demo.Url());
      for (const auto& step : cases.front().steps) RunStep(*owner, step, "fixture");
      auto connection = db::OpenDatabase(demo.Url());
      db::Session session(*connection);
      db::GrantApplicationRole(session, desk);
    }
    auto data = db::OpenDataCtl(dbtest::ServerRoles::As(demo.Url(), desk));
    for (const auto& step : cases[c].steps) RunStep(*data, step, cases[c].name);
  }
}

// ---- the semantics table ----

struct SemanticsCase {
  int line = 0;
  std::string statement;
  std::string expected;          // rows as the file writes them, "ok", or "! text"
  bool postgresDiffers = false;  // "~postgres": that engine does not give this answer yet
};

struct SemanticsTable {
  std::vector<std::string> setup;
  std::vector<SemanticsCase> cases;
};

// A line "~postgres select 1 ==> 1" gives the statement "select 1", the expected text "1" and the
// mark. The prefix is cut off first so that it does not end up in the statement.
SemanticsTable ReadSemantics(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  SemanticsTable table;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("setup ", 0) == 0) {
      table.setup.push_back(line.substr(6));
      continue;
    }
    constexpr std::string_view kDiffers = "~postgres ";
    const bool differs = line.rfind(kDiffers, 0) == 0;
    if (differs) line.erase(0, kDiffers.size());
    const auto arrow = line.find(" ==>");
    if (arrow == std::string::npos)
      throw std::runtime_error("line " + std::to_string(number) + ": no \" ==>\"");
    std::string expected = line.substr(arrow + 4);
    // Removes one space only, so further leading blanks count as part of the expected value.
    if (!expected.empty() && expected[0] == ' ') expected.erase(0, 1);
    table.cases.push_back({number, line.substr(0, arrow), expected, differs});
  }
  return table;
}

/// The rows as the table writes them: " | " between values, " ; " between rows, NULL for null.
std::string RowsText(const vcl::DataPacket& p) {
  std::string text;
  for (std::size_t r = 0; r < p.rows.size(); ++r) {
    if (r) text += " ; ";
    for (std::size_t i = 0; i < p.rows[r].size(); ++i) {
      if (i) text += " | ";
      text += p.rows[r][i].IsNull() ? "NULL" : p.rows[r][i].Text();
    }
  }
  return text;
}

bool IsQuery(const std::string& statement) {
  std::string word = vcl::Trim(statement).substr(0, 6);
  // tolower is undefined for negative values, which a char above 127 can be; hence the cast to
  // unsigned char.
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word == "select";
}

/// An empty database with the schema on the engine, removed at destruction.
class SchemaDatabase {
 public:
  explicit SchemaDatabase(dbtest::Engine engine) {
    if (engine == dbtest::Engine::kPostgres) {
      url_ = dbtest::PostgresTestUrl("semantics");
      // Clears a database of that name left by a run that never reached the destructor, which
      // would make the creation fail.
      db::DropPostgresDatabase(url_);
      db::CreatePostgresDatabase(url_);
    }
    connection_ = db::OpenDatabase(url_);
  }
  ~SchemaDatabase() {
    // The connection goes first because PostgreSQL refuses to drop a database that is in use.
    // Errors of the drop are swallowed, since an exception leaving a destructor ends the program.
    connection_.reset();
    if (url_ != kMemory) {
      try {
        db::DropPostgresDatabase(url_);
      } catch (const std::exception&) {
      }
    }
  }
  SchemaDatabase(const SchemaDatabase&) = delete;
  SchemaDatabase& operator=(const SchemaDatabase&) = delete;
  db::Connection& GetConnection() { return *connection_; }

 private:
  static constexpr const char* kMemory = "sqlite::memory:";
  std::string url_ = kMemory;
  std::unique_ptr<db::Connection> connection_;
};

class SemanticsTableTest : public ::testing::TestWithParam<dbtest::Engine> {};

TEST_P(SemanticsTableTest, GivesTheOfficeDatabasesAnswerOrRefuses) {
  QUELVAR_REQUIRE_ENGINE(GetParam());
  const SemanticsTable table = ReadSemantics(DataFile("tsql_semantics.test"));
  ASSERT_FALSE(table.cases.empty());
  SchemaDatabase database(GetParam());
  db::Session session(database.GetConnection());
  db::CreateSchema(session);
  for (const auto& statement : table.setup) session.Execute(statement);
  for (const auto& c : table.cases) {
    SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.statement);
    const bool refusal = c.expected.rfind("! ", 0) == 0;
    std::string actual = "ok";
    try {
      if (IsQuery(c.statement)) {
        actual = RowsText(session.Query(c.statement));
      } else {
        session.Execute(c.statement);
      }
      // Replaces "ok" or the rows, so that a statement that ran is not compared as if it were a
      // refusal.
      if (refusal) actual = "(no error)";
    } catch (const db::DatabaseError& e) {
      actual = std::string("! ") + e.what();
    }
    // A refusal needs only to contain the text after "! "; rows and "ok" must match exactly. An
    // unexpected error arrives as "! " and its message, so the failure output shows it.
    const bool matches =
        refusal ? actual.find(c.expected.substr(2)) != std::string::npos : actual == c.expected;
    // The mark counts only on PostgreSQL; the same line must still give its expected answer on the
    // other engine.
    if (c.postgresDiffers && GetParam() == dbtest::Engine::kPostgres) {
      // A known difference stays listed only while it is one.
      EXPECT_FALSE(matches) << "PostgreSQL gives this answer now: take \"~postgres\" off the line";
    } else {
      EXPECT_TRUE(matches) << "expected: " << c.expected << "\n  actual: " << actual;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, SemanticsTableTest, ::testing::ValuesIn(dbtest::AllEngines()),
                         dbtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, ModuleStatements, ::testing::ValuesIn(dbtest::AllEngines()),
                         dbtest::EngineName);

}  // namespace

/*
 * Runs T-SQL texts from the command line against a database, or writes a new demo or empty one.
 * Each text is parsed to choose its operation: a single query is opened and printed, a call is run
 * for its output value, and other text is executed as a whole. A batch with a query in it is first
 * split into its statements. Unless autocommit is asked for, all texts share one transaction, and
 * the first error ends the run and rolls back.
 */
#include "database/SqlTool.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "database/DataCtlImpl.h"
#include "database/ToolArguments.h"
#include "database/admin/EmptyDatabase.h"
#include "database/demo/DemoData.h"
#include "database/postgres/PostgresAdmin.h"
#include "database/tsql/Parser.h"
#include "platform/vcl/SysUtils.h"

namespace db {

namespace {

/// A value as one tab-separated field: backslash, tab and line breaks escaped.
std::string Field(const vcl::Variant& value) {
  // Escaping the backslash as well keeps the output unambiguous: a real tab prints as \t, a
  // backslash followed by the letter t as \\t.
  std::string out;
  for (char c : value.Text()) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The first line carries the field names, so a query without rows still prints that one line.
void PrintPacket(const vcl::DataPacket& packet, std::ostream& out) {
  for (std::size_t i = 0; i < packet.fields.size(); ++i) out << (i ? "\t" : "") << packet.fields[i].name;
  out << "\n";
  for (const auto& row : packet.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) out << (i ? "\t" : "") << Field(row[i]);
    out << "\n";
  }
}

/// Runs one text through the DataCtl operation its statements call for.
void RunText(EngineDataCtl& data, std::string text, std::ostream& out) {
  auto statements = tsql::ParseBatch(text);
  const bool anyQuery = std::any_of(statements.begin(), statements.end(), [](const tsql::StmtPtr& s) {
    return s->kind == tsql::StmtKind::kSelect;
  });
  if (statements.size() > 1 && anyQuery) {
    // Each statement on its own, so that every query prints its rows, in order.
    for (std::size_t i = 0; i < statements.size(); ++i) {
      // A piece reaches from its statement's start to the start of the next, the last one to the
      // end of the text. A piece holds a single statement, so it does not split again.
      const std::size_t end = i + 1 < statements.size() ? statements[i + 1]->pos : text.size();
      RunText(data, text.substr(statements[i]->pos, end - statements[i]->pos), out);
    }
    return;
  }
  if (statements.size() == 1 && statements.front()->kind == tsql::StmtKind::kSelect) {
    PrintPacket(data.OpenSql(text), out);
    data.CloseSql();
    return;
  }
  const tsql::CallStmt* call = nullptr;
  for (const auto& s : statements) {
    // When the text holds several calls, the last one names the output.
    if (s->kind == tsql::StmtKind::kCall) call = &s->As<tsql::CallStmt>();
  }
  if (!call) {
    data.ExecSql(text);
    return;
  }
  std::string outputName;
  for (const auto& a : call->args) {
    if (a.output) outputName = a.name;
  }
  const auto value = data.ExecProc(text);
  // The value goes on the line below the argument's name; if the procedure returned none, that
  // line is empty.
  if (!outputName.empty())
    out << outputName << "\n" << (value ? vcl::FloatToStr(*value) : std::string()) << "\n";
}

}  // namespace

int RunSqlTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string url, demoPath;
  std::vector<std::string> texts;
  bool autocommit = false, empty = false;
  int scale = 1;
  std::uint64_t seed = DemoOptions{}.seed;
  CLI::App app{"", "quelvar-sql"};
  SetCommonRules(
      app,
      "Runs T-SQL texts through the desktop's DataCtl, or writes a demo or empty database.\n"
      "URL is sqlite:PATH, postgresql://USER@HOST[:PORT]/DATABASE or postgresql:KEY=VALUE... (libpq's "
      "forms;\n"
      "the password comes from the PostgreSQL password file or a prompt, never from the URL).\n"
      "A database created on a server is created there when missing.\n"
      "Without -c the texts are read from standard input, one per line. All texts of one run form one\n"
      "transaction unless --autocommit is given.");
  auto* db = app.add_option("--db", url, "the database, sqlite:PATH");
  app.add_option("-c", texts, "a T-SQL text to run (repeatable)")->allow_extra_args(false)->needs(db);
  app.add_flag("--autocommit", autocommit, "commit each text by itself")->needs(db);
  auto* demo = app.add_option("--create-demo", demoPath, "write a demo database (a new file PATH, or URL)")
                   ->excludes(db);
  // Both create options write their target into demoPath; the callback sets `empty` to tell them
  // apart.
  app.add_option("--create-empty", demoPath, "write the schema's empty tables into a new database (URL)")
      ->excludes(db)
      ->excludes(demo)
      ->each([&empty](const std::string&) { empty = true; });
  app.add_option("--scale", scale, "size of the demo database (default 1)")
      ->check(CLI::PositiveNumber)
      ->needs(demo);
  app.add_option("--seed", seed, "seed of the demo data")->needs(demo);
  if (const auto stop = ParseArguments(app, args, out, err)) return *stop;
  // Either kind of option will do, so none is required by itself and the check for at least one
  // stands here.
  if (url.empty() && demoPath.empty()) {
    err << "quelvar-sql: --db URL, --create-demo or --create-empty is required\nRun quelvar-sql --help for "
           "the usage.\n";
    return kExitUsage;
  }
  const bool haveTexts = !texts.empty();

  if (!demoPath.empty()) {
    try {
      // A plain path means an SQLite file: demo.db becomes sqlite:demo.db, while a text that
      // already starts with sqlite: or is a PostgreSQL URL is used as given.
      const bool isUrl = demoPath.rfind("sqlite:", 0) == 0 || IsPostgresUrl(demoPath);
      const std::string target = isUrl ? demoPath : "sqlite:" + demoPath;
      if (empty) {
        CreateEmptyDatabase(target);
        out << "empty database written: " << demoPath << "\n";
      } else {
        CreateDemoDatabaseAt(target, DemoOptionsForScale(scale, seed));
        out << "demo database written: " << demoPath << "\n";
      }
      return 0;
    } catch (const std::exception& e) {
      err << "quelvar-sql: " << e.what() << "\n";
      return 1;
    }
  }
  std::shared_ptr<EngineDataCtl> data;
  try {
    data = OpenDataCtl(url);
    // Standard input is read to its end before the transaction begins, so waiting for lines does
    // not hold one open.
    if (!haveTexts) {
      std::string line;
      while (std::getline(in, line)) {
        const std::string trimmed = vcl::Trim(line);
        // Trimming serves the test for blank lines and -- comments only; the text runs as it was
        // typed.
        if (!trimmed.empty() && trimmed.rfind("--", 0) != 0) texts.push_back(line);
      }
    }
    if (!autocommit) data->BeginTran();
    for (const auto& text : texts) RunText(*data, text, out);
    if (!autocommit) data->CommitTran();
    return 0;
  } catch (const std::exception& e) {
    err << "quelvar-sql: " << e.what() << "\n";
    // The pointer is still null when opening failed. An error from the rollback is swallowed,
    // because the one that caused it is already printed and the status is 1 either way.
    if (data) {
      try {
        data->RollbackTran();
      } catch (const std::exception&) {
      }
    }
    return 1;
  }
}

}  // namespace db

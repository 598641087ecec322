// Command line, data directory and module-information text of the desktop program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>

#include "desktop/CommandLine.h"
#include "desktop/DataDirectory.h"
#include "desktop/DesktopMain.h"
#include "desktop/ModuleInfo.h"
#include "platform/vcl/SysUtils.h"

namespace desktop {
namespace {

using ::testing::HasSubstr;

// The status ParseCommandLine stops with (-1: go on), and what it printed.
struct Parsed {
  Options options;
  // ParseCommandLine gives a status only when the program should stop. The tests meet 0 and 2, so
  // -1 stays free to mean that parsing went through.
  int stop = -1;
  std::string out, err;
};
// Every call starts from fresh Options, so Parse({}) shows the defaults and nothing carries over
// between cases.
Parsed Parse(const std::vector<std::string>& args) {
  Parsed p;
  std::ostringstream out, err;
  p.stop = ParseCommandLine(args, p.options, out, err).value_or(-1);
  p.out = out.str();
  p.err = err.str();
  return p;
}

TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
  // Mixes the spellings in one line: --db, --screenshot and --replay take the next argument as
  // their value, while --user and --demo-scale carry it after the equals sign.
  const Parsed p = Parse({"--db", "sqlite:/tmp/a.db", "--user=001", "--screenshot", "s.png", "--demo-scale=3",
                          "--replay", "r.txt"});
  ASSERT_EQ(p.stop, -1) << p.err;
  EXPECT_EQ(p.options.dbUrl, "sqlite:/tmp/a.db");
  EXPECT_EQ(p.options.user, "001");
  EXPECT_EQ(p.options.screenshot, "s.png");
  EXPECT_EQ(p.options.demoScale, 3);
  EXPECT_EQ(p.options.replay, "r.txt");
  EXPECT_EQ(Parse({}).options.demoScale, 1);
}

TEST(CommandLine, RefusesBadArgumentsWithStatusTwo) {
  // In order: an unknown option, a missing value, an empty value, a scale below 1, a number with a
  // trailing letter (reading only its leading digits would accept it as 2), and an argument that
  // is no option.
  const std::vector<std::vector<std::string>> bad = {
      {"--dbx", "a"}, {"--db"}, {"--user="}, {"--demo-scale", "0"}, {"--demo-scale", "2x"}, {"stray"}};
  for (const auto& args : bad) {
    const Parsed p = Parse(args);
    EXPECT_EQ(p.stop, 2) << args[0];
    EXPECT_THAT(p.err, HasSubstr("quelvar-desktop --help")) << args[0];
  }
}

TEST(CommandLine, HelpAndVersionAnswerAndStop) {
  Parsed p = Parse({"--help"});
  EXPECT_EQ(p.stop, 0);
  EXPECT_THAT(p.out, HasSubstr("--demo-scale"));
  p = Parse({"--version"});
  EXPECT_EQ(p.stop, 0);
  EXPECT_EQ(p.out, "quelvar-desktop " QUELVAR_VERSION "\n");
}

// Unsets a variable for the scope, and puts it back.
class Unset {
 public:
  explicit Unset(const char* name) : name_(name) {
    // The value is copied before unsetenv, which may invalidate the pointer getenv returned. A
    // variable that was not set leaves saved_ empty, and the destructor then leaves it unset; one
    // set to an empty string is put back as such.
    if (const char* value = std::getenv(name)) saved_ = value;
    unsetenv(name);
  }
  ~Unset() {
    if (saved_) setenv(name_, saved_->c_str(), 1);
  }
  // A copy would restore the variable a second time, perhaps after the scope has ended.
  Unset(const Unset&) = delete;
  Unset& operator=(const Unset&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(DesktopMain, WithoutADisplaySaysHowToRun) {
  // QT_QPA_PLATFORM goes too, because a value such as offscreen lets Qt start without any display
  // and the advice would not appear.
  Unset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), platform("QT_QPA_PLATFORM");
  std::string program = "quelvar-desktop";
  // Shaped like main's argv: writable characters and a closing null pointer. The string must
  // outlive the call.
  char* argv[] = {program.data(), nullptr};
  testing::internal::CaptureStderr();
  const int status = DesktopMain(1, argv);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 2);
  EXPECT_NE(said.find("xvfb-run -a /"), std::string::npos) << said;  // the program's full path
  EXPECT_NE(said.find("quelvar-desktop --screenshot shot.png"), std::string::npos) << said;
}

TEST(DataDirectory, PrefersAbsoluteXdgDataHome) {
  EXPECT_EQ(DataDirectory("/x/data", "/home/u"), std::filesystem::path("/x/data/quelvar"));
  EXPECT_EQ(DataDirectory(std::nullopt, "/home/u"), std::filesystem::path("/home/u/.local/share/quelvar"));
  // An empty or relative XDG_DATA_HOME counts as not set, so the path falls back to .local/share
  // under the home directory. With neither value there is nowhere to put the data, and the call
  // throws.
  EXPECT_EQ(DataDirectory("", "/home/u"), std::filesystem::path("/home/u/.local/share/quelvar"));
  EXPECT_EQ(DataDirectory("relative", "/home/u"), std::filesystem::path("/home/u/.local/share/quelvar"));
  EXPECT_THROW(DataDirectory(std::nullopt, std::nullopt), vcl::Exception);
}

TEST(ModuleInfo, GivesTheMenuAndItsEntry) {
  // The first field is a bare key, the next two are a key with its caption in brackets:
  // Logic(业务管理) gives groupKey Logic and groupCaption 业务管理.
  const ModuleInfo info = ParseModuleInfo("MMzCheck,Logic(业务管理),HChkHosp(参合门诊报销审核),2(6),P1");
  EXPECT_EQ(info.moduleKey, "MMzCheck");
  EXPECT_EQ(info.groupKey, "Logic");
  EXPECT_EQ(info.groupCaption, "业务管理");
  EXPECT_EQ(info.functionKey, "HChkHosp");
  EXPECT_EQ(info.functionCaption, "参合门诊报销审核");
  // In order: empty text, a module key alone, a group without a caption, an empty function
  // caption, and an empty group key.
  for (const char* bad :
       {"", "MMzCheck", "MMzCheck,Logic,HChkHosp(x)", "M,Logic(a),HChkHosp()", "M,(a),F(b)"}) {
    EXPECT_THROW(ParseModuleInfo(bad), vcl::Exception) << bad;
  }
}

}  // namespace
}  // namespace desktop

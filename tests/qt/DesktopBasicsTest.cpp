// Command line, data directory and module-information text of the desktop program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "desktop/CommandLine.h"
#include "desktop/DataDirectory.h"
#include "desktop/DesktopMain.h"
#include "desktop/ModuleInfo.h"
#include "platform/vcl/SysUtils.h"

namespace desktop {
namespace {

TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
  const Options options = ParseCommandLine({"--db", "sqlite:/tmp/a.db", "--user=001", "--screenshot", "s.png",
                                            "--demo-scale=3", "--replay", "r.txt"});
  EXPECT_EQ(options.dbUrl, "sqlite:/tmp/a.db");
  EXPECT_EQ(options.user, "001");
  EXPECT_EQ(options.screenshot, "s.png");
  EXPECT_EQ(options.demoScale, 3);
  EXPECT_EQ(options.replay, "r.txt");
  EXPECT_FALSE(options.help);
  EXPECT_EQ(ParseCommandLine({}).demoScale, 1);
}

TEST(CommandLine, RefusesBadArguments) {
  const std::vector<std::vector<std::string>> bad = {
      {"--dbx", "a"}, {"--db"}, {"--user="}, {"--demo-scale", "0"}, {"--demo-scale", "2x"}, {"stray"}};
  for (const auto& args : bad) {
    EXPECT_THROW(ParseCommandLine(args), vcl::Exception) << args[0];
  }
}

// Unsets a variable for the scope, and puts it back.
class Unset {
 public:
  explicit Unset(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
    unsetenv(name);
  }
  ~Unset() {
    if (saved_) setenv(name_, saved_->c_str(), 1);
  }
  Unset(const Unset&) = delete;
  Unset& operator=(const Unset&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(DesktopMain, WithoutADisplaySaysHowToRun) {
  Unset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), platform("QT_QPA_PLATFORM");
  std::string program = "quelvar-desktop";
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
  EXPECT_EQ(DataDirectory("", "/home/u"), std::filesystem::path("/home/u/.local/share/quelvar"));
  EXPECT_EQ(DataDirectory("relative", "/home/u"), std::filesystem::path("/home/u/.local/share/quelvar"));
  EXPECT_THROW(DataDirectory(std::nullopt, std::nullopt), vcl::Exception);
}

TEST(ModuleInfo, GivesTheMenuAndItsEntry) {
  const ModuleInfo info = ParseModuleInfo("MMzCheck,Logic(业务管理),HChkHosp(参合门诊报销审核),2(6),P1");
  EXPECT_EQ(info.moduleKey, "MMzCheck");
  EXPECT_EQ(info.groupKey, "Logic");
  EXPECT_EQ(info.groupCaption, "业务管理");
  EXPECT_EQ(info.functionKey, "HChkHosp");
  EXPECT_EQ(info.functionCaption, "参合门诊报销审核");
  for (const char* bad :
       {"", "MMzCheck", "MMzCheck,Logic,HChkHosp(x)", "M,Logic(a),HChkHosp()", "M,(a),F(b)"}) {
    EXPECT_THROW(ParseModuleInfo(bad), vcl::Exception) << bad;
  }
}

}  // namespace
}  // namespace desktop

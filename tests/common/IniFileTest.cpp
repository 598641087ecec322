#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "common/Common.h"

namespace {

namespace fs = std::filesystem;

fs::path ExecutableDirectory() { return fs::read_symlink("/proc/self/exe").parent_path(); }

/// A uniquely named ini file beside the test program, removed afterwards (test programs share bin/).
class IniBesideProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    name_ = "IniTest-" + std::to_string(random()) + "-" + std::to_string(random()) + ".ini";
    path_ = ExecutableDirectory() / name_;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove(path_, ignored);
    fs::current_path(start_, ignored);
  }
  void WriteFile(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }
  std::string FileText() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path start_ = fs::current_path();
  std::string name_;
  fs::path path_;
};

TEST_F(IniBesideProgram, ReadsBesideTheExecutableWhateverTheCurrentDirectory) {
  WriteFile("[Other]\nconnStyle=7\n[System]\nconnStyle=1\n");
  fs::current_path(fs::temp_directory_path());
  std::ofstream(fs::temp_directory_path() / name_) << "[System]\nconnStyle=9\n";  // a decoy here

  EXPECT_EQ(TCtrlFunc::ReadIniStr(name_, "System", "connStyle"), "1");

  fs::remove(fs::temp_directory_path() / name_);
}

TEST_F(IniBesideProgram, MissingFileSectionOrKeyGiveEmptyTextAndCreateNothing) {
  EXPECT_EQ(TCtrlFunc::ReadIniStr(name_, "System", "connStyle"), "");
  EXPECT_FALSE(fs::exists(path_));

  WriteFile("[System]\nuser=1\n");
  EXPECT_EQ(TCtrlFunc::ReadIniStr(name_, "System", "connStyle"), "");
  EXPECT_EQ(TCtrlFunc::ReadIniStr(name_, "Database", "user"), "");
}

TEST_F(IniBesideProgram, WriteCreatesTheFileBesideTheExecutableThenUpdatesInPlace) {
  fs::current_path(fs::temp_directory_path());
  TCtrlFunc::WriteIniStr(name_, "System", "connStyle", "1");
  ASSERT_TRUE(fs::exists(path_));
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / name_));
  EXPECT_EQ(TCtrlFunc::ReadIniStr(name_, "System", "connStyle"), "1");

  TCtrlFunc::WriteIniStr(name_, "System", "server", "县医保中心");
  TCtrlFunc::WriteIniStr(name_, "System", "connStyle", "2");
  EXPECT_EQ(FileText(), "[System]\nconnStyle=2\nserver=县医保中心\n");
}

}  // namespace

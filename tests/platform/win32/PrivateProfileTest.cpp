/*
 * Reads and writes INI files on disk and checks both the values returned and the exact bytes left
 * behind. Each profile test gets its own file name, writes a starting content, calls the read or
 * write function and then compares. A missing key, section or file reads as an empty optional,
 * while a write that cannot be done raises and must leave the file as it was. The last test checks
 * that paths beside the program do not depend on the current directory.
 */
#include "platform/win32/PrivateProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/vcl/SysUtils.h"
#include "platform/win32/ProgramPath.h"

namespace {

namespace fs = std::filesystem;

// SetUp only chooses a name and creates no file, so a test that needs content calls WriteFile
// first.
class ProfileFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two random numbers in the name keep tests that run at the same time from sharing a file.
    std::random_device random;
    path_ = fs::temp_directory_path() /
            ("profile-" + std::to_string(random()) + std::to_string(random()) + ".ini");
    name_ = path_.string();
  }
  void TearDown() override {
    // With an error code the removal does not throw when a test never made the file.
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  // Binary mode keeps "\r\n" as written. The temporary stream closes at the end of the statement,
  // so the content is on disk before the next call reads it.
  void WriteFile(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }
  std::string FileText() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::optional<std::string> Read(const char* section, const char* key) const {
    return win32::ReadProfileString(name_, section, key);
  }

  fs::path path_;
  std::string name_;
};

TEST_F(ProfileFile, NamesMatchInAnyCaseAndTheFirstSectionAndKeyWin) {
  // The byte order mark must not spoil the first line. Blanks around section names, keys and
  // values are dropped, while quotes are removed and protect the blanks inside them.
  WriteFile(
      "\xEF\xBB\xBF; settings of the office\r\n"
      "top=outside any section\r\n"
      "[ system ]\r\n"
      "  CONNSTYLE =  1  \r\n"
      "connstyle=2\r\n"
      "title=\"  quoted  \"\r\n"
      "area=城关镇\r\n"
      "noequals\r\n"
      "[System]\r\n"
      "connStyle=3\r\n"
      "late=x\r\n");
  EXPECT_EQ(Read("System", "connStyle"), "1");
  EXPECT_EQ(Read("SYSTEM", "title"), "  quoted  ");
  EXPECT_EQ(Read("System", "area"), "城关镇");
  EXPECT_EQ(Read("System", "late"), std::nullopt);  // only the first [System] is read
  EXPECT_EQ(Read("System", "noequals"), std::nullopt);
  EXPECT_EQ(Read("System", "top"), std::nullopt);
  EXPECT_EQ(Read("Missing", "connStyle"), std::nullopt);
}

TEST_F(ProfileFile, WritingKeepsEveryOtherLineAndTheFilesLineEnds) {
  WriteFile("; keep me\r\n[System]\r\nconnStyle=1\r\nuser=a\r\n\r\n[Db]\r\nname=x\r\n");

  // The key is found in any case, but the line takes the spelling of the call: "connStyle=1"
  // becomes "CONNSTYLE=2".
  win32::WriteProfileString(name_, "system", "CONNSTYLE", "2");  // replaces the line
  // The new line goes before the blank line that separates the sections, not after it.
  win32::WriteProfileString(name_, "System", "server", "s1");    // after the section's last key
  win32::WriteProfileString(name_, "Print", "copies", "3");      // a new section at the end

  EXPECT_EQ(FileText(),
            "; keep me\r\n[System]\r\nCONNSTYLE=2\r\nuser=a\r\nserver=s1\r\n\r\n[Db]\r\nname=x\r\n"
            "\r\n[Print]\r\ncopies=3\r\n");
  EXPECT_EQ(Read("System", "connStyle"), "2");
}

// Written as it stands, the value would end its own line and open a second section with a key of
// its own. A lone CR in a section name is refused too.
TEST_F(ProfileFile, LineBreaksThatWouldAddKeysAreRefusedAndTheFileStaysAsItWas) {
  WriteFile("[System]\nconnStyle=1\n");
  EXPECT_THROW(win32::WriteProfileString(name_, "System", "connStyle", "1\n[Admin]\npassword=x"),
               vcl::Exception);
  EXPECT_THROW(win32::WriteProfileString(name_, "System\r", "k", "v"), vcl::Exception);
  EXPECT_EQ(FileText(), "[System]\nconnStyle=1\n");
}

TEST_F(ProfileFile, AnUnwritableFolderIsReportedNotIgnored) {
  // The fixture's file does not exist, so neither do the folders named below it.
  const std::string inMissingFolder = (path_ / "no-such-folder" / "x.ini").string();
  EXPECT_THROW(win32::WriteProfileString(inMissingFolder, "System", "connStyle", "1"), vcl::Exception);
  EXPECT_EQ(win32::ReadProfileString(inMissingFolder, "System", "connStyle"), std::nullopt);
}

TEST(ProgramPath, IsTheExecutablesFolderWhateverTheCurrentDirectory) {
  const fs::path start = fs::current_path();
  fs::current_path(fs::temp_directory_path());
  const std::string directory = win32::ProgramDirectory();
  // The current directory belongs to the whole process, so it is restored before the checks and
  // later tests start from the usual place.
  fs::current_path(start);
  EXPECT_EQ(fs::path(directory), fs::read_symlink("/proc/self/exe").parent_path());
  EXPECT_EQ(win32::PathBesideProgram("Setup.ini"), directory + "/Setup.ini");
}

}  // namespace

/*
 * Checks a registry kept in files of the user's home. Ordinary keys go to one store file, while
 * keys below the ODBC branch become sections of the user's ODBC file. Every test runs inside its
 * own sandbox, whose environment variables point both places at a temporary folder, then writes
 * values and reads the names back. An empty optional means that the key does not exist; an empty
 * list means that it exists without values. Tests that write check the file mode where secrets
 * could be stored.
 */
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/support/Sandbox.h"
#include "platform/vcl/SysUtils.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using win32::HKEY_CURRENT_USER;
using win32::HKEY_LOCAL_MACHINE;
using win32::RegistryValueNames;
using win32::WriteRegistryStrings;

// GoogleTest builds a new fixture for each test, and the sandbox is a member, so the variables are
// redirected before the test body makes its first registry call.
class UserRegistry : public ::testing::Test {
 protected:
  fs::path StoreFile() const { return sandbox_.Root() / "home" / ".config" / "quelvar" / "registry"; }
  // Gives 0 when the file cannot be examined, so a missing file fails the comparison with 0600.
  static unsigned Mode(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 0777u) : 0u;
  }
  testing_support::Sandbox sandbox_;
};

// Writing "left" updates the existing "Left", which keeps its place and first spelling, and
// "Width" is added at the end.
TEST_F(UserRegistry, ValuesComeBackInTheOrderFirstWrittenUnderAnySpellingOfTheKey) {
  WriteRegistryStrings(HKEY_CURRENT_USER, "Software\\Quelvar\\Window", {{"Top", "1"}, {"Left", "2"}});
  WriteRegistryStrings(HKEY_CURRENT_USER, "SOFTWARE\\quelvar\\window", {{"left", "3"}, {"Width", "4"}});

  EXPECT_EQ(RegistryValueNames(HKEY_CURRENT_USER, "software\\QUELVAR\\Window"),
            (Names{"Top", "Left", "Width"}));
  // A parent exists without values of its own, a root always; another root is another tree.
  EXPECT_EQ(RegistryValueNames(HKEY_CURRENT_USER, "Software\\Quelvar"), Names{});
  EXPECT_EQ(RegistryValueNames(HKEY_CURRENT_USER, ""), Names{});
  EXPECT_EQ(RegistryValueNames(HKEY_LOCAL_MACHINE, "Software\\Quelvar\\Window"), std::nullopt);
  // "Win" is only the beginning of "Window"; a key must match by whole path parts.
  EXPECT_EQ(RegistryValueNames(HKEY_CURRENT_USER, "Software\\Quelvar\\Win"), std::nullopt);
  EXPECT_EQ(Mode(StoreFile()), 0600u);
}

// The second value shows that reading picks up at the right place after data that holds a line
// break.
TEST_F(UserRegistry, NamesAndDataWithQuotesBackslashesAndLineBreaksSurviveTheFile) {
  const std::string odd = "say \"hi\" \\ a=b";
  WriteRegistryStrings(HKEY_CURRENT_USER, "Software\\Odd",
                       {{odd, "line one\nline \"two\"\\"}, {"After", "x"}});
  EXPECT_EQ(RegistryValueNames(HKEY_CURRENT_USER, "Software\\Odd"), (Names{odd, "After"}));
}

// Asking for a key must not create the store file as a side effect.
TEST_F(UserRegistry, MissingKeyCreatesNothing) {
  EXPECT_EQ(RegistryValueNames(HKEY_CURRENT_USER, "Software\\Nothing"), std::nullopt);
  EXPECT_FALSE(fs::exists(StoreFile()));
}

TEST_F(UserRegistry, DataSourceKeysLiveInTheUsersOdbcFileOwnerOnly) {
  WriteRegistryStrings(HKEY_CURRENT_USER, "Software\\ODBC\\ODBC.INI\\Audit",
                       {{"Driver", "x"}, {"PWD", "secret"}});

  const std::string odbc = testing_support::Sandbox::FileText(sandbox_.UserOdbcIni());
  EXPECT_NE(odbc.find("[Audit]"), std::string::npos) << odbc;
  EXPECT_NE(odbc.find("secret"), std::string::npos) << odbc;
  EXPECT_EQ(Mode(sandbox_.UserOdbcIni()), 0600u);
  EXPECT_FALSE(fs::exists(StoreFile()));  // the password went nowhere else
  EXPECT_EQ(RegistryValueNames(HKEY_CURRENT_USER, "software\\odbc\\odbc.ini\\Audit"),
            (Names{"Driver", "PWD"}));
  EXPECT_EQ(RegistryValueNames(HKEY_CURRENT_USER, "Software\\ODBC\\ODBC.INI\\Other"), std::nullopt);
  // The branch above the data sources counts as an existing key without values.
  EXPECT_EQ(RegistryValueNames(HKEY_CURRENT_USER, "Software\\ODBC\\ODBC.INI"), Names{});
}

TEST_F(UserRegistry, AnExistingOdbcFileOpenToOthersIsClosedBeforeAWrite) {
  { std::ofstream(sandbox_.UserOdbcIni()) << "[Old]\nDriver=y\n"; }
  // Sets mode 0644, readable by everyone, which the write has to narrow to the owner.
  fs::permissions(sandbox_.UserOdbcIni(), fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::others_read);

  WriteRegistryStrings(HKEY_CURRENT_USER, "Software\\ODBC\\ODBC.INI\\Audit", {{"PWD", "secret"}});

  EXPECT_EQ(Mode(sandbox_.UserOdbcIni()), 0600u);
  // The section that was there before must survive the write.
  EXPECT_EQ(RegistryValueNames(HKEY_CURRENT_USER, "Software\\ODBC\\ODBC.INI\\Old"), Names{"Driver"});
}

TEST_F(UserRegistry, DataSourceTextsTheFileCannotHoldAreRefusedWithoutShowingTheData) {
  const std::string key = "Software\\ODBC\\ODBC.INI\\Audit";
  struct Case {
    std::string path;
    win32::RegistryValue value;
  };
  // The cases are a line break in the data, an equals sign in a name, an empty name and brackets
  // in a section name. Each would change how the INI file is read back.
  for (const Case& c : {Case{key, {"PWD", "sec\nret"}}, Case{key, {"A=B", "x"}}, Case{key, {"", "x"}},
                        Case{"Software\\ODBC\\ODBC.INI\\Bad[Name]", {"Driver", "x"}}}) {
    try {
      WriteRegistryStrings(HKEY_CURRENT_USER, c.path, {c.value});
      ADD_FAILURE() << "accepted " << c.path << " " << c.value.name;
    } catch (const vcl::Exception& e) {
      // "ret" is the end of the refused data, so finding it would mean that the error message
      // leaks the value. An error text for any of the cases must therefore avoid these letters.
      EXPECT_EQ(std::string(e.what()).find("ret"), std::string::npos) << e.what();
    }
  }
  // No refused write may leave a partial section behind.
  EXPECT_EQ(RegistryValueNames(HKEY_CURRENT_USER, key), std::nullopt);
}

}  // namespace

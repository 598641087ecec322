#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "common/Common.h"
#include "platform/support/Sandbox.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/Registry.h"

namespace {

using Names = std::vector<std::string>;
using Section = std::map<std::string, std::string>;

constexpr const char* kDriver = "/nonexistent/libquelvar-test-driver.so";

/// A user whose ODBC files live in a temporary folder; reads the data source file as its sections.
class UserOdbc : public ::testing::Test {
 protected:
  std::map<std::string, Section> Sections() const {
    std::map<std::string, Section> sections;
    std::istringstream in(testing_support::Sandbox::FileText(sandbox_.UserOdbcIni()));
    std::string line, current;
    while (std::getline(in, line)) {
      if (line.size() > 2 && line.front() == '[') {
        current = line.substr(1, line.size() - 2);
        sections[current];
      } else if (const auto equals = line.find('='); equals != std::string::npos) {
        sections[current][vcl::Trim(line.substr(0, equals))] = vcl::Trim(line.substr(equals + 1));
      }
    }
    return sections;
  }

  /// Standard output and error of a command of the ODBC tools, run with this user's files.
  static std::string Run(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
      ::pclose(pipe);
    }
    return output;
  }

  static Names Keys(const char* dataSource) {
    return TCtrlFunc::GetRegKeyValue(win32::HKEY_CURRENT_USER,
                                     std::string("Software\\ODBC\\ODBC.INI\\") + dataSource)
        .value_or(Names{"(no key)"});
  }

  testing_support::Sandbox sandbox_;
};

TEST_F(UserOdbc, WritesTheTrimmedEntriesInOrderAndNoCommLinksWithoutAHost) {
  TCtrlFunc::WriteODBC("ignored", "  Audit  ", " dba ", " pass word ", " /data/audit.db ", "",
                       std::string(" ") + kDriver + " ");

  EXPECT_EQ(Keys("Audit"), (Names{"AutoStop", "DatabaseFile", "Compress", "Debug", "DisableMultiRowFetch",
                                  "Driver", "EngineName", "Integrated", "PWD", "UID"}));
  const auto sections = Sections();
  ASSERT_TRUE(sections.count("Audit")) << testing_support::Sandbox::FileText(sandbox_.UserOdbcIni());
  const Section& audit = sections.at("Audit");
  EXPECT_EQ(audit.at("EngineName"), "Audit");
  EXPECT_EQ(audit.at("UID"), "dba");
  EXPECT_EQ(audit.at("PWD"), "pass word");
  EXPECT_EQ(audit.at("DatabaseFile"), "/data/audit.db");
  EXPECT_EQ(audit.at("Driver"), kDriver);
  EXPECT_EQ(audit.at("AutoStop"), "YES");
  EXPECT_EQ(sections.at("ODBC Data Sources"), (Section{{"Audit", "Adaptive Server Anywhere 8.0"}}));
  EXPECT_EQ(Keys("ODBC Data Sources"), Names{"Audit"});
}

TEST_F(UserOdbc, HostGoesIntoCommLinksUntrimmedAfterAutoStop) {
  TCtrlFunc::WriteODBC("", "Audit", "dba", "sql", "a.db", "server 1", kDriver);

  const Names keys = Keys("Audit");
  ASSERT_GE(keys.size(), 2u);
  EXPECT_EQ(keys[1], "CommLinks");
  EXPECT_EQ(Sections().at("Audit").at("CommLinks"), "SharedMemory,TCPIP{host=server 1}");
}

TEST_F(UserOdbc, TheOdbcToolsSeeTheDataSourceAndThePasswordStaysWithItsOwner) {
  TCtrlFunc::WriteODBC("", " Audit ", "dba", "secret", "a.db", "", kDriver);

  EXPECT_EQ(Run("odbcinst -q -s"), "[Audit]\n");
  // isql finds the data source and goes on to load its driver.
  const std::string isql = Run("isql -v Audit dba secret </dev/null");
  EXPECT_NE(isql.find(kDriver), std::string::npos) << isql;
  EXPECT_EQ(isql.find("Data source name not found"), std::string::npos) << isql;

  struct stat info {};
  ASSERT_EQ(::stat(sandbox_.UserOdbcIni().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777u, 0600u);
}

TEST_F(UserOdbc, BlankNameIsRefusedAndWritesNothing) {
  EXPECT_THROW(TCtrlFunc::WriteODBC("", "   ", "dba", "sql", "a.db", "", kDriver), vcl::Exception);
  EXPECT_FALSE(std::filesystem::exists(sandbox_.UserOdbcIni()));
  EXPECT_EQ(TCtrlFunc::GetRegKeyValue(win32::HKEY_CURRENT_USER, "Software\\ODBC\\ODBC.INI"), Names{});
}

}  // namespace

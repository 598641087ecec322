#pragma once
// A throwaway user for tests of system calls: a temporary folder that stands in for the home and
// configuration folders, the ODBC files and the front of PATH, with every variable put back (and
// the folder removed) at the end. The real user's files are never touched.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testing_support {

class Sandbox {
 public:
  Sandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quelvar-user-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    root_ = pattern;
    std::filesystem::create_directories(root_ / "home" / ".config");
    std::filesystem::create_directories(root_ / "odbc");
    std::filesystem::create_directories(root_ / "bin");
    Set("HOME", (root_ / "home").string());
    Set("XDG_CONFIG_HOME", (root_ / "home" / ".config").string());
    Set("ODBCINI", (root_ / "odbc" / "odbc.ini").string());
    Set("ODBCSYSINI", (root_ / "odbc").string());
    const char* path = getenv("PATH");
    Set("PATH", (root_ / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
  }
  ~Sandbox() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  /// The folder first on PATH: a script placed here stands in for a system program.
  std::filesystem::path Bin() const { return root_ / "bin"; }
  std::filesystem::path UserOdbcIni() const { return root_ / "odbc" / "odbc.ini"; }

  void Set(const std::string& name, const std::string& value) {
    if (!saved_.count(name)) {
      const char* old = getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv(name.c_str(), value.c_str(), 1);
  }

  static std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace testing_support

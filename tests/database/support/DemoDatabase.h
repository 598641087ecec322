#pragma once
// Fresh demo databases for tests: the demo is generated once per test program and copied for each
// test into its own temporary folder, which is removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "database/DataCtlImpl.h"
#include "database/demo/DemoData.h"

namespace dbtest {

/// A temporary folder of its own, removed with everything in it at destruction.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quelvar-db-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

/// The path of a copy of the default demo database (generated once per process) inside dir.
inline std::string FreshDemoCopy(const TempDir& dir, const std::string& name = "demo.db") {
  static TempDir templateDir;
  static const std::string templatePath = [] {
    const std::string path = templateDir.File("template.db");
    db::CreateDemoDatabase(path);
    return path;
  }();
  const std::string copy = dir.File(name);
  std::filesystem::copy_file(templatePath, copy);
  return copy;
}

/// A DataCtl on a fresh copy of the demo database.
struct DemoDataCtl {
  TempDir dir;
  std::string path = FreshDemoCopy(dir);
  std::shared_ptr<db::EngineDataCtl> data = db::OpenDataCtl("sqlite:" + path);
};

}  // namespace dbtest

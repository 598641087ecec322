// Loading the module library: the real one beside the executable, and the ways a library can be wrong.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fstream>

#include "desktop/ModuleHost.h"
#include "platform/vcl/SysUtils.h"

namespace desktop {
namespace {

std::filesystem::path BesideTests() { return QCoreApplication::applicationDirPath().toStdString(); }

std::string LoadError(const std::filesystem::path& file) {
  try {
    ModuleHost host(file);
  } catch (const vcl::Exception& error) {
    return error.what();
  }
  return "loaded";
}

TEST(ModuleHost, ReadsTheMenuEntryOfTheRealModule) {
  ModuleHost host(ModuleLibraryBeside(BesideTests()));
  const ModuleInfo info = host.Info();
  EXPECT_EQ(info.groupCaption, "业务管理");
  EXPECT_EQ(info.functionCaption, "参合门诊报销审核");
  EXPECT_FALSE(host.HasWindow());
}

TEST(ModuleHost, ExplainsAMissingOrBrokenLibrary) {
  QTemporaryDir temp;
  const std::filesystem::path dir = temp.path().toStdString();
  EXPECT_NE(LoadError(dir / "libQuelvar.so").find("not found"), std::string::npos);
  std::ofstream(dir / "libQuelvar.so") << "not a library";
  EXPECT_NE(LoadError(dir / "libQuelvar.so").find("cannot load"), std::string::npos);
  // A real library that is not a module.
  EXPECT_NE(LoadError(BesideTests() / SharedLibrary::FileName("quelvar_host")).find("does not export GetModuleInfo"),
            std::string::npos);
}

}  // namespace
}  // namespace desktop

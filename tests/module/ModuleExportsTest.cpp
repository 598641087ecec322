// The module as the host sees it: loaded with dlopen, called only through its four exports.
#include "module/ModuleExports.h"

#include <dlfcn.h>
#include <iconv.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/support/RecordingHost.h"
#include "platform/vcl/Forms.h"

namespace {

namespace fs = std::filesystem;

fs::path ModulePath() { return fs::read_symlink("/proc/self/exe").parent_path() / "libQuelvar.so"; }

std::string Gbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = utf8;
  std::string out(in.size() * 2, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

/// The loaded module and its four exports, resolved by name.
struct Module {
  void* handle = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
  template <class Fn>
  Fn Export(const char* name) const {
    return reinterpret_cast<Fn>(dlsym(handle, name));
  }
  module::GetModuleInfoFn getModuleInfo = Export<module::GetModuleInfoFn>("GetModuleInfo");
  module::RefreshModuleFn refreshModule = Export<module::RefreshModuleFn>("RefreshModule");
  module::FreeModuleFn freeModule = Export<module::FreeModuleFn>("FreeModule");
  module::CreateModuleFn createModule = Export<module::CreateModuleFn>("CreateModule");
};

const Module& TheModule() {
  static const Module loaded;  // never unloaded: the application object may still own its windows
  return loaded;
}

class ModuleExports : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(m.handle, nullptr) << dlerror();
    ASSERT_TRUE(m.getModuleInfo && m.refreshModule && m.freeModule && m.createModule);
  }
  const Module& m = TheModule();
};

TEST_F(ModuleExports, ModuleInfoIsExactlyTheGbkTextAndOneNulWhateverTheFirstArgument) {
  const std::string expected = Gbk("MMzCheck,Logic(业务管理),HChkHosp(参合门诊报销审核),2(6),P1");
  ASSERT_EQ(expected.size(), 59u);
  for (std::intptr_t first : {std::intptr_t{0}, std::intptr_t{-1}, std::intptr_t{0x1234}}) {
    std::array<char, 80> buffer;
    buffer.fill('\x7f');
    char* cell = buffer.data();
    EXPECT_EQ(m.getModuleInfo(first, &cell), 0);
    EXPECT_EQ(std::string(buffer.data(), 59), expected);
    EXPECT_EQ(buffer[59], '\0');
    EXPECT_EQ(buffer[60], '\x7f') << "wrote past the text and its NUL";
    EXPECT_EQ(cell, buffer.data());
  }
}

TEST_F(ModuleExports, BadCellsGiveAFailureStatusInsteadOfACrash) {
  char* noBuffer = nullptr;
  EXPECT_NE(m.getModuleInfo(0, &noBuffer), 0);
  EXPECT_NE(m.getModuleInfo(0, nullptr), 0);
  std::int32_t result = 7;
  EXPECT_NE(m.createModule(nullptr, 0, 0, 0, 0, 0, &result), 0);
  vcl::TForm* window = nullptr;
  EXPECT_NE(m.createModule(&window, 0, 0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(result, 7);
}

// An error that leaves the creation step (here the application's error report itself fails) comes
// back as a status; the half-made window is freed and the host's cells stay as they were.
TEST_F(ModuleExports, AnErrorLeavingCreateModuleIsAFailureStatusAndLeavesNoWindow) {
  hosttest::RecordingHost host;
  host.funcs->FailWhen("CustomParam", "AreaCode", "host down");
  vcl::TApplication* application = vcl::Application();
  application->OnException = [](vcl::TObject*, const std::exception& error) {
    throw std::runtime_error(std::string("reported: ") + error.what());
  };
  const int ownedBefore = application->ComponentCount();
  vcl::TForm* window = nullptr;
  std::int32_t result = -5;
  EXPECT_NE(m.createModule(&window, 0, 0, 0, 0, 0, &result), 0);
  application->OnException = nullptr;
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(application->ComponentCount(), ownedBefore);
}

// The whole life of the module in one process-ordered story, so that "before any CreateModule"
// holds whatever order the other tests run in (they never create a window).
TEST_F(ModuleExports, CreateRefreshAndFreeTheWorkbenchWindow) {
  hosttest::RecordingHost host;
  host.Param("AreaCode", "410101");
  vcl::TApplication* application = vcl::Application();

  // FreeModule before any CreateModule: a failure, and nothing is touched, not even a bogus cell.
  vcl::TForm* bogus = reinterpret_cast<vcl::TForm*>(std::intptr_t{0x10});
  EXPECT_NE(m.freeModule(&bogus), 0);
  EXPECT_EQ(bogus, reinterpret_cast<vcl::TForm*>(std::intptr_t{0x10}));
  EXPECT_EQ(m.refreshModule(0, 0), 0);

  const int ownedBefore = application->ComponentCount();
  vcl::TForm* window = nullptr;
  std::int32_t result = -5;
  EXPECT_EQ(m.createModule(&window, 11, 22, 33, 44, 55, &result), 0);
  EXPECT_EQ(result, 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Caption(), "门诊统筹审核(个人)");
  EXPECT_EQ(window->Owner(), application);
  EXPECT_EQ(application->ComponentCount(), ownedBefore + 1);
  EXPECT_FALSE(window->Visible());
  EXPECT_TRUE(window->Created()) << "the creation step runs inside CreateModule";

  EXPECT_EQ(m.refreshModule(1, 2), 0);
  EXPECT_EQ(window->Caption(), "门诊统筹审核(个人)");

  // A second window moves the module's reference; the first stays with the application.
  vcl::TForm* second = nullptr;
  EXPECT_EQ(m.createModule(&second, 0, 0, 0, 0, 0, &result), 0);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, window);
  EXPECT_EQ(application->ComponentCount(), ownedBefore + 2);

  vcl::TForm* cell = second;
  EXPECT_EQ(m.freeModule(&cell), 0);
  EXPECT_EQ(cell, second) << "the host's cell is left as it was";
  EXPECT_EQ(application->ComponentCount(), ownedBefore + 1);
  EXPECT_EQ(application->Components(application->ComponentCount() - 1), window);

  // Repeated: the window is gone, so the dangling cell is refused, not destroyed twice.
  EXPECT_NE(m.freeModule(&cell), 0);
  EXPECT_EQ(application->ComponentCount(), ownedBefore + 1);

  // The earlier window can be freed as well; the module never frees what it did not make.
  vcl::TForm foreign(nullptr);
  vcl::TForm* foreignCell = &foreign;
  EXPECT_NE(m.freeModule(&foreignCell), 0);
  vcl::TForm* nothing = nullptr;
  EXPECT_NE(m.freeModule(&nothing), 0);
  EXPECT_NE(m.freeModule(nullptr), 0);
  vcl::TForm* firstCell = window;
  EXPECT_EQ(m.freeModule(&firstCell), 0);
  EXPECT_EQ(application->ComponentCount(), ownedBefore);

  // Create, free, create, then free with the first cell: the stale pointer is refused (unless the
  // allocator gave the new window the old address, which is then the live window).
  vcl::TForm* first = nullptr;
  ASSERT_EQ(m.createModule(&first, 0, 0, 0, 0, 0, &result), 0);
  vcl::TForm* staleCell = first;
  ASSERT_EQ(m.freeModule(&first), 0);
  vcl::TForm* again = nullptr;
  ASSERT_EQ(m.createModule(&again, 0, 0, 0, 0, 0, &result), 0);
  if (again != staleCell) {
    EXPECT_NE(m.freeModule(&staleCell), 0);
    EXPECT_EQ(application->ComponentCount(), ownedBefore + 1);
  }
  // A window the host destroyed itself is no longer the module's to free.
  vcl::TForm* hostFreed = again;
  delete again;
  EXPECT_NE(m.freeModule(&hostFreed), 0);
  EXPECT_EQ(application->ComponentCount(), ownedBefore);
}

TEST(ModuleLibrary, ExportsExactlyTheFourFunctions) {
  const std::string command = "nm -D --defined-only " + ModulePath().string();
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::vector<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get())) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    names.push_back(text.substr(text.rfind(' ') + 1));
  }
  EXPECT_THAT(
      names, ::testing::UnorderedElementsAre("CreateModule", "FreeModule", "GetModuleInfo", "RefreshModule"));
}

}  // namespace

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/Common.h"
#include "platform/support/Sandbox.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

/// Copies of a long-sleeping program under names of the test's own choosing, and the processes the
/// test starts from them; whatever is still running at the end is ended and reaped.
class OwnProcesses : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const pid_t pid : running_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  /// A copy of `sleep` at folder/name (unique to this test run through the sandbox's folder name).
  fs::path Program(const std::string& folder, const std::string& name) {
    const fs::path dir = sandbox_.Root() / folder;
    fs::create_directories(dir);
    const fs::path program = dir / name;
    fs::copy_file(SleepProgram(), program);
    return program;
  }

  pid_t Start(const fs::path& program) {
    std::string path = program.string();
    std::string seconds = "600";
    char* argv[] = {path.data(), seconds.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns after the exec, so the process already runs the copy.
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) ADD_FAILURE() << path;
    running_.push_back(pid);
    return pid;
  }

  /// True when the process ended through SIGKILL (and reaps it); waits a few seconds at most.
  bool WasKilled(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 500; ++i) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        std::erase(running_, pid);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  static bool StillRunning(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

  /// A short unique name in capitals: the sandbox folder's random suffix.
  std::string UniqueName(const std::string& prefix) const {
    std::string suffix = sandbox_.Root().filename().string().substr(std::string("quelvar-user-").size());
    std::string name = prefix + suffix;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  }

  static fs::path SleepProgram() {
    for (const char* candidate : {"/usr/bin/sleep", "/bin/sleep"}) {
      if (fs::exists(candidate)) return candidate;
    }
    throw std::runtime_error("no sleep program");
  }

  static std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  testing_support::Sandbox sandbox_;
  std::vector<pid_t> running_;
};

TEST_F(OwnProcesses, NameInSmallLettersEndsEveryProcessOfTheCapitalisedProgram) {
  const std::string name = UniqueName("QLVKILL");
  const fs::path program = Program("a", name);
  const pid_t first = Start(program);
  const pid_t second = Start(program);
  const pid_t bystander = Start(Program("a", UniqueName("QLVKEEP")));

  EXPECT_NE(TCtrlFunc::KillTask(Lower(name)), 0);

  EXPECT_TRUE(WasKilled(first));
  EXPECT_TRUE(WasKilled(second));
  EXPECT_TRUE(StillRunning(bystander));
}

TEST_F(OwnProcesses, FullPathEndsOnlyTheProcessStartedFromThatPath) {
  const std::string name = UniqueName("QLVPATH");
  const fs::path here = Program("here", name);
  const pid_t fromHere = Start(here);
  const pid_t fromThere = Start(Program("there", name));

  EXPECT_NE(TCtrlFunc::KillTask(Lower(here.string())), 0);

  EXPECT_TRUE(WasKilled(fromHere));
  EXPECT_TRUE(StillRunning(fromThere));
  // The bare file name still reaches the other one.
  EXPECT_NE(TCtrlFunc::KillTask(name), 0);
  EXPECT_TRUE(WasKilled(fromThere));
}

TEST_F(OwnProcesses, NoMatchEndsNothingAndGivesZero) {
  const std::string name = UniqueName("QLVNONE");
  const pid_t process = Start(Program("a", name));

  EXPECT_EQ(TCtrlFunc::KillTask(name + "X"), 0);
  EXPECT_EQ(TCtrlFunc::KillTask(name.substr(1)), 0);  // a part of the name is no match
  EXPECT_EQ(TCtrlFunc::KillTask(""), 0);
  EXPECT_TRUE(StillRunning(process));
}

}  // namespace

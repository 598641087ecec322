#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "common/Common.h"
#include "platform/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

/// xdg-open replaced by a script that records its arguments, one per line, in a file.
class RecordedOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = sandbox_.Root() / "opened";
    const fs::path script = sandbox_.Bin() / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "printf '%s\\n' \"$#\" \"$@\" > '" << record_.string() << ".part'\n"
                          << "mv '" << record_.string() << ".part' '" << record_.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    fs::current_path(sandbox_.Root());
  }
  void TearDown() override { fs::current_path(start_); }

  /// The recorded lines (argument count first), once the opener has run.
  std::string Recorded() const {
    for (int i = 0; i < 1000 && !fs::exists(record_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return testing_support::Sandbox::FileText(record_);
  }

  testing_support::Sandbox sandbox_;
  fs::path start_ = fs::current_path();
  fs::path record_;
  TCtrlFunc func_{nullptr};
};

TEST_F(RecordedOpener, FileAloneIsTheOnlyArgument) {
  func_.ExeFile("report 2024.pdf", "");
  EXPECT_EQ(Recorded(), "1\nreport 2024.pdf\n");
}

TEST_F(RecordedOpener, ShellCharactersInFileAndParametersRunNothing) {
  func_.ExeFile("a;touch pwned-file", "$(touch pwned-parameters) `touch pwned-backquote` | x");

  EXPECT_EQ(Recorded(), "2\na;touch pwned-file\n$(touch pwned-parameters) `touch pwned-backquote` | x\n");
  EXPECT_FALSE(fs::exists(sandbox_.Root() / "pwned-file"));
  EXPECT_FALSE(fs::exists(sandbox_.Root() / "pwned-parameters"));
  EXPECT_FALSE(fs::exists(sandbox_.Root() / "pwned-backquote"));
}

}  // namespace

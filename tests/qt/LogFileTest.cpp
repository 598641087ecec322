// The desktop program's log file: bounded in size, the owner's only, and what a run writes to it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

#include <sys/stat.h>

#include "desktop/LogFile.h"
#include "support/DesktopProcess.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Reads log files back whole for two tests: one writes through LogFile with a small limit, the
// other runs the built program and examines what it left behind. A file that cannot be opened
// reads as empty text, which fails the checks for expected words.
std::string Read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

TEST(LogFile, StaysBoundedAndKeepsOneOlderFile) {
  QTemporaryDir dir;
  const std::filesystem::path path = dir.filePath("quelvar.log").toStdString();
  desktop::LogFile log(path, 1000);
  // Each line has at least 46 characters, over 4600 in all, so two files of 1000 bytes must drop
  // the oldest lines.
  for (int i = 0; i < 100; ++i) log.Write("line " + std::to_string(i) + std::string(40, '.'));
  EXPECT_LE(std::filesystem::file_size(path), 1000u);
  EXPECT_LE(std::filesystem::file_size(path.string() + ".1"), 1000u);
  EXPECT_THAT(Read(QString::fromStdString(path.string())), HasSubstr("] line 99."));
  EXPECT_THAT(Read(QString::fromStdString(path.string() + ".1")), Not(HasSubstr("line 1.")));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(LogFile, ARunLogsStartAndLoginsButNoPassword) {
  QTemporaryDir dir;
  // The data folder is redirected, so the run writes its log inside the temporary directory.
  const std::map<QString, QString> env = {{"XDG_DATA_HOME", dir.path()},
                                          {"QT_QPA_PLATFORM", "offscreen"},
                                          {"QUELVAR_PASSWORD", "wrong-Secret-42"}};
  const QStringList args = {"--user", "001", "--screenshot", dir.filePath("shot.png")};
  const auto refused = desktoptest::RunProgram(desktoptest::BuiltDesktop(), args, env);
  EXPECT_EQ(refused.status, 3) << refused.err;
  const std::string log = Read(dir.filePath("quelvar/quelvar.log"));
  EXPECT_THAT(log, HasSubstr("] quelvar-desktop "));
  EXPECT_THAT(log, HasSubstr("database sqlite:"));
  EXPECT_THAT(log, HasSubstr("login 001: refused"));
  EXPECT_THAT(log, Not(HasSubstr("wrong-Secret-42")));
}

}  // namespace

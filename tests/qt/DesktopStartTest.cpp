// The desktop program's start as the office meets it: the first start's files, a mistyped database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fstream>

#include <sys/stat.h>

#include "support/DesktopProcess.h"

namespace {

using desktoptest::RunProgram;
using ::testing::HasSubstr;

// Returns 0 when the path cannot be read, so a missing file fails the comparison with its expected
// mode. The mask keeps the setuid, setgid and sticky bits as well, so the match is exact.
unsigned Mode(const QString& path) {
  struct stat info {};
  if (::stat(path.toLocal8Bit().constData(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// A screenshot run in a data directory of its own.
desktoptest::ProgramRun Start(const QTemporaryDir& dir, QStringList args) {
  // The picture and the data directory both lie in the caller's temporary directory and vanish
  // with it. The offscreen platform lets the program run without a display.
  args << "--screenshot" << dir.filePath("shot.png");
  return RunProgram(desktoptest::BuiltDesktop(), args,
                    {{"XDG_DATA_HOME", dir.filePath("data")}, {"QT_QPA_PLATFORM", "offscreen"}});
}

TEST(DesktopStart, FirstStartCreatesItsFilesForTheOwnerOnly) {
  QTemporaryDir dir;
  const auto run = Start(dir, {});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("creating the demo database"));
  EXPECT_EQ(Mode(dir.filePath("data/quelvar")), 0700u);
  EXPECT_EQ(Mode(dir.filePath("data/quelvar/quelvar.db")), 0600u);
  EXPECT_EQ(Mode(dir.filePath("data/quelvar/quelvar.ini")), 0600u);
}

TEST(DesktopStart, ADemoDatabaseLeftWithoutTablesIsSetAsideAndWrittenAnew) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.filePath("data/quelvar")));
  const QString broken = dir.filePath("data/quelvar/quelvar.db");
  // Creates a file of zero bytes. SQLite opens such a file as an empty database without an error,
  // so only the absence of tables gives it away.
  std::ofstream(broken.toStdString()).flush();  // what an older release's killed first start left
  const auto run = Start(dir, {});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("has no tables"));
  EXPECT_TRUE(QFile::exists(broken + ".broken"));
  // The old file was moved to the .broken name, so content at the original path means a new
  // database was written there.
  EXPECT_GT(QFileInfo(broken).size(), 0);
}

TEST(DesktopStart, OpensOnlyAnExistingSchemeDatabase) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("typo.db");
  auto run = Start(dir, {"--db", "sqlite:" + missing, "--user", "001"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("数据库文件不存在: " + missing.toStdString()));
  // SQLite by default creates a file that is missing when it is opened, so a mistyped path could
  // leave an empty database behind.
  EXPECT_FALSE(QFile::exists(missing));

  const QString empty = dir.filePath("empty.db");
  // The same kind of empty file as in the test before, but named by --db: here it is refused with
  // status 1, not set aside and replaced.
  std::ofstream(empty.toStdString()).flush();
  run = Start(dir, {"--db", "sqlite:" + empty, "--user", "001"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("这不是审核数据库"));
}

TEST(DesktopStart, ADisplayThatCannotBeOpenedEndsWithStatusTwoAndAdvice) {
  QTemporaryDir dir;
  // A display number no X server here answers (no socket of that name).
  int number = 900;
  while (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(number))) ++number;
  // Does not go through Start, whose offscreen platform would need no display. The empty platform
  // and Wayland values leave the unanswered X display as the one to try.
  const auto run = RunProgram(desktoptest::BuiltDesktop(), {"--user", "001"},
                              {{"DISPLAY", QString(":%1").arg(number)},
                               {"QT_QPA_PLATFORM", ""},
                               {"WAYLAND_DISPLAY", ""},
                               {"XDG_DATA_HOME", dir.path()}});
  // Status 2 sets a display that cannot be used apart from the database errors above, which end
  // with 1.
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_THAT(run.err, HasSubstr("cannot be opened"));
  EXPECT_THAT(run.err, HasSubstr("xvfb-run -a "));
}

}  // namespace

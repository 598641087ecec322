#pragma once
// Runs quelvar-desktop (the one built beside the test program, or another) as a separate process,
// as a person or a script starts it, and keeps what it printed.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <map>
#include <string>

namespace desktoptest {

struct ProgramRun {
  int status = -1;  ///< exit status; -1 when it crashed or did not finish
  std::string out, err;
};

/// The program's arguments and environment changes (an empty value removes the variable).
inline ProgramRun RunProgram(const QString& program, const QStringList& args,
                             const std::map<QString, QString>& env = {}, const QByteArray& input = {}) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : env) {
    if (value.isEmpty()) {
      environment.remove(name);
    } else {
      environment.insert(name, value);
    }
  }
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, args);
  ProgramRun run;
  if (!process.waitForStarted(10000)) return run;
  process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
  }
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  if (process.exitStatus() == QProcess::NormalExit) run.status = process.exitCode();
  return run;
}

/// quelvar-desktop from the build folder (the test programs are built beside it).
inline QString BuiltDesktop() { return QCoreApplication::applicationDirPath() + "/quelvar-desktop"; }

}  // namespace desktoptest

#include "common/Common.h"
#include "platform/win32/Processes.h"

int TCtrlFunc::KillTask(std::string_view exeName) {
  const auto snapshot = win32::ProcessSnapshot();
  if (!snapshot) return 0;
  int outcome = 0;
  // Every match is ended, not just the first: the walk goes on after a termination.
  for (const win32::ProcessEntry& process : *snapshot) {
    if (vcl::SameText(process.fileName, exeName) || vcl::SameText(process.exeFile, exeName)) {
      outcome = win32::TerminateProcessById(process.id) ? 1 : 0;
    }
  }
  return outcome;
}

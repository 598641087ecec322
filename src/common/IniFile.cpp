// The configuration-file functions: files live beside the host's executable, never in the
// current directory, so a shortcut's working folder cannot change which Setup.ini is read.
#include "common/Common.h"
#include "platform/win32/PrivateProfile.h"
#include "platform/win32/ProgramPath.h"

std::string TCtrlFunc::ReadIniStr(std::string_view fileName, std::string_view section, std::string_view key) {
  return win32::ReadProfileString(win32::PathBesideProgram(fileName), section, key).value_or(std::string());
}

void TCtrlFunc::WriteIniStr(std::string_view fileName, std::string_view section, std::string_view key,
                            std::string_view value) {
  win32::WriteProfileString(win32::PathBesideProgram(fileName), section, key, value);
}

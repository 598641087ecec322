#include <algorithm>
#include <cstdlib>
#include <string>

#include <odbcinst.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/vcl/Classes.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/OwnerFiles.h"
#include "platform/win32/UserDataSources.h"

namespace win32::user_data_sources {

namespace {

constexpr const char* kFile = "odbc.ini";  // the installer library's name for the data source file

/// Switches the installer library to the user's data sources for the life of the object.
class UserMode {
 public:
  UserMode() {
    ::SQLGetConfigMode(&previous_);
    ::SQLSetConfigMode(ODBC_USER_DSN);
  }
  ~UserMode() { ::SQLSetConfigMode(previous_); }
  UserMode(const UserMode&) = delete;
  UserMode& operator=(const UserMode&) = delete;

 private:
  UWORD previous_ = ODBC_BOTH_DSN;
};

/// The installer library's list answer ("a\0b\0\0") for a section's keys, or the sections when
/// `section` is null.
std::vector<std::string> List(const char* section) {
  std::string buffer(4096, '\0');
  for (;;) {
    const int length = ::SQLGetPrivateProfileString(section, nullptr, "", buffer.data(),
                                                    static_cast<int>(buffer.size()), kFile);
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) + 2 < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      break;
    }
    buffer.assign(buffer.size() * 2, '\0');  // the answer may have been cut short
  }
  std::vector<std::string> names;
  for (std::size_t start = 0; start < buffer.size();) {
    const std::size_t end = std::min(buffer.find('\0', start), buffer.size());
    if (end > start) names.push_back(buffer.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

/// The user's data source file as the installer library chooses it: $ODBCINI, else ~/.odbc.ini.
std::string UserFile() {
  if (const char* file = std::getenv("ODBCINI"); file && *file) return file;
  const passwd* user = ::getpwuid(::getuid());
  if (!user || !user->pw_dir) throw vcl::Exception("无法确定用户的 ODBC 数据源文件");
  return std::string(user->pw_dir) + "/.odbc.ini";
}

/// Creates the file readable by its owner alone, or takes every right of others away from it,
/// before a password goes in. The installer library rewrites the file in place, keeping the mode.
void KeepOwnerOnly(const std::string& file) {
  if (!CreateOwnerOnlyFile(file)) RestrictToOwner(file);
}

std::string InstallerError() {
  DWORD code = 0;
  char message[SQL_MAX_MESSAGE_LENGTH] = {};
  WORD length = 0;
  if (::SQLInstallerError(1, &code, message, sizeof message, &length) != SQL_SUCCESS) return {};
  return message;
}

void CheckText(std::string_view what, std::string_view text, std::string_view forbidden) {
  if (text.find_first_of(forbidden) != std::string_view::npos) {
    throw vcl::Exception("ODBC 数据源文件不能保存此" + std::string(what));
  }
}

}  // namespace

std::optional<std::vector<std::string>> KeyNames(std::string_view section) {
  const UserMode mode;
  const std::string name(section);
  std::vector<std::string> keys = List(name.c_str());
  if (!keys.empty()) return keys;
  // An empty section still exists (the list of sections leaves out "ODBC Data Sources", but that
  // one is never empty when it exists).
  for (const std::string& existing : List(nullptr)) {
    if (vcl::SameText(existing, section)) return keys;
  }
  return std::nullopt;
}

void Write(std::string_view section, const std::vector<RegistryValue>& values) {
  const std::string name(section);
  if (!::SQLValidDSN(name.c_str())) throw vcl::Exception("ODBC 数据源名称无效: " + name);
  for (const RegistryValue& value : values) {
    CheckText("键名: " + value.name, value.name, "=\r\n[]");
    if (vcl::Trim(value.name).empty()) throw vcl::Exception("ODBC 数据源的键名不能为空");
    CheckText("值 (" + value.name + ")", value.data, "\r\n");
  }
  KeepOwnerOnly(UserFile());
  const UserMode mode;
  for (const RegistryValue& value : values) {
    if (!::SQLWritePrivateProfileString(name.c_str(), value.name.c_str(), value.data.c_str(), kFile)) {
      throw vcl::Exception("无法写入 ODBC 数据源 " + name + " 的 " + value.name + ": " + InstallerError());
    }
  }
}

}  // namespace win32::user_data_sources

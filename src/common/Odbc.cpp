// The ODBC data source entries, all as text values under the current user's root.
#include "common/Common.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/Registry.h"

namespace {
constexpr const char* kDataSources = "Software\\ODBC\\ODBC.INI";
// Stored as the data source's entry in the list of names; the Driver value below comes from the
// caller instead.
constexpr const char* kDriverName = "Adaptive Server Anywhere 8.0";
}  // namespace

void TCtrlFunc::WriteODBC(std::string_view /*ignored*/, std::string_view dataSourceName,
                          std::string_view userId, std::string_view password, std::string_view databaseFile,
                          std::string_view host, std::string_view driver) {
  // The trimmed name serves three times: as the subkey, as EngineName and as the entry in the list
  // of sources.
  const std::string name = vcl::Trim(dataSourceName);
  // A blank name would put the values into ODBC.INI itself.
  if (name.empty()) throw vcl::Exception("ODBC 数据源名称不能为空");

  std::vector<win32::RegistryValue> values{{"AutoStop", "YES"}};
  // A host of "db1" gives "SharedMemory,TCPIP{host=db1}"; with an empty host no CommLinks value is
  // written at all.
  if (!host.empty()) values.push_back({"CommLinks", "SharedMemory,TCPIP{host=" + std::string(host) + "}"});
  // Unlike CommLinks, these are written even when the trimmed text is empty.
  values.insert(values.end(), {{"DatabaseFile", vcl::Trim(databaseFile)},
                               {"Compress", "NO"},
                               {"Debug", "NO"},
                               {"DisableMultiRowFetch", "NO"},
                               {"Driver", vcl::Trim(driver)},
                               {"EngineName", name},
                               {"Integrated", "NO"},
                               {"PWD", vcl::Trim(password)},
                               {"UID", vcl::Trim(userId)}});
  win32::WriteRegistryStrings(win32::HKEY_CURRENT_USER, std::string(kDataSources) + "\\" + name, values);
  // ODBC finds the user's data sources through this list, so the subkey written above needs an
  // entry here too.
  win32::WriteRegistryStrings(win32::HKEY_CURRENT_USER, std::string(kDataSources) + "\\ODBC Data Sources",
                              {{name, kDriverName}});
}

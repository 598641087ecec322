#pragma once
// TCtrlFunc: the module's utility class (time, processes, delimited strings, drawing, ODBC data
// sources, configuration files, registry, shell).
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Grids.h"

namespace win32 {
enum class RootKey : std::uint32_t;  // platform/win32/Registry.h names the roots
}

/// A set of column numbers 0 to 255.
using TColumnSet = std::bitset<256>;

/// The utility class. It is a windowed control only so that a window can own an instance; every
/// operation but ExeFile (which opens on behalf of the instance's window) is static.
class TCtrlFunc : public vcl::TWinControl {
 public:
  explicit TCtrlFunc(vcl::TComponent* owner) : vcl::TWinControl(owner) {}
  ~TCtrlFunc() override;

  /// Local now as the decimal year, month, day, hour, minute, second and millisecond joined without
  /// separators or leading zeros: 2024-03-05 09:07:02.045 gives "20243597245".
  static std::string GetSysTime();
  /// Ends every process whose executable (its file name or its full path, as the system names it)
  /// equals `exeName` without regard to the case of A to Z; non-zero when the last attempt
  /// succeeded, 0 when it failed or nothing matched.
  static int KillTask(std::string_view exeName);

  /// The text before (first) or after the first delimiter, trimmed; ASCII letters match in any case.
  /// Without a delimiter in the text: the text itself, untrimmed.
  static std::string SplitString(std::string_view text, std::string_view delimiter, bool first);
  /// How many items the text holds, 1 or more; each step resumes one byte after a delimiter's start.
  static int SplitItemCount(std::string_view text, std::string_view delimiter);
  /// Item `index` (from 0), trimmed; raises vcl::EListError beyond the item list. A text starting with
  /// the delimiter gives the whole text for any index.
  static std::string GetAllSplitStr(std::string_view text, std::string_view delimiter, int index);

  /// A new canvas that draws on the control; the caller owns it and frees it before the control.
  static std::unique_ptr<vcl::TControlCanvas> DrawNoCanvas(vcl::TControl* control);
  /// When the grid's column count is in `columns`, sizes every column to its widest trimmed cell text
  /// in the grid canvas's font plus 10 pixels. Then, unless `hiddenColumn` is empty, hides that column
  /// (a decimal number): the grid loses its width, but stays at least 100 pixels wide. A column text
  /// that is no number raises vcl::EConvertError after the sizing.
  static void AutoColumnWidth(vcl::TStringGrid& grid, const TColumnSet& columns,
                              std::string_view hiddenColumn);
  /// Registers the user data source `dataSourceName` (trimmed) for the "Adaptive Server Anywhere 8.0"
  /// driver: its values under HKEY_CURRENT_USER\Software\ODBC\ODBC.INI\<name> and its entry under
  /// "ODBC Data Sources". No "CommLinks" without a host. Raises vcl::Exception for an empty name or
  /// when the entries cannot be written. The password goes only where its owner alone can read it.
  static void WriteODBC(std::string_view ignored, std::string_view dataSourceName, std::string_view userId,
                        std::string_view password, std::string_view databaseFile, std::string_view host,
                        std::string_view driver);
  /// Writes the value under the key, creating the file beside the executable, the section and the key
  /// as needed; raises vcl::Exception when the file cannot be written.
  static void WriteIniStr(std::string_view fileName, std::string_view section, std::string_view key,
                          std::string_view value);
  /// The key's value in the section of the file beside the program's executable; empty when the file,
  /// section or key is missing. Never creates the file.
  static std::string ReadIniStr(std::string_view fileName, std::string_view section, std::string_view key);

  /// The names of the key's values, in the registry's order; nullopt when the key cannot be opened.
  static std::optional<std::vector<std::string>> GetRegKeyValue(win32::RootKey root,
                                                                std::string_view keyPath);

  /// Asks the desktop shell to open the file with the parameters, hidden, on behalf of this
  /// control's window. The outcome is not reported; file and parameters never pass through a
  /// command interpreter.
  void ExeFile(std::string_view fileName, std::string_view parameters) const;
};

#pragma once
// TCtrlFunc: the module's utility class (delimited strings, configuration files).
#include <string>
#include <string_view>

#include "platform/vcl/Controls.h"

/// The utility class. It is a windowed control only so that a window can own an instance; every
/// operation here is static, so callers need no instance.
class TCtrlFunc : public vcl::TWinControl {
 public:
  explicit TCtrlFunc(vcl::TComponent* owner) : vcl::TWinControl(owner) {}
  ~TCtrlFunc() override;

  /// The text before (first) or after the first delimiter, trimmed; ASCII letters match in any case.
  /// Without a delimiter in the text: the text itself, untrimmed.
  static std::string SplitString(std::string_view text, std::string_view delimiter, bool first);
  /// How many items the text holds, 1 or more; each step resumes one byte after a delimiter's start.
  static int SplitItemCount(std::string_view text, std::string_view delimiter);
  /// Item `index` (from 0), trimmed; raises vcl::EListError beyond the item list. A text starting with
  /// the delimiter gives the whole text for any index.
  static std::string GetAllSplitStr(std::string_view text, std::string_view delimiter, int index);

  /// The key's value in the section of the file beside the program's executable; empty when the file,
  /// section or key is missing. Never creates the file.
  static std::string ReadIniStr(std::string_view fileName, std::string_view section, std::string_view key);
  /// Writes the value under the key, creating the file beside the executable, the section and the key
  /// as needed; raises vcl::Exception when the file cannot be written.
  static void WriteIniStr(std::string_view fileName, std::string_view section, std::string_view key,
                          std::string_view value);
};

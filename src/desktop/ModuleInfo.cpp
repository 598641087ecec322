/*
 * Splits the module information at its commas and reads the first three fields by position;
 * further fields are ignored. Errors quote the whole text.
 */
#include "desktop/ModuleInfo.h"

#include <tuple>
#include <utility>
#include <vector>

#include "platform/vcl/SysUtils.h"

namespace desktop {
namespace {

// Empty fields are kept so that positions hold: "a,,b" gives three fields and an empty text gives
// one.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

// "Logic(业务管理)" -> {"Logic", "业务管理"}.
std::pair<std::string, std::string> KeyAndCaption(const std::string& field, const std::string& whole) {
  const std::size_t open = field.find('(');
  // The shortest accepted form has a key, a bracket, one caption byte and the closing bracket:
  // "Logic(x)" has 8 bytes, open is 5. "Logic()" is refused.
  if (open == std::string::npos || open == 0 || field.size() < open + 3 || field.back() != ')') {
    throw vcl::Exception("malformed module information '" + whole + "'");
  }
  return {field.substr(0, open), field.substr(open + 1, field.size() - open - 2)};
}

}  // namespace

ModuleInfo ParseModuleInfo(const std::string& text) {
  const std::vector<std::string> fields = SplitCommas(text);
  if (fields.size() < 3 || fields[0].empty()) throw vcl::Exception("malformed module information '" + text + "'");
  ModuleInfo info;
  info.moduleKey = fields[0];
  std::tie(info.groupKey, info.groupCaption) = KeyAndCaption(fields[1], text);
  std::tie(info.functionKey, info.functionCaption) = KeyAndCaption(fields[2], text);
  return info;
}

}  // namespace desktop

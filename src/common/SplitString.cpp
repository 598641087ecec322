// The delimited-string functions. Positions count bytes from 1, as the rights list handling
// expects; the odd steps (the remainder resuming one byte after a delimiter's start) are kept on
// purpose: callers depend on the item lists they produce.
#include <string>
#include <vector>

#include "common/Common.h"
#include "platform/vcl/SysUtils.h"

namespace {

using Size = std::string_view::size_type;

/// Position (from 1) of the first occurrence of needle in hay; 0 when absent or needle is empty.
Size Find(std::string_view needle, std::string_view hay) {
  if (needle.empty()) return 0;
  const Size at = hay.find(needle);
  return at == std::string_view::npos ? 0 : at + 1;
}

/// Up to count bytes of text from position start (from 1); empty for count <= 0 or start past the end.
std::string_view Part(std::string_view text, long long start, long long count) {
  if (start < 1) start = 1;
  if (count <= 0 || start > static_cast<long long>(text.size())) return {};
  return text.substr(static_cast<Size>(start - 1), static_cast<Size>(count));
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

long long Len(std::string_view text) { return static_cast<long long>(text.size()); }

}  // namespace

std::string TCtrlFunc::SplitString(std::string_view text, std::string_view delimiter, bool first) {
  const auto p = static_cast<long long>(Find(UpperAscii(delimiter), UpperAscii(text)));
  if (p == 0) return std::string(text);
  if (first) return vcl::Trim(Part(text, 1, p - 1));
  return vcl::Trim(Part(text, p + Len(delimiter), Len(text)));
}

int TCtrlFunc::SplitItemCount(std::string_view text, std::string_view delimiter) {
  const std::string t = vcl::Trim(text);
  auto p = static_cast<long long>(Find(delimiter, t));
  if (p == 0) return 1;
  std::string rest = vcl::Trim(Part(t, p + 1, Len(text) - p));
  if (rest.empty()) return 1;
  int count = 2;
  while ((p = static_cast<long long>(Find(delimiter, rest))) != 0) {
    rest = vcl::Trim(Part(rest, p + 1, Len(rest) - p));
    ++count;
  }
  return count;
}

std::string TCtrlFunc::GetAllSplitStr(std::string_view text, std::string_view delimiter, int index) {
  if (vcl::Trim(text).empty()) return {};
  std::string firstItem = vcl::Trim(SplitString(text, delimiter, true));
  if (firstItem.empty()) return std::string(text);

  std::vector<std::string> items{std::move(firstItem)};
  std::string rest = SplitString(text, delimiter, false);
  const int steps = SplitItemCount(rest, delimiter);
  for (int i = 0; i < steps; ++i) {
    items.push_back(SplitString(rest, delimiter, true));
    const bool lastPair = SplitItemCount(rest, delimiter) == 2;
    rest = vcl::Trim(SplitString(rest, delimiter, false));
    if (lastPair) items.push_back(rest);
  }
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
    throw vcl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return vcl::Trim(items[static_cast<std::size_t>(index)]);
}

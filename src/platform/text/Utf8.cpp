/*
 * Cuts and counts by decoding with ForEachCodePoint, except Utf8DropLast, which looks only at the
 * bytes at the end.
 */
#include "platform/text/Utf8.h"

namespace vcl {

std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  ForEachCodePoint(text, [&](char32_t) { ++n; });
  return n;
}

// Characters are encoded anew, so a malformed byte within the count comes out as the three bytes
// of U+FFFD. The scan runs to the end of the text even after the count is reached.
std::string Utf8Left(std::string_view text, std::size_t count) {
  std::string out;
  std::size_t n = 0;
  ForEachCodePoint(text, [&](char32_t c) {
    if (n++ < count) out += Utf8Encode(c);
  });
  return out;
}

std::string Utf8Encode(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+FFE5 takes this branch and becomes EF BF A5.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string Utf8DropLast(std::string_view text) {
  std::size_t end = text.size();
  if (end == 0) return {};
  // Steps back over continuation bytes (10xxxxxx) to the lead byte: "a￥" has 4 bytes, end goes 3,
  // 2, 1, and "a" remains.
  --end;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

}  // namespace vcl

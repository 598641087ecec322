#pragma once
// UTF-8 helpers: counting and cutting text by characters (code points), not bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace vcl {

/// Calls fn(codePoint) for each character; a malformed byte counts as one character (U+FFFD).
template <class Fn>
void ForEachCodePoint(std::string_view text, Fn&& fn) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = 0xFFFD;
    if (len == 0 || i + len > text.size()) {
      len = 1;
    } else {
      cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
      for (std::size_t k = 1; k < len; ++k) {
        const unsigned char t = static_cast<unsigned char>(text[i + k]);
        if ((t & 0xC0) != 0x80) {
          cp = 0xFFFD;
          len = 1;
          break;
        }
        cp = (cp << 6) | (t & 0x3F);
      }
    }
    fn(cp);
    i += len;
  }
}

/// Number of characters.
std::size_t Utf8Length(std::string_view text);
/// The first `count` characters.
std::string Utf8Left(std::string_view text, std::size_t count);
/// UTF-8 bytes of one character.
std::string Utf8Encode(char32_t codePoint);
/// Text without its last character.
std::string Utf8DropLast(std::string_view text);

}  // namespace vcl

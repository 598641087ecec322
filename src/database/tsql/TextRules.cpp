/*
 * Compares, matches, replaces, measures and cuts UTF-8 text, ignoring the case of ASCII letters
 * where texts are compared. Except for CompareText, which works on bytes, the functions walk the
 * text through NextCodePoint, so a valid multi-byte character is never split. Like decodes text
 * and pattern to code points, compiles the pattern into items and matches them, with a second try
 * on the text without its trailing blanks. Nothing is kept between calls.
 */
#include "database/tsql/TextRules.h"

#include <algorithm>
#include <vector>

namespace db::tsql::runtime {

namespace {

/// The code point at `i`, moving i past it; a byte that starts no valid sequence stands for itself.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const unsigned char first = static_cast<unsigned char>(text[i]);
  // The lead byte tells how many bytes follow: 0xC3 one, 0xE4 two, 0xF0 three. ASCII, stray
  // continuation bytes and 0xF8 upwards give none.
  const std::size_t extra = first >= 0xF8 ? 0 : first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
  // Also catches a sequence cut off by the end of the text. Every path moves i by at least one
  // byte, which the callers' loops need in order to end.
  if (extra == 0 || i + extra >= text.size()) {
    ++i;
    return first;
  }
  // The shifted mask keeps the payload bits of the lead byte: 0xE4 0xB8 0xAD starts as 4, becomes
  // 0x138, then 0x4E2D.
  char32_t cp = first & (0x3F >> extra);
  for (std::size_t k = 1; k <= extra; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so the byte that broke the sequence is read again on its
      // own.
      ++i;
      return first;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// Letters outside ASCII keep their case. CompareText depends on this, since it folds single bytes
// of UTF-8.
char32_t Fold(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

std::string_view TrimTrailingBlanks(std::string_view t) {
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) out.push_back(NextCodePoint(text, i));
  return out;
}

/// One element of a LIKE pattern: a run of anything, one character, or one out of a set.
struct PatternItem {
  enum class Kind { kAnyRun, kAnyOne, kLiteral, kSet } kind;
  char32_t literal = 0;
  bool negated = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;  // folded

  // Tests one character; c alone is folded here because CompilePattern stores literals and ranges
  // already folded.
  bool Matches(char32_t c) const {
    switch (kind) {
      case Kind::kAnyOne:
        return true;
      case Kind::kLiteral:
        return Fold(c) == literal;
      case Kind::kSet: {
        const char32_t f = Fold(c);
        bool in = false;
        for (const auto& [lo, hi] : ranges) in = in || (f >= lo && f <= hi);
        return in != negated;
      }
      case Kind::kAnyRun:
        // A run takes any number of characters, so MatchItems handles it before it calls Matches.
        return false;
    }
    return false;
  }
};

std::vector<PatternItem> CompilePattern(const std::vector<char32_t>& p, std::optional<char32_t> escape) {
  std::vector<PatternItem> items;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char32_t c = p[i];
    // Tested first, so that an escaped wildcard becomes a literal: with '!' as escape, "50!%"
    // matches the text "50%". An escape at the very end of the pattern has nothing to protect and
    // is read like any other character.
    if (escape && c == *escape && i + 1 < p.size()) {
      items.push_back({PatternItem::Kind::kLiteral, Fold(p[++i]), false, {}});
    } else if (c == '%') {
      // Neighbouring runs collapse into one, as "%%" matches the same texts as "%".
      if (items.empty() || items.back().kind != PatternItem::Kind::kAnyRun) {
        items.push_back({PatternItem::Kind::kAnyRun, 0, false, {}});
      }
    } else if (c == '_') {
      items.push_back({PatternItem::Kind::kAnyOne, 0, false, {}});
    } else if (c == '[') {
      // A set runs to the next ']' (a ']' right after '[' or '[^' belongs to the set); without one
      // the '[' is a plain character.
      std::size_t k = i + 1;
      PatternItem set{PatternItem::Kind::kSet, 0, false, {}};
      if (k < p.size() && p[k] == '^') {
        set.negated = true;
        ++k;
      }
      const std::size_t first = k;
      while (k < p.size() && (p[k] != ']' || k == first)) ++k;
      if (k >= p.size()) {
        items.push_back({PatternItem::Kind::kLiteral, '[', false, {}});
        // i still stands on the '[', so the characters after it are read again as ordinary
        // pattern.
        continue;
      }
      for (std::size_t m = first; m < k; ++m) {
        // A '-' makes a range only with a character on both sides inside the set: "[a-c]" is one
        // range, "[a-]" is 'a' and '-'.
        if (m + 2 < k && p[m + 1] == '-') {
          set.ranges.emplace_back(Fold(p[m]), Fold(p[m + 2]));
          m += 2;
        } else {
          set.ranges.emplace_back(Fold(p[m]), Fold(p[m]));
        }
      }
      items.push_back(std::move(set));
      // Leaves i on the ']', which the loop's own step then passes.
      i = k;
    } else {
      items.push_back({PatternItem::Kind::kLiteral, Fold(c), false, {}});
    }
  }
  return items;
}

/// Matching with one point to return to: every item but a run takes exactly one character, so the
/// last run seen is the only choice worth revisiting (linear in practice, never exponential).
bool MatchItems(const std::vector<char32_t>& s, const std::vector<PatternItem>& items) {
  std::size_t si = 0, pi = 0;
  std::size_t runItem = std::string_view::npos, runText = 0;
  while (si < s.size()) {
    if (pi < items.size() && items[pi].kind == PatternItem::Kind::kAnyRun) {
      runItem = pi++;
      runText = si;
    } else if (pi < items.size() && items[pi].Matches(s[si])) {
      ++pi;
      ++si;
    } else if (runItem != std::string_view::npos) {
      // The last run takes one more character and matching resumes behind it. For "aab" against
      // "%ab", 'b' fails on the second 'a', the run grows to one character, and "ab" then matches.
      pi = runItem + 1;
      si = ++runText;
    } else {
      return false;
    }
  }
  while (pi < items.size() && items[pi].kind == PatternItem::Kind::kAnyRun) ++pi;
  // Runs left over match nothing at all; any other item left over means the text was too short.
  return pi == items.size();
}

}  // namespace

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) NextCodePoint(text, i);
  return count;
}

int CompareText(std::string_view a, std::string_view b) {
  a = TrimTrailingBlanks(a);
  b = TrimTrailingBlanks(b);
  // UTF-8 orders by code point byte for byte, and folding touches ASCII bytes only.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(Fold(static_cast<unsigned char>(a[i])));
    const auto y = static_cast<unsigned char>(Fold(static_cast<unsigned char>(b[i])));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text begins with the other, the shorter sorts first; "AB " and "ab" are equal.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool Like(std::string_view text, std::string_view pattern, std::optional<char32_t> escape) {
  const std::vector<PatternItem> items = CompilePattern(CodePoints(pattern), escape);
  // The full text goes first, so that a pattern asking for trailing blanks can find them; "abc  "
  // matches "abc" through the trimmed try below. Blanks in the pattern are never trimmed.
  if (MatchItems(CodePoints(text), items)) return true;
  const std::string_view trimmed = TrimTrailingBlanks(text);
  return trimmed.size() != text.size() && MatchItems(CodePoints(trimmed), items);
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
  // An empty needle would match at every position without moving i, and the loop would not end.
  if (from.empty()) return std::string(text);
  const std::vector<char32_t> needle = CodePoints(from);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Does the needle start at i?
    std::size_t k = i;
    std::size_t n = 0;
    while (n < needle.size() && k < text.size() && Fold(NextCodePoint(text, k)) == Fold(needle[n])) ++n;
    if (n == needle.size()) {
      out.append(to);
      // Continues behind the match, so inserted text is not searched again: "aaa" with "aa"
      // replaced by "a" gives "aa".
      i = k;
      continue;
    }
    const std::size_t start = i;
    NextCodePoint(text, i);
    // Copies the original bytes, which keeps the case and any invalid bytes as they were.
    out.append(text.substr(start, i - start));
  }
  return out;
}

std::size_t TextWidth(std::string_view text, bool national) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    // A character beyond ASCII counts 2 unless national: 'a' followed by one Chinese character is
    // 3 wide, or 2 when national.
    width += national || c < 0x80 ? 1 : 2;
  }
  return width;
}

std::string_view CutToWidth(std::string_view text, std::size_t width, bool national) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = NextCodePoint(text, i);
    used += national || c < 0x80 ? 1 : 2;
    // A two-wide character that would cross the limit is left out whole, so the result can be one
    // narrower than width. The view returned points into the caller's text.
    if (used > width) return text.substr(0, start);
  }
  return text;
}

}  // namespace db::tsql::runtime

/*
 * Resolves colours to paintable RGB values and measures text by splitting it into lines and
 * passing each one to a replaceable line metric. The metric is one function object shared by the
 * whole program: SetTextMetrics swaps it and TextExtent calls it, so a swap affects later
 * measurements only.
 */
#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <array>

#include "platform/text/Utf8.h"

namespace vcl {

std::int32_t ColorToRGB(TColor color) {
  if (!IsSystemColor(color)) return color;
  // The classic Windows palette (GetSysColor defaults), index by index.
  static constexpr std::array<TColor, 25> kSystem = {
      RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225)};
  // The low byte is the table index: 0x80000005 gives 5, which is white. Indices from 25 up fall
  // back to black instead of reading past the table.
  const unsigned index = static_cast<std::uint32_t>(color) & 0xFFu;
  return index < kSystem.size() ? kSystem[index] : RGB(0, 0, 0);
}

namespace {

TSize BuiltInMeasure(const TFont& font, std::string_view line) {
  int width = 0;
  // At height 12 one ASCII letter and one Chinese character give 6 + 12 = 18; an odd height rounds
  // down, so 13 gives 6.
  ForEachCodePoint(line, [&](char32_t c) { width += c < 0x80 ? font.height / 2 : font.height; });
  return {width, font.height};
}

TLineMeasure& Measure() {
  static TLineMeasure measure = BuiltInMeasure;
  return measure;
}

}  // namespace

void SetTextMetrics(TLineMeasure measure) { Measure() = measure ? std::move(measure) : TLineMeasure(BuiltInMeasure); }

TSize TextExtent(const TFont& font, std::string_view text) {
  TSize total;
  std::size_t start = 0;
  auto addLine = [&](std::string_view line) {
    const TSize s = Measure()(font, line);
    total.cx = std::max(total.cx, s.cx);
    total.cy += s.cy;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      addLine(text.substr(start, i - start));
      // Skips the LF of a CR LF pair, so "a\r\nb" counts as two lines and not three.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // The rest after the last break is measured even when empty, so empty text is still one line
  // high.
  addLine(text.substr(start));
  return total;
}

}  // namespace vcl

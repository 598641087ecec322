#pragma once
// Colours in the original encoding, fonts and the text metric that sizes labels (map: Classes.h).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vcl {

/// RGB with red in the lowest byte; 0x80000000 | index for a system colour; clNone, clDefault.
using TColor = std::int32_t;

constexpr TColor RGB(int r, int g, int b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); }
constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index)); }
constexpr bool IsSystemColor(TColor color) { return (static_cast<std::uint32_t>(color) & 0xFF000000u) == 0x80000000u; }

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

/// "No colour": for text, the control's ordinary text colour.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

/// The RGB value (red lowest) a backend paints for a colour; system colours use the classic
/// Windows palette; clNone and clDefault come back unchanged for the backend to interpret.
std::int32_t ColorToRGB(TColor color);

/// Character sets as the original platform numbers them.
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int GB2312_CHARSET = 134;

/// A control's font: face name, height in pixels, character set, colour, style.
struct TFont {
  std::string name = "宋体";
  int height = 12;  ///< pixels
  int charset = GB2312_CHARSET;
  TColor color = clWindowText;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const TFont&) const = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const TSize&) const = default;
};

/// Measures one line of text (no line breaks) in a font.
using TLineMeasure = std::function<TSize(const TFont& font, std::string_view line)>;

/// Replaces the line metric (a backend installs the real one); an empty function restores the
/// built-in one: an ASCII byte is height/2 wide, any other character `height` wide, a line
/// `height` pixels high (the 12-pixel SimSun face: 6 px, 12 px, 12 px).
void SetTextMetrics(TLineMeasure measure);
/// Size of a text split at line breaks (CR LF, a lone CR or a lone LF each end a line):
/// the widest line by the number of lines.
TSize TextExtent(const TFont& font, std::string_view text);

}  // namespace vcl

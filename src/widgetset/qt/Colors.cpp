/*
 * Translates model colours to Qt and back. ToQColor sorts out the "no colour" values first, then
 * looks system colours up in the given palette by index, with the model's fixed RGB value as the
 * fallback; other colours are only unpacked. FromQColor packs the plain RGB value, so a system
 * colour does not come back as its index.
 */
#include "widgetset/qt/Colors.h"

#include <cstdint>

namespace qtws {
namespace {

// The palette entry that plays the part of each system colour, where Qt has one.
bool PaletteRole(int index, QPalette::ColorGroup& group, QPalette::ColorRole& role) {
  // The active group serves all entries except the grey text, which takes the disabled one.
  group = QPalette::Active;
  switch (index) {
    case 5:
      role = QPalette::Base;
      return true;  // clWindow
    case 8:
      role = QPalette::Text;
      return true;  // clWindowText
    case 13:
      role = QPalette::Highlight;
      return true;  // clHighlight
    case 14:
      role = QPalette::HighlightedText;
      return true;  // clHighlightText
    case 15:
      role = QPalette::Button;
      return true;  // clBtnFace
    case 16:
      role = QPalette::Dark;
      return true;  // clBtnShadow
    case 17:
      group = QPalette::Disabled;
      role = QPalette::Text;
      return true;  // clGrayText
    case 18:
      role = QPalette::ButtonText;
      return true;  // clBtnText
    case 20:
      role = QPalette::Light;
      return true;  // clBtnHighlight
    case 21:
      role = QPalette::Shadow;
      return true;  // cl3DDkShadow
    case 22:
      role = QPalette::Midlight;
      return true;  // cl3DLight
    case 23:
      role = QPalette::ToolTipText;
      return true;  // clInfoText
    case 24:
      role = QPalette::ToolTipBase;
      return true;  // clInfoBk
    case 7:
      role = QPalette::WindowText;
      return true;  // clMenuText
    case 4:
      role = QPalette::Window;
      return true;  // clMenu
    default:
      // `role` stays unset here, so callers may read it only after a true result.
      return false;
  }
}

// Red is the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor FromRgb(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

}  // namespace

QColor ToQColor(vcl::TColor color, const QPalette& palette) {
  // Handled before unpacking, which would turn these markers into a real colour.
  if (color == vcl::clNone || color == vcl::clDefault) return {};
  if (vcl::IsSystemColor(color)) {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    // The low byte is the index, so a system colour ending in 0x0F is entry 15 and takes the
    // palette's Button colour.
    if (PaletteRole(static_cast<int>(static_cast<std::uint32_t>(color) & 0xFFu), group, role)) {
      return palette.color(group, role);
    }
    return FromRgb(vcl::ColorToRGB(color));  // the classic palette for the rest
  }
  return FromRgb(color);
}

// The alpha channel is dropped.
vcl::TColor FromQColor(const QColor& color) { return vcl::RGB(color.red(), color.green(), color.blue()); }

}  // namespace qtws

#pragma once
// TColor (red in the lowest byte, system colours by index) to the colours Qt paints.
#include <QColor>
#include <QPalette>

#include "platform/vcl/Graphics.h"

namespace qtws {

/// The colour to paint: RGB colours as they are, system colours from the palette (clWindow is
/// the base colour, clBtnFace the button face, clInfoBk the tooltip base...); clNone and
/// clDefault give an invalid QColor, meaning "leave the widget's own colour".
QColor ToQColor(vcl::TColor color, const QPalette& palette);

/// The RGB colour as a TColor (red lowest), for tests and for colours read back from Qt.
vcl::TColor FromQColor(const QColor& color);

}  // namespace qtws

#pragma once
// The picture of a window as the user sees it: the window, and what is open over it (modal windows,
// menus), saved as PNG.
#include <QImage>
#include <QString>

class QWidget;

namespace desktop {

/// The window drawn with every other visible top-level window (a modal form, an open menu, a wait
/// notice) painted over it where it stands relative to the window.
QImage ComposeScreenshot(QWidget& window);

/// Saves the picture; false when the file cannot be written.
bool SaveScreenshot(QWidget& window, const QString& file);

}  // namespace desktop

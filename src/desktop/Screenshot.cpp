#include "desktop/Screenshot.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace desktop {

QImage ComposeScreenshot(QWidget& window) {
  QImage image = window.grab().toImage();
  QPainter painter(&image);
  const QPoint origin = window.geometry().topLeft();
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible() || other->isMinimized()) continue;
    QRect place = other->geometry().translated(-origin);
    // Windows placed off the picture (the offscreen platform puts new windows at 0,0) are centred on it.
    if (!image.rect().intersects(place)) place.moveCenter(image.rect().center());
    painter.drawPixmap(place.topLeft(), other->grab());
    painter.setPen(Qt::darkGray);
    painter.drawRect(place.adjusted(0, 0, -1, -1));
  }
  return image;
}

bool SaveScreenshot(QWidget& window, const QString& file) { return ComposeScreenshot(window).save(file, "PNG"); }

}  // namespace desktop

#include "desktop/Screenshot.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace desktop {
namespace {

struct Placed {
  QWidget* widget;
  QRect place;  ///< relative to the window's top left
};

// Lower first: plain windows, then modal ones, then popups (menus) on top.
int Layer(const QWidget* widget) {
  if (widget->windowType() == Qt::Popup) return 2;
  return widget->isModal() ? 1 : 0;
}

}  // namespace

QImage ComposeScreenshot(QWidget& window) {
  const QPixmap own = window.grab();
  const QRect ownRect(QPoint(0, 0), own.deviceIndependentSize().toSize());
  const QPoint origin = window.geometry().topLeft();
  std::vector<Placed> others;
  QRect whole = ownRect;
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible() || other->isMinimized()) continue;
    QRect place = other->geometry().translated(-origin);
    // Windows placed off the picture (the offscreen platform puts new windows at 0,0) are centred on it.
    if (!ownRect.intersects(place)) place.moveCenter(ownRect.center());
    others.push_back({other, place});
    whole = whole.united(place);
  }
  std::stable_sort(others.begin(), others.end(),
                   [](const Placed& a, const Placed& b) { return Layer(a.widget) < Layer(b.widget); });

  // A window larger than the one behind it, or standing out of it, is taken whole: the picture grows.
  QImage image(whole.size(), QImage::Format_RGB32);
  image.fill(QColor(0x3c, 0x3c, 0x3c));
  QPainter painter(&image);
  painter.translate(-whole.topLeft());
  painter.drawPixmap(ownRect.topLeft(), own);
  for (const Placed& other : others) {
    painter.drawPixmap(other.place.topLeft(), other.widget->grab());
    painter.setPen(Qt::darkGray);
    painter.drawRect(other.place.adjusted(0, 0, -1, -1));
  }
  return image;
}

bool SaveScreenshot(QWidget& window, const QString& file) {
  return ComposeScreenshot(window).save(file, "PNG");
}

}  // namespace desktop

#include "desktop/WhenDrawn.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace desktop {
namespace {

/// Hears the window's first paint; calls done once, after the paint that follows.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget& window, std::function<void()> done) : QObject(&window), done_(std::move(done)) {
    window.installEventFilter(this);
    QTimer::singleShot(5000, this, [this] { Finish(); });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The window is painted first, its children right after in the same pass: done runs when the
    // event loop is back, with the whole window drawn.
    if (event->type() == QEvent::Paint) QTimer::singleShot(0, this, [this] { Finish(); });
    return false;
  }

 private:
  void Finish() {
    if (!done_) return;
    auto done = std::move(done_);
    done_ = nullptr;
    deleteLater();
    done();
  }

  std::function<void()> done_;
};

}  // namespace

void WhenDrawn(QWidget& window, std::function<void()> done) {
  const bool exposed =
      window.isVisible() && window.windowHandle() != nullptr && window.windowHandle()->isExposed();
  if (!exposed) {
    new FirstPaint(window, std::move(done));
    return;
  }
  QTimer::singleShot(0, &window, [done = std::move(done)] {
    QApplication::processEvents();  // paints what is still pending
    done();
  });
}

}  // namespace desktop

// Waiting for a window to be drawn: done runs after the window's first paint, and once only.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include "desktop/WhenDrawn.h"

namespace desktop {
namespace {

class CountingLabel : public QLabel {
 public:
  using QLabel::QLabel;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    QLabel::paintEvent(event);
  }
};

/// Runs the event loop until done was called (or a generous limit passed).
int PaintsWhenDone(CountingLabel& window, int& calls) {
  QEventLoop loop;
  int paints = -1;
  WhenDrawn(window, [&] {
    ++calls;
    paints = window.paints;
    loop.quit();
  });
  if (!window.isVisible()) window.show();
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  return paints;
}

TEST(WhenDrawn, RunsAfterTheFirstPaintOfANewWindowAndAtOnceForAShownOne) {
  CountingLabel window(QStringLiteral("门诊统筹审核"));
  window.resize(200, 80);
  int calls = 0;
  EXPECT_GE(PaintsWhenDone(window, calls), 1) << "done ran before the window was painted";
  EXPECT_EQ(calls, 1);
  EXPECT_GE(PaintsWhenDone(window, calls), 1);
  EXPECT_EQ(calls, 2);
  // Neither waiter calls back a second time later on.
  QEventLoop settle;
  QTimer::singleShot(100, &settle, &QEventLoop::quit);
  settle.exec();
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace desktop

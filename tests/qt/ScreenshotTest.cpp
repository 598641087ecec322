// The picture holds the window and what is open over it.
#include <gtest/gtest.h>

#include <QTest>

#include "desktop/Screenshot.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "widgetset/qt/Backend.h"
#include "widgetset/qt/WidgetPeer.h"

namespace desktop {
namespace {

class ColouredForm : public vcl::TForm {
 public:
  ColouredForm(int width, int height, vcl::TColor color) : vcl::TForm(nullptr) {
    SetClientWidth(width);
    SetClientHeight(height);
    auto* panel = new vcl::TPanel(this);
    panel->SetParent(this);
    panel->SetAlign(vcl::TAlign::alClient);
    panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    panel->SetColor(color);
  }
};

TEST(Screenshot, PaintsTheWindowsOpenOverTheWindow) {
  qtws::InstallBackend();
  ColouredForm main(300, 200, vcl::clWhite);
  main.Show();
  QWidget* window = qtws::WidgetOf(&main);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  window->move(300, 200);  // room on every side, where a window manager keeps windows on the screen
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->pos() == QPoint(300, 200); }));
  const QImage alone = ComposeScreenshot(*window);
  ASSERT_EQ(alone.size(), QSize(300, 200));
  EXPECT_EQ(alone.pixelColor(150, 100), QColor(Qt::white));

  ColouredForm over(100, 60, vcl::clRed);
  over.Show();
  QWidget* overWindow = qtws::WidgetOf(&over);
  ASSERT_NE(overWindow, nullptr);
  const QPoint overAt = window->pos() + QPoint(20, 30);  // both framed alike: 20, 30 in the picture
  ASSERT_TRUE(QTest::qWaitForWindowExposed(overWindow));
  overWindow->move(overAt);
  // A window manager places windows in its own time.
  ASSERT_TRUE(QTest::qWaitFor([&] { return overWindow->pos() == overAt; }));
  const QImage both = ComposeScreenshot(*window);
  EXPECT_EQ(both.size(), QSize(300, 200));
  EXPECT_EQ(both.pixelColor(70, 60), QColor(Qt::red));
  EXPECT_EQ(both.pixelColor(250, 150), QColor(Qt::white));
}

TEST(Screenshot, AModalWindowLargerThanTheWindowIsTakenWhole) {
  qtws::InstallBackend();
  ColouredForm main(300, 200, vcl::clWhite);
  main.Show();
  QWidget* window = qtws::WidgetOf(&main);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // Room on every side, where a window manager keeps windows on the screen.
  window->move(300, 200);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->pos() == QPoint(300, 200); }));
  ColouredForm editor(500, 300, vcl::clRed);
  editor.Show();
  QWidget* editorWindow = qtws::WidgetOf(&editor);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editorWindow));
  editorWindow->setWindowModality(Qt::ApplicationModal);
  // Centred over the window, it stands out of it by 100 on either side and 50 above and below.
  const QPoint editorAt = window->geometry().center() - QPoint(250, 150);
  editorWindow->move(editorAt);
  ASSERT_TRUE(QTest::qWaitFor([&] { return editorWindow->pos() == editorAt; }));
  const QImage shot = ComposeScreenshot(*window);
  EXPECT_EQ(shot.size(), QSize(500, 300));
  for (const QPoint corner : {QPoint(0, 0), QPoint(499, 299), QPoint(2, 150), QPoint(497, 150)}) {
    EXPECT_NE(shot.pixelColor(corner), QColor(Qt::white)) << corner.x() << "," << corner.y();
  }
  EXPECT_EQ(shot.pixelColor(10, 150), QColor(Qt::red));   // its left edge
  EXPECT_EQ(shot.pixelColor(490, 150), QColor(Qt::red));  // and its right one
}

}  // namespace
}  // namespace desktop

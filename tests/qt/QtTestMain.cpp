// One QApplication for every widget test, offscreen unless the caller chose a platform.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "widgetset/qt/Fonts.h"

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  qtws::InstallChineseFonts();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

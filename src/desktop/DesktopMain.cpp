#include "desktop/DesktopMain.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>

#include "desktop/CommandLine.h"
#include "platform/vcl/SysUtils.h"
#include "widgetset/qt/Fonts.h"

namespace desktop {
namespace {

bool HasDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int DesktopMain(int argc, char** argv) {
  Options options;
  try {
    options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const vcl::Exception& error) {
    std::cerr << "quelvar-desktop: " << error.what() << "\n" << UsageText();
    return 2;
  }
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  const bool headless = !options.screenshot.empty() || !options.replay.empty();
  if (!HasDisplay()) {
    if (!headless) {
      std::cerr << "quelvar-desktop: no display. Run it under a virtual X server:\n"
                   "  xvfb-run -a quelvar-desktop\n"
                   "or take a picture of the workbench without a display:\n"
                   "  quelvar-desktop --screenshot shot.png\n";
      return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  if (!qtws::InstallChineseFonts()) {
    std::cerr << "quelvar-desktop: font \"" << qtws::kChineseFallbackFamily
              << "\" is not installed (package fonts-wqy-microhei); Chinese text may be drawn poorly\n";
  }
  return 0;
}

}  // namespace desktop

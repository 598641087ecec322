/*
 * Supplies the list colours, starting from built-in defaults and laying the settings file's values
 * over them. When the file is absent, the same loop writes the defaults out instead, so the loaded
 * map and the new file agree.
 */
#include "desktop/ColorSettings.h"

#include <QSettings>
#include <QString>

#include "platform/win32/OwnerFiles.h"

namespace desktop {
namespace {

// Red sits in the lowest byte: Rgb(10, 36, 106) is 10 + 36 * 256 + 106 * 65536 = 6956042.
constexpr int Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

QString SettingsPath(const std::filesystem::path& file) { return QString::fromStdString(file.string()); }

}  // namespace

std::map<std::string, std::string> DefaultColors() {
  return {
      {"Color-1", std::to_string(Rgb(10, 36, 106))},    // focused row of the fee windows
      {"Color-2", std::to_string(Rgb(238, 244, 250))},  // stripe of odd rows
      {"Color-3", std::to_string(Rgb(204, 236, 204))},  // claim already audited at the page's level
      {"Color-4", std::to_string(Rgb(255, 242, 204))},  // claim carrying a first-level amount
      {"Color-5", std::to_string(Rgb(255, 255, 255))},  // background of every list
      {"Color-6", std::to_string(Rgb(240, 240, 240))},  // reserved
      {"Color-7", std::to_string(Rgb(255, 210, 210))},  // fee item carrying a deduction
  };
}

std::map<std::string, std::string> LoadColors(const std::filesystem::path& settingsFile) {
  std::map<std::string, std::string> colors = DefaultColors();
  // Asked before QSettings can write the file, since the answer decides between reading and
  // creating.
  const bool existed = std::filesystem::exists(settingsFile);
  QSettings settings(SettingsPath(settingsFile), QSettings::IniFormat);
  settings.beginGroup("Colors");
  for (auto& [key, value] : colors) {
    const QString qkey = QString::fromStdString(key);
    if (!existed) {
      settings.setValue(qkey, QString::fromStdString(value));
      continue;
    }
    bool ok = false;
    const int read = settings.value(qkey).toString().trimmed().toInt(&ok);
    // Text such as "abc", "-1" or nothing keeps the default, while " 255 " is trimmed and stored
    // as "255".
    if (ok && read >= 0) value = std::to_string(read);
  }
  settings.endGroup();
  if (!existed) {
    std::error_code ignored;
    // A failure here is not raised: the file is then still absent, the exists() test skips the
    // restriction, and the defaults are returned.
    std::filesystem::create_directories(settingsFile.parent_path(), ignored);
    settings.sync();
    if (std::filesystem::exists(settingsFile)) win32::RestrictToOwner(settingsFile.string());
  }
  return colors;
}

}  // namespace desktop

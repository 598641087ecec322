#include "widgetset/qt/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qtws {

bool InstallChineseTranslations() {
  static const bool loaded = [] {
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qt_zh_CN" is the meta catalogue that pulls in qtbase_zh_CN and the others installed.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), "qt", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      delete translator;
      return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
  }();
  return loaded;
}

}  // namespace qtws

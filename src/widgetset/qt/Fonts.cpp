/*
 * Points the Chinese font names at one fallback face through Qt's substitution table, then makes
 * that face the application font.
 */
#include "widgetset/qt/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace qtws {

bool InstallChineseFonts() {
  const QString fallback = QString::fromUtf8(kChineseFallbackFamily);
  for (const char* alias : {"宋体", "SimSun", "新宋体", "NSimSun"}) {
    QFont::insertSubstitution(QString::fromUtf8(alias), fallback);
  }
  // The substitutions above stay registered even when this returns false; only the application
  // font is left unchanged.
  if (!QFontDatabase::families().contains(fallback)) return false;
  QFont font = QApplication::font();
  font.setFamily(fallback);
  font.setPixelSize(12);
  QApplication::setFont(font);
  return true;
}

QString DrawnFamily(const QString& requested) { return QFontInfo(QFont(requested)).family(); }

}  // namespace qtws

#include "widgetset/qt/WidgetPeer.h"

#include <QFontInfo>

#include "platform/vcl/Forms.h"
#include "widgetset/qt/Fonts.h"

namespace qtws {
namespace {

int applying = 0;

}  // namespace

QWidget* WidgetOf(const vcl::TControl* control) {
  if (control == nullptr) return nullptr;
  auto* peer = dynamic_cast<QtPeer*>(control->Peer());
  return peer != nullptr ? peer->Widget() : nullptr;
}

vcl::TControl* ControlOf(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const QVariant value = w->property(WidgetPeer<vcl::TControlPeer>::kControlProperty);
    if (value.isValid()) return static_cast<vcl::TControl*>(value.value<void*>());
    // A message box or dialog parented to a form is a window of its own: its keys are not the form's.
    if (w->isWindow()) break;
  }
  return nullptr;
}

bool ApplyingModelChange() { return applying > 0; }

void ReportError(const std::exception& error) {
  try {
    vcl::Application()->HandleException(error);
  } catch (...) {
    // The report itself failed: nothing sensible is left to do from inside an event.
  }
}

ModelChange::ModelChange(QObject* object) : blocker_(object) { ++applying; }
ModelChange::~ModelChange() { --applying; }

QFont ToQFont(const vcl::TFont& font) {
  QFont qfont(QString::fromStdString(font.name));
  qfont.setPixelSize(font.height > 0 ? font.height : 12);
  qfont.setBold(font.bold);
  qfont.setItalic(font.italic);
  qfont.setUnderline(font.underline);
  // The forms ask for "宋体"; where it is missing the registered fallback draws it.
  if (!QFontInfo(qfont).exactMatch())
    qfont.setFamilies({QString::fromStdString(font.name), QString::fromUtf8(kChineseFallbackFamily)});
  return qfont;
}

}  // namespace qtws

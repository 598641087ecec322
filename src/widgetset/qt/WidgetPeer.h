#pragma once
// The part every Qt peer shares: one widget per control, the control's common state applied to
// it, and the guard that keeps a change from the model from coming back as user input.
#include <QFont>
#include <QSignalBlocker>
#include <QWidget>

#include <string>

#include "platform/vcl/Controls.h"
#include "widgetset/qt/Colors.h"

namespace qtws {

/// What the backend knows of any Qt peer: the control and its widget.
class QtPeer {
 public:
  virtual ~QtPeer() = default;
  virtual QWidget* Widget() const = 0;
  virtual vcl::TControl& Control() const = 0;
};

/// The widget drawing a control, nullptr when the control has no Qt peer.
QWidget* WidgetOf(const vcl::TControl* control);
/// The control a widget (or its nearest mapped ancestor in the same window) draws, nullptr when none.
vcl::TControl* ControlOf(const QWidget* widget);

/// True while a peer applies a change from the model: input handlers ignore what Qt reports then.
bool ApplyingModelChange();

/// Counts the scope as applying a model change, and blocks the widget's signals.
class ModelChange {
 public:
  explicit ModelChange(QObject* object);
  ~ModelChange();
  ModelChange(const ModelChange&) = delete;
  ModelChange& operator=(const ModelChange&) = delete;

 private:
  QSignalBlocker blocker_;
};

/// Hands an error raised by a user action to the application's default error report.
void ReportError(const std::exception& error);

/// Runs a user action from a Qt event: an error it raises goes to the application's default error
/// report, as the window framework's message loop does; it must not unwind through Qt.
template <class Action>
void UserAction(Action&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    ReportError(error);
  }
}

/// The QFont for a control font (pixel height, family with the Chinese fallback, style).
QFont ToQFont(const vcl::TFont& font);

/// Base of the peers: Base is the model's peer class, the widget is owned by the peer.
template <class Base>
class WidgetPeer : public Base, public QtPeer {
 public:
  WidgetPeer(vcl::TControl& control, QWidget* widget) : control_(control), widget_(widget) {
    widget_->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(&control_)));
    widget_->setObjectName(QString::fromStdString(control_.Name()));
    widget_->setAttribute(Qt::WA_NoSystemBackground, false);
  }
  ~WidgetPeer() override { delete widget_; }

  QWidget* Widget() const override { return widget_; }
  vcl::TControl& Control() const override { return control_; }

  void SetParent(vcl::TWinControl* parent) override {
    ModelChange change(widget_);
    const bool visible = control_.Visible();
    widget_->setParent(parent != nullptr ? WidgetOf(parent) : nullptr);
    widget_->setVisible(visible && parent != nullptr && WidgetOf(parent) != nullptr);
  }
  void SetVisible(bool visible) override {
    ModelChange change(widget_);
    if (widget_->parentWidget() != nullptr) widget_->setVisible(visible);
  }
  void SetEnabled(bool enabled) override {
    ModelChange change(widget_);
    widget_->setEnabled(enabled);
  }
  void SetBounds(int left, int top, int width, int height) override {
    ModelChange change(widget_);
    widget_->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  }
  void SetColor(vcl::TColor color) override {
    const QColor paint = ToQColor(color, widget_->palette());
    if (!paint.isValid()) return;
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, paint);
    palette.setColor(QPalette::Base, paint);
    palette.setColor(QPalette::Button, paint);
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(true);
  }
  void SetFont(const vcl::TFont& font) override {
    widget_->setFont(ToQFont(font));
    const QColor text = ToQColor(font.color, widget_->palette());
    if (text.isValid()) {
      // Not in the disabled group: a disabled control keeps the platform's grey text.
      QPalette palette = widget_->palette();
      for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
      }
      widget_->setPalette(palette);
    }
  }
  void SetHint(const std::string& hint, bool showHint) override {
    widget_->setToolTip(showHint ? QString::fromStdString(hint) : QString());
  }

  static constexpr const char* kControlProperty = "quelvarControl";

 protected:
  vcl::TControl& control_;
  QWidget* widget_;
};

}  // namespace qtws

#include "widgetset/qt/StdPeers.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "widgetset/qt/WidgetPeer.h"

namespace qtws {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// CR LF, a lone CR and a lone LF each end a line, as the label measures its caption; Qt breaks at LF only.
QString WithLineFeeds(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// ---------------------------------------------------------------------------------------------
// Forms: a top-level window whose size is the form's client size.

class FormWidget : public QWidget {
 public:
  explicit FormWidget(vcl::TForm& form) : form_(form) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The model decides: Close hides the form (through the application's peer) or keeps it.
    event->ignore();
    if (!ApplyingModelChange()) UserAction([this] { form_.UserClose(); });
  }

 private:
  vcl::TForm& form_;
};

class FormPeer : public WidgetPeer<vcl::TFormPeer> {
 public:
  explicit FormPeer(vcl::TForm& form) : WidgetPeer(form, new FormWidget(form)), form_(form) {
    widget_->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  void SetParent(vcl::TWinControl*) override {}
  void SetVisible(bool) override {}  // shown and hidden through the application's peer
  void SetCaption(const std::string& caption) override { widget_->setWindowTitle(Q(caption)); }
  void SetBounds(int left, int top, int width, int height) override {
    ModelChange change(widget_);
    if (fixed_) {
      widget_->setFixedSize(width, height);
    } else {
      widget_->resize(width, height);
    }
    if (form_.Position() == vcl::TPosition::poDesigned) widget_->move(left, top);
  }
  void SetBorderStyle(int borderStyle) override {
    const auto style = static_cast<vcl::TBorderStyle>(borderStyle);
    fixed_ = style == vcl::TBorderStyle::bsSingle || style == vcl::TBorderStyle::bsDialog ||
             style == vcl::TBorderStyle::bsToolWindow;
    if (fixed_) {
      widget_->setFixedSize(form_.Width(), form_.Height());
    } else {
      widget_->setMinimumSize(0, 0);
      widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
  }
  void SetBorderIcons(unsigned icons) override {
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (icons & vcl::biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons & vcl::biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    if (icons & vcl::biMaximize) flags |= Qt::WindowMaximizeButtonHint;
    const bool visible = widget_->isVisible();
    widget_->setWindowFlags(flags);
    if (visible) widget_->show();
  }
  void SetFocus() override {}

 private:
  vcl::TForm& form_;
  bool fixed_ = false;
};

// ---------------------------------------------------------------------------------------------
// Panels: bevels drawn as the original platform draws them, the caption centred.

class PanelWidget : public QWidget {
 public:
  explicit PanelWidget(vcl::TPanel& panel) : panel_(panel) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QRect r = rect();
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    auto bevel = [&](vcl::TBevelCut cut) {
      if (cut == vcl::TBevelCut::bvNone) return;
      for (int i = 0; i < panel_.BevelWidth(); ++i) {
        if (cut != vcl::TBevelCut::bvSpace) {
          const bool raised = cut == vcl::TBevelCut::bvRaised;
          painter.setPen(raised ? light : dark);
          painter.drawLine(r.topLeft(), r.topRight());
          painter.drawLine(r.topLeft(), r.bottomLeft());
          painter.setPen(raised ? dark : light);
          painter.drawLine(r.bottomLeft(), r.bottomRight());
          painter.drawLine(r.topRight(), r.bottomRight());
        }
        r.adjust(1, 1, -1, -1);
      }
    };
    bevel(panel_.BevelOuter());
    r.adjust(panel_.BorderWidth(), panel_.BorderWidth(), -panel_.BorderWidth(), -panel_.BorderWidth());
    bevel(panel_.BevelInner());
    if (!panel_.Caption().empty()) {
      painter.setPen(palette().color(QPalette::WindowText));
      Qt::Alignment align = Qt::AlignVCenter;
      switch (panel_.Alignment()) {
        case vcl::TAlignment::taLeftJustify:
          align |= Qt::AlignLeft;
          break;
        case vcl::TAlignment::taRightJustify:
          align |= Qt::AlignRight;
          break;
        case vcl::TAlignment::taCenter:
          align |= Qt::AlignHCenter;
          break;
      }
      painter.drawText(r, static_cast<int>(align), Q(vcl::StripHotkey(panel_.Caption())));
    }
  }

 private:
  vcl::TPanel& panel_;
};

class PanelPeer : public WidgetPeer<vcl::TPanelPeer> {
 public:
  explicit PanelPeer(vcl::TPanel& panel) : WidgetPeer(panel, new PanelWidget(panel)) {
    widget_->setAutoFillBackground(true);
  }
  void SetCaption(const std::string&) override { widget_->update(); }
  void SetBevel(int, int, int) override { widget_->update(); }
  void SetAlignment(vcl::TAlignment) override { widget_->update(); }
};

// Containers without drawing of their own (tab sheets, and kinds the backend does not know).
class ContainerPeer : public WidgetPeer<vcl::TWinControlPeer> {
 public:
  explicit ContainerPeer(vcl::TControl& control) : WidgetPeer(control, new QWidget) {}
  void SetCaption(const std::string&) override;
};

// ---------------------------------------------------------------------------------------------
// Labels.

class LabelPeer : public WidgetPeer<vcl::TLabelPeer> {
 public:
  explicit LabelPeer(vcl::TLabel& label)
      : WidgetPeer(label, new QLabel), label_(static_cast<QLabel*>(widget_)) {
    label_->setTextFormat(Qt::PlainText);
  }
  void SetCaption(const std::string& caption) override {
    label_->setText(WithLineFeeds(Q(vcl::StripHotkey(caption))));
  }
  void SetAlignment(vcl::TAlignment alignment) override {
    switch (alignment) {
      case vcl::TAlignment::taLeftJustify:
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        break;
      case vcl::TAlignment::taRightJustify:
        label_->setAlignment(Qt::AlignRight | Qt::AlignTop);
        break;
      case vcl::TAlignment::taCenter:
        label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        break;
    }
  }
  // A label is transparent over its parent unless it was given a colour of its own.
  void SetColor(vcl::TColor) override {}

 private:
  QLabel* label_;
};

// ---------------------------------------------------------------------------------------------
// Edits: Qt edits the text; each change reaches the model as the user's new text.

// Typed text reaches the QLineEdit once per turn of the event loop, not once per key: Qt lays the
// whole line out again on every change, so showing each key at once would make typing cost the
// square of the text's length. Anything that lets Qt read or edit the line shows the text first.
class TypedTextShower : public QObject {
 public:
  TypedTextShower(QLineEdit* line, const vcl::TEdit& edit) : QObject(line), line_(line), edit_(edit) {
    line->installEventFilter(this);
  }
  void Typed() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { Show(); }, Qt::QueuedConnection);
  }
  /// The model set the text itself: nothing typed is left to show.
  void Drop() { pending_ = false; }
  void Show() {
    if (!pending_) return;
    pending_ = false;
    ModelChange change(line_);
    line_->setText(Q(edit_.Text()));
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Key releases and shortcut checks come with every key and do not touch the text.
    if (event->type() != QEvent::KeyRelease && event->type() != QEvent::ShortcutOverride) Show();
    return false;
  }

 private:
  QLineEdit* line_;
  const vcl::TEdit& edit_;
  bool pending_ = false;
};

class EditPeer : public WidgetPeer<vcl::TEditPeer> {
 public:
  explicit EditPeer(vcl::TEdit& edit)
      : WidgetPeer(edit, new QLineEdit),
        edit_(edit),
        line_(static_cast<QLineEdit*>(widget_)),
        typed_(new TypedTextShower(line_, edit)) {
    line_->setFrame(true);
    QObject::connect(line_, &QLineEdit::textEdited, line_, [this](const QString& text) {
      if (ApplyingModelChange()) return;
      UserAction([&] { edit_.UserReplaceText(text.toStdString()); });
      // The model may refuse or cut the text: show what it holds.
      if (line_->text().toStdString() != edit_.Text()) SetText(edit_.Text());
    });
  }
  void SetCaption(const std::string& text) override { SetText(text); }
  void SetText(const std::string& text) override {
    typed_->Drop();
    if (line_->text().toStdString() == text) return;
    ModelChange change(line_);
    line_->setText(Q(text));
  }
  void TextTyped(const std::string&, std::string_view) override { typed_->Typed(); }
  void SetMaxLength(int) override {}  // the model cuts what the user types
  void SetReadOnly(bool readOnly) override { line_->setReadOnly(readOnly); }
  void SetImeClosed(bool closed) override { line_->setAttribute(Qt::WA_InputMethodEnabled, !closed); }
  void SetFocus() override {
    ModelChange change(line_);
    line_->setFocus(Qt::OtherFocusReason);
  }

 private:
  vcl::TEdit& edit_;
  QLineEdit* line_;
  TypedTextShower* typed_;  // owned by the line
};

// ---------------------------------------------------------------------------------------------
// Buttons and radio buttons: a click is the control's Click().

class ButtonPeer : public WidgetPeer<vcl::TButtonPeer> {
 public:
  explicit ButtonPeer(vcl::TButton& button)
      : WidgetPeer(button, new QPushButton), button_(static_cast<QPushButton*>(widget_)) {
    button_->setAutoDefault(false);
    QObject::connect(button_, &QPushButton::clicked, button_, [&button] {
      if (!ApplyingModelChange()) UserAction([&button] { button.Click(); });
    });
  }
  // Qt shows the "&" accelerator underlined; the keys themselves go to the model.
  void SetCaption(const std::string& caption) override { button_->setText(Q(caption)); }
  void SetDefault(bool isDefault) override { button_->setDefault(isDefault); }
  void SetColor(vcl::TColor) override {}
  void SetFocus() override {
    ModelChange change(button_);
    button_->setFocus(Qt::OtherFocusReason);
  }

 private:
  QPushButton* button_;
};

class RadioPeer : public WidgetPeer<vcl::TCheckPeer> {
 public:
  explicit RadioPeer(vcl::TRadioButton& radio)
      : WidgetPeer(radio, new QRadioButton), radio_(static_cast<QRadioButton*>(widget_)) {
    // Exclusive groups are the model's business: Qt must not uncheck anything by itself.
    radio_->setAutoExclusive(false);
    QObject::connect(radio_, &QRadioButton::clicked, radio_, [this, &radio] {
      if (ApplyingModelChange()) return;
      UserAction([&radio] { radio.Click(); });
      SetChecked(radio.Checked());
    });
  }
  void SetCaption(const std::string& caption) override { radio_->setText(Q(caption)); }
  void SetChecked(bool checked) override {
    ModelChange change(radio_);
    radio_->setChecked(checked);
  }
  void SetColor(vcl::TColor) override {}
  void SetFocus() override {
    ModelChange change(radio_);
    radio_->setFocus(Qt::OtherFocusReason);
  }

 private:
  QRadioButton* radio_;
};

// ---------------------------------------------------------------------------------------------
// Page controls: the tab row is drawn here; the sheets are children placed by the model.

class PageControlPeer : public WidgetPeer<vcl::TPageControlPeer> {
 public:
  explicit PageControlPeer(vcl::TPageControl& pages)
      : WidgetPeer(pages, new QWidget), pages_(pages), tabs_(new QTabBar(widget_)) {
    tabs_->setObjectName("Tabs");
    tabs_->setDrawBase(true);
    tabs_->setExpanding(false);
    QObject::connect(tabs_, &QTabBar::currentChanged, tabs_, [this](int index) {
      if (ApplyingModelChange() || index < 0) return;
      UserAction([&] { pages_.UserSelect(index); });
      // OnChanging may have refused: show the page the model holds.
      SetActivePageIndex(pages_.ActivePageIndex());
    });
  }
  void PagesChanged() override {
    ModelChange change(tabs_);
    while (tabs_->count() > 0) tabs_->removeTab(0);
    for (int i = 0; i < pages_.PageCount(); ++i)
      tabs_->addTab(Q(vcl::StripHotkey(pages_.Pages(i)->Caption())));
    tabs_->setCurrentIndex(pages_.ActivePageIndex());
    Place();
  }
  void SetActivePageIndex(int index) override {
    ModelChange change(tabs_);
    tabs_->setCurrentIndex(index);
  }
  void SetBounds(int left, int top, int width, int height) override {
    WidgetPeer::SetBounds(left, top, width, height);
    Place();
  }
  void SetColor(vcl::TColor) override {}
  void RefreshCaptions() { PagesChanged(); }

 private:
  void Place() {
    tabs_->setGeometry(0, 0, widget_->width(), tabs_->sizeHint().height());
    tabs_->raise();
  }

  vcl::TPageControl& pages_;
  QTabBar* tabs_;
};

void ContainerPeer::SetCaption(const std::string&) {
  // A sheet's caption is its tab's text.
  auto* sheet = dynamic_cast<vcl::TTabSheet*>(&control_);
  if (sheet == nullptr || sheet->PageControl() == nullptr) return;
  if (auto* pages = dynamic_cast<PageControlPeer*>(sheet->PageControl()->Peer())) pages->RefreshCaptions();
}

// ---------------------------------------------------------------------------------------------
// Splitters: dragging reports the distance to the model, which resizes its neighbour.

class SplitterWidget : public QWidget {
 public:
  explicit SplitterWidget(vcl::TSplitter& splitter) : splitter_(splitter) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override { last_ = event->globalPosition().toPoint(); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint now = event->globalPosition().toPoint();
    const bool vertical =
        splitter_.Align() == vcl::TAlign::alLeft || splitter_.Align() == vcl::TAlign::alRight;
    const int delta = vertical ? now.x() - last_.x() : now.y() - last_.y();
    if (delta != 0) UserAction([&] { splitter_.UserDrag(delta); });
    last_ = now;
  }

 private:
  vcl::TSplitter& splitter_;
  QPoint last_;
};

class SplitterPeer : public WidgetPeer<vcl::TControlPeer> {
 public:
  explicit SplitterPeer(vcl::TSplitter& splitter)
      : WidgetPeer(splitter, new SplitterWidget(splitter)), splitter_(splitter) {}
  void SetBounds(int left, int top, int width, int height) override {
    WidgetPeer::SetBounds(left, top, width, height);
    const bool vertical =
        splitter_.Align() == vcl::TAlign::alLeft || splitter_.Align() == vcl::TAlign::alRight;
    widget_->setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
  }

 private:
  vcl::TSplitter& splitter_;
};

}  // namespace

std::unique_ptr<vcl::TControlPeer> CreateStdPeer(vcl::TControl& control) {
  if (auto* form = dynamic_cast<vcl::TForm*>(&control)) return std::make_unique<FormPeer>(*form);
  if (auto* pages = dynamic_cast<vcl::TPageControl*>(&control))
    return std::make_unique<PageControlPeer>(*pages);
  if (auto* panel = dynamic_cast<vcl::TPanel*>(&control)) return std::make_unique<PanelPeer>(*panel);
  if (auto* label = dynamic_cast<vcl::TLabel*>(&control)) return std::make_unique<LabelPeer>(*label);
  if (auto* edit = dynamic_cast<vcl::TEdit*>(&control)) return std::make_unique<EditPeer>(*edit);
  if (auto* button = dynamic_cast<vcl::TButton*>(&control)) return std::make_unique<ButtonPeer>(*button);
  if (auto* radio = dynamic_cast<vcl::TRadioButton*>(&control)) return std::make_unique<RadioPeer>(*radio);
  if (auto* splitter = dynamic_cast<vcl::TSplitter*>(&control))
    return std::make_unique<SplitterPeer>(*splitter);
  if (dynamic_cast<vcl::TWinControl*>(&control) != nullptr) return std::make_unique<ContainerPeer>(control);
  return nullptr;
}

}  // namespace qtws

// The Qt peers of the standard kinds, driven with QTest: user input reaches the model's user
// actions, and model changes reach the widgets without coming back as input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "widgetset/qt/Backend.h"
#include "widgetset/qt/InputRouter.h"
#include "widgetset/qt/Translations.h"
#include "widgetset/qt/WidgetPeer.h"

namespace qtws {
namespace {

// A small window: a page control with two sheets; on the first a panel with an edit, a button
// and two radio buttons.
class SampleForm : public vcl::TForm {
 public:
  SampleForm() : vcl::TForm(nullptr) {
    SetName("SampleForm");
    SetCaption("样例");
    SetBorderStyle(vcl::TBorderStyle::bsSingle);
    SetClientWidth(400);
    SetClientHeight(300);
    // The F1 test relies on this: the key is typed into the edit, yet the form's own OnKeyDown has
    // to see it.
    SetKeyPreview(true);
    pages = Make<vcl::TPageControl>("Pages", this);
    pages->SetAlign(vcl::TAlign::alClient);
    one = new vcl::TTabSheet(this);
    one->SetName("TabOne");
    one->SetCaption("一级审核");
    one->SetPageControl(pages);
    two = new vcl::TTabSheet(this);
    two->SetName("TabTwo");
    two->SetCaption("二级审核");
    two->SetPageControl(pages);
    panel = Make<vcl::TPanel>("Panel1", one);
    panel->SetAlign(vcl::TAlign::alClient);
    edit = Make<vcl::TEdit>("Edit1", panel);
    edit->SetBounds(10, 10, 120, 20);
    edit->SetMaxLength(6);
    edit->SetTabStop(true);
    save = Make<vcl::TBitBtn>("BtnSave", panel);
    // The ampersand makes S the accelerator, which the Alt+S test presses while the edit has the
    // focus.
    save->SetCaption("一级审核(&S)");
    save->SetBounds(10, 40, 100, 25);
    save->SetTabStop(true);
    // Both radio buttons get the same parent. That puts them in one group, so checking RadioA
    // later clears RadioB without a call of its own.
    radioA = Make<vcl::TRadioButton>("RadioA", panel);
    radioA->SetBounds(10, 80, 80, 20);
    radioA->SetCaption("甲");
    radioB = Make<vcl::TRadioButton>("RadioB", panel);
    radioB->SetBounds(100, 80, 80, 20);
    radioB->SetCaption("乙");
    save->OnClick = [this](vcl::TObject*) { log.push_back("save"); };
    // Logs the text as the model holds it at that moment, so typing leaves one entry for each
    // accepted character and a refused one leaves no trace.
    edit->OnChange = [this](vcl::TObject*) { log.push_back("change " + edit->Text()); };
    OnKeyDown = [this](vcl::TObject*, vcl::TKey& key, vcl::TShiftState) {
      if (key == vcl::VK_F1) log.push_back("help");
    };
    pages->OnChange = [this](vcl::TObject*) {
      log.push_back("page " + std::to_string(pages->ActivePageIndex()));
    };
  }

  // Creates a control and places it under `parent`. The name matters beyond the model: the tests
  // look the Qt widgets up by the same string, so a changed name here makes Find return null.
  template <class T>
  T* Make(const char* name, vcl::TWinControl* parent) {
    T* control = new T(this);
    control->SetName(name);
    control->SetParent(parent);
    return control;
  }

  vcl::TPageControl* pages;
  vcl::TTabSheet* one;
  vcl::TTabSheet* two;
  vcl::TPanel* panel;
  vcl::TEdit* edit;
  vcl::TBitBtn* save;
  vcl::TRadioButton* radioA;
  vcl::TRadioButton* radioB;
  // The handlers append here in the order they run. Tests compare the whole vector, so a missing,
  // doubled or echoed event fails as surely as a wrong one.
  std::vector<std::string> log;
};

class StdPeers : public testing::Test {
 protected:
  // The backend has to be in place before the form is shown, since the widget comes from it. A
  // failed ASSERT here keeps the test body from running, so the tests can use `window` without
  // checking it again.
  void SetUp() override {
    InstallBackend();
    form = std::make_unique<SampleForm>();
    form->Show();
    window = WidgetOf(form.get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  // Searches all descendants of the window by object name and type. It returns null when nothing
  // matches, and most callers use the result directly, so name and type must both be right.
  template <class W>
  W* Find(const char* name) {
    return window->findChild<W*>(name);
  }

  std::unique_ptr<SampleForm> form;
  QWidget* window = nullptr;
};

TEST_F(StdPeers, WindowFollowsTheModel) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("样例"));
  // QWidget::size leaves out the window frame, so it can be compared with the model's client size.
  EXPECT_EQ(window->size(), QSize(400, 300));
  auto* button = Find<QPushButton>("BtnSave");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("一级审核(&S)"));
  EXPECT_EQ(button->geometry(), QRect(10, 40, 100, 25));
  form->save->SetEnabled(false);
  EXPECT_FALSE(button->isEnabled());
  form->pages->SetActivePageIndex(1);
  EXPECT_EQ(Find<QTabBar>("Tabs")->currentIndex(), 1);
  EXPECT_FALSE(Find<QWidget>("TabOne")->isVisible());
  EXPECT_EQ(form->log, std::vector<std::string>{});  // programmatic changes are no user input
}

TEST_F(StdPeers, ClicksAndTypingGoThroughTheUserActions) {
  // The log is compared only at the end, so the order of the steps in this test is also the order
  // of the expected entries.
  QTest::mouseClick(Find<QPushButton>("BtnSave"), Qt::LeftButton);
  auto* line = Find<QLineEdit>("Edit1");
  QTest::mouseClick(line, Qt::LeftButton);
  EXPECT_TRUE(form->edit->Focused());
  QTest::keyClicks(line, "4101019");  // MaxLength 6 cuts the seventh character
  // The model is checked before the event loop turns and the widget after it, because the typed
  // text reaches the line edit's display only on that turn.
  EXPECT_EQ(form->edit->Text(), "410101");
  QApplication::processEvents();  // typed text is shown once per turn of the event loop
  EXPECT_EQ(line->text(), QStringLiteral("410101"));
  QTest::keyClick(line, Qt::Key_F1);
  // The point lies near the left edge and halfway down the 20 pixel height, on the indicator. The
  // centre of an 80 pixel wide button with a one-character caption could miss the part that reacts
  // to clicks.
  QTest::mouseClick(Find<QRadioButton>("RadioB"), Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_TRUE(form->radioB->Checked());
  EXPECT_TRUE(Find<QRadioButton>("RadioB")->isChecked());
  QTest::mouseClick(Find<QRadioButton>("RadioA"), Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_FALSE(Find<QRadioButton>("RadioB")->isChecked());
  std::vector<std::string> expected = {"save"};
  // Seven keys were typed but six entries are expected: the seventh is cut and must not fire
  // OnChange.
  for (const char* text : {"4", "41", "410", "4101", "41010", "410101"})
    expected.push_back(std::string("change ") + text);
  expected.push_back("help");
  EXPECT_EQ(form->log, expected);
}

TEST_F(StdPeers, AcceleratorsAndTabsAreTheModels) {
  auto* line = Find<QLineEdit>("Edit1");
  QTest::mouseClick(line, Qt::LeftButton);
  QTest::keyClick(line, Qt::Key_S, Qt::AltModifier);  // clicks BtnSave once, through the model
  EXPECT_EQ(form->log, std::vector<std::string>{"save"});
  // Tab moves from the edit to the next tab stop. Model focus and Qt focus are checked separately,
  // since either could move without the other.
  QTest::keyClick(line, Qt::Key_Tab);
  EXPECT_TRUE(form->save->Focused());
  EXPECT_TRUE(Find<QPushButton>("BtnSave")->hasFocus());
  form->save->SetEnabled(false);
  QTest::keyClick(Find<QPushButton>("BtnSave"), Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(form->log, std::vector<std::string>{"save"});  // a disabled button ignores it
}

TEST_F(StdPeers, TabClickSelectsThePage) {
  QTabBar* tabs = Find<QTabBar>("Tabs");
  // Unlike SetActivePageIndex in the first test, a click on the tab counts as user input and so
  // fires OnChange.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  EXPECT_EQ(form->pages->ActivePageIndex(), 1);
  EXPECT_EQ(form->log, std::vector<std::string>{"page 1"});
  EXPECT_TRUE(Find<QWidget>("TabTwo")->isVisible());
}

// Pixels of exactly this colour in the widget as drawn.
int PixelsOf(QWidget* widget, const QColor& colour) {
  // Grabbing renders the widget into an image, so other windows on top do not matter. The count is
  // in image pixels and depends on the screen's scale, so callers should compare it only with
  // zero.
  const QImage image = widget->grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == colour ? 1 : 0;
  }
  return count;
}

TEST_F(StdPeers, ADisabledButtonWithAColouredFontIsDrawnGrey) {
  vcl::TFont font = form->save->Font();
  font.color = vcl::clBlue;
  // Antialiased edges blend with the background and do not count as pure blue. Bold strokes are
  // more likely to have solid pixels inside.
  font.bold = true;
  form->save->SetFont(font);
  auto* button = Find<QPushButton>("BtnSave");
  const QColor blue(0, 0, 255);
  // Without this check the zero expected below would also pass if the font colour had never been
  // drawn at all.
  EXPECT_GT(PixelsOf(button, blue), 0);
  form->save->SetEnabled(false);
  EXPECT_EQ(PixelsOf(button, blue), 0);
  EXPECT_NE(button->palette().color(QPalette::Disabled, QPalette::ButtonText), blue);
}

TEST_F(StdPeers, AFocusedButtonShowsItsFocusFrameHoweverItGotTheFocus) {
  auto* button = Find<QPushButton>("BtnSave");
  const QImage unfocused = button->grab().toImage();
  QTest::mouseClick(Find<QLineEdit>("Edit1"), Qt::LeftButton);
  // Qt styles can limit the focus frame to focus that came by the keyboard, so focus set by a call
  // is the case worth testing.
  form->save->SetFocus();  // by the program, as the window's handlers do
  ASSERT_TRUE(button->hasFocus());
  EXPECT_NE(button->grab().toImage(), unfocused);
}

TEST_F(StdPeers, CtrlTabAndCtrlPageKeysTurnThePages) {
  struct Turn {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  // Two pages: forward and backward (round the start) both reach the second.
  const Turn turns[] = {{"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier},
                        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
                        {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier},
                        {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier}};
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.name);
    // Each round starts on the first page, because Edit1 lies there and has to be visible to be
    // clicked. The log is then cleared so that it holds only this round's event.
    form->pages->SetActivePageIndex(0);
    form->log.clear();
    auto* line = Find<QLineEdit>("Edit1");
    QTest::mouseClick(line, Qt::LeftButton);
    // Qt reports Tab with Shift held as Key_Backtab, which is why the table uses that key for the
    // backward turn.
    QTest::keyClick(line, turn.key, turn.modifiers);
    EXPECT_EQ(form->pages->ActivePageIndex(), 1);
    EXPECT_EQ(form->log, std::vector<std::string>{"page 1"});
    EXPECT_EQ(Find<QTabBar>("Tabs")->currentIndex(), 1);
  }
}

TEST(QtTexts, AnEditBoxsOwnContextMenuIsInChinese) {
  ASSERT_TRUE(InstallChineseTranslations()) << "qt6-translations-l10n is not installed";
  QLineEdit line;
  // The caller owns the menu that createStandardContextMenu returns. Its texts are translated as
  // it is built, so the translations have to be installed first.
  const std::unique_ptr<QMenu> menu(line.createStandardContextMenu());
  QStringList texts;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text();
  }
  ASSERT_FALSE(texts.isEmpty());
  for (const QString& text : texts) {
    // One character in the range is enough, so a text may also hold Latin letters, such as a
    // mnemonic or a shortcut.
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) {
      return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff;
    })) << text.toStdString();
  }
}

TEST_F(StdPeers, SelfSizingLabelHoldsWhatQtDraws) {
  auto* label = form->Make<vcl::TLabel>("LbCaption", form->panel);
  label->SetLeft(200);
  label->SetTop(10);
  Realize(*form);
  // One line with digits, and a caption whose lines end in LF, CR LF and a lone CR.
  for (const std::string caption : {"(合作医疗证号或患者姓名,按F3继续查找)", "报\n\r\n\r销\n\r\n\r明"}) {
    SCOPED_TRACE(caption);
    label->SetCaption(caption);
    auto* drawn = Find<QLabel>("LbCaption");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->geometry(), QRect(label->Left(), label->Top(), label->Width(), label->Height()));
    EXPECT_LE(drawn->sizeHint().width(), label->Width());
    EXPECT_LE(drawn->sizeHint().height(), label->Height());
    // The label may be at most half a line taller than Qt needs. With a 16 pixel line that is 8
    // pixels, so a line counted once too often fails here.
    EXPECT_GE(drawn->sizeHint().height(), label->Height() - QFontMetrics(drawn->font()).height() / 2);
  }
  // Reads the caption left by the loop's last round. LF, CR LF and CR count as one line end each,
  // and two gaps of three make six.
  EXPECT_EQ(Find<QLabel>("LbCaption")->text().count('\n'), 6);  // three line ends between each two characters
}

TEST_F(StdPeers, ClosingTheWindowHidesTheForm) {
  // Closing must only hide the window. The pointer taken in SetUp is used again below, and Show
  // has to bring back that same widget.
  window->close();
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(window->isVisible());
  form->Show();
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace qtws

// Typing into an edit box at machine speed (a scanner, a replay): the box shows the typed text once
// per turn of the event loop, and every edit Qt makes itself starts from the text the model holds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "widgetset/qt/Backend.h"
#include "widgetset/qt/WidgetPeer.h"

namespace {

class EditTyping : public testing::Test {
 protected:
  void SetUp() override {
    qtws::InstallBackend();
    form = std::make_unique<vcl::TForm>(nullptr);
    form->SetClientWidth(300);
    form->SetClientHeight(50);
    edit = new vcl::TEdit(form.get());
    edit->SetName("Edit1");
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 280, 24);
    edit->OnChange = [this](vcl::TObject*) { changes.push_back(edit->Text()); };
    form->Show();
    line = qtws::WidgetOf(form.get())->findChild<QLineEdit*>("Edit1");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(line->window()));
    QTest::mouseClick(line, Qt::LeftButton);
  }

  std::unique_ptr<vcl::TForm> form;
  vcl::TEdit* edit = nullptr;
  QLineEdit* line = nullptr;
  std::vector<std::string> changes;
};

TEST_F(EditTyping, QtsOwnEditsStartFromEverythingTyped) {
  QTest::keyClicks(line, "41010");
  QTest::keyClick(line, Qt::Key_Backspace);  // Qt deletes, from the text typed so far
  QTest::keyClicks(line, "29");
  EXPECT_EQ(edit->Text(), "410129");
  QTest::keyClick(line, Qt::Key_Home);
  QTest::keyClicks(line, "0");  // inside the text: Qt inserts, the model takes the new text
  EXPECT_EQ(edit->Text(), "0410129");
  EXPECT_EQ(line->text(), QStringLiteral("0410129"));
  EXPECT_THAT(changes,
              testing::ElementsAre("4", "41", "410", "4101", "41010", "4101", "41012", "410129", "0410129"));
}

TEST_F(EditTyping, TypedTextIsShownAfterTheBurstAndTheProgramsTextAtOnce) {
  QTest::keyClicks(line, "123");
  EXPECT_EQ(edit->Text(), "123");
  QApplication::processEvents();
  EXPECT_EQ(line->text(), QStringLiteral("123"));
  QTest::keyClicks(line, "45");
  edit->SetText("9");  // the program's text wins over keys not yet shown
  EXPECT_EQ(line->text(), QStringLiteral("9"));
  QApplication::processEvents();
  EXPECT_EQ(line->text(), QStringLiteral("9"));
  edit->UserType("87");
  QApplication::processEvents();
  EXPECT_EQ(line->text(), QStringLiteral("987"));
}

}  // namespace

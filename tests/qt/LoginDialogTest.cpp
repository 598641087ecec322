// The login dialog by keyboard alone: the focus starts in the first empty box, Tab moves on,
// Enter logs in, Esc gives up.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "desktop/LoginDialog.h"
#include "qt/support/ModalSteps.h"

namespace desktop {
namespace {

using qttest::ModalSteps;

// Types the text where the focus is, one key at a time, as a person does.
void TypeAtFocus(QWidget* modal, const QString& text) {
  for (const QChar c : text) QTest::keyClicks(ModalSteps::FocusIn(modal), QString(c));
}

TEST(LoginDialog, CodeTabPasswordEnterLogsInAndARetryStartsInThePassword) {
  DialogCredentials source("");
  ModalSteps steps;
  steps.Then([](QWidget* modal) {
    TypeAtFocus(modal, "001");
    QTest::keyClick(ModalSteps::FocusIn(modal), Qt::Key_Tab);
    TypeAtFocus(modal, "123456");
    QTest::keyClick(ModalSteps::FocusIn(modal), Qt::Key_Return);
  });
  std::optional<Credentials> first = source.Ask("");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->user, "001");
  EXPECT_EQ(first->password, "123456");

  // Refused: the code stays, the password box is empty and has the focus.
  steps.Then([](QWidget* modal) {
    auto* dialog = qobject_cast<LoginDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->UserBox()->text(), "001");
    EXPECT_TRUE(dialog->FailureLabel()->isVisible());
    TypeAtFocus(modal, "654321");
    QTest::keyClick(ModalSteps::FocusIn(modal), Qt::Key_Return);
  });
  std::optional<Credentials> second = source.Ask("用户代码或密码错误");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->user, "001");
  EXPECT_EQ(second->password, "654321");

  steps.Key(Qt::Key_Escape);
  EXPECT_FALSE(source.Ask("").has_value());
  EXPECT_TRUE(steps.Unexpected().empty()) << steps.Unexpected().front();
}

}  // namespace
}  // namespace desktop

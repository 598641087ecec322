/*
 * Supplies credentials to the login loop in three ways: a modal dialog, a fixed pair, or a hidden
 * terminal line. Each source takes the previous refusal as its argument, and an empty text marks
 * the first try. Returning nullopt ends the loop as a cancel.
 */
#include "desktop/LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iostream>

#include "widgetset/qt/Backend.h"

#include "platform/win32/HiddenInput.h"

namespace desktop {

LoginDialog::LoginDialog(const std::string& presetUser, QWidget* parent)
    : QDialog(parent),
      user_(new QLineEdit(this)),
      password_(new QLineEdit(this)),
      failure_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("用户登录"));
  user_->setObjectName("LoginUser");
  password_->setObjectName("LoginPassword");
  password_->setEchoMode(QLineEdit::Password);
  user_->setText(QString::fromStdString(presetUser));
  failure_->setStyleSheet("color: #b00000");
  failure_->hide();

  auto* buttons = new QDialogButtonBox(this);
  // The default button, so Enter in either box submits the login.
  buttons->addButton(QStringLiteral("登录"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("用户代码"), user_);
  form->addRow(QStringLiteral("密码"), password_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(failure_);
  layout->addWidget(buttons);
  // Runs after the preset code is filled in, because the choice of box depends on it.
  FocusFirstEmptyBox();
}

// A code of blanks alone counts as empty, matching the trimming done when the code is read.
void LoginDialog::FocusFirstEmptyBox() {
  (user_->text().trimmed().isEmpty() ? user_ : password_)->setFocus();
}

void LoginDialog::SetFailure(const std::string& failure) {
  failure_->setText(QString::fromStdString(failure));
  // An empty text hides the label, so the first try can pass through here like the later ones.
  failure_->setVisible(!failure.empty());
  password_->clear();
  FocusFirstEmptyBox();
}

std::optional<Credentials> DialogCredentials::Ask(const std::string& failure) {
  // Every try gets a new dialog; only the user code is carried over, through presetUser_, which a
  // cancel leaves unchanged.
  LoginDialog dialog(presetUser_);
  dialog.SetFailure(failure);
  if (qtws::ExecInFront(dialog) != QDialog::Accepted) return std::nullopt;
  presetUser_ = dialog.UserBox()->text().trimmed().toStdString();
  // The password is taken exactly as typed, since blanks may belong to it; only the code is
  // trimmed.
  return Credentials{presetUser_, dialog.PasswordBox()->text().toStdString()};
}

std::optional<Credentials> FixedCredentials::Ask(const std::string& failure) {
  // A non-empty failure means the fixed pair was already refused, and repeating it would only use
  // up the remaining tries.
  if (!failure.empty()) return std::nullopt;
  return credentials_;
}

std::optional<Credentials> TerminalCredentials::Ask(const std::string& failure) {
  // The user code stays the same for every try; only the password is asked again.
  if (!failure.empty()) std::cerr << failure << "\n";
  std::optional<std::string> password = win32::ReadHiddenLine("密码 (" + user_ + "): ");
  if (!password) return std::nullopt;
  return Credentials{user_, *password};
}

}  // namespace desktop

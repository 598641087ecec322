#pragma once
// The login dialog: user code and password, the reason of a refused try, OK and cancel.
#include <QDialog>

#include "desktop/Login.h"

class QLabel;
class QLineEdit;

namespace desktop {

class LoginDialog : public QDialog {
  Q_OBJECT

 public:
  explicit LoginDialog(const std::string& presetUser, QWidget* parent = nullptr);

  QLineEdit* UserBox() const { return user_; }
  QLineEdit* PasswordBox() const { return password_; }
  QLabel* FailureLabel() const { return failure_; }
  /// Shows the reason of the last refusal and clears the password for the next try.
  void SetFailure(const std::string& failure);

 private:
  /// The keyboard starts in 用户代码 until it holds a code, then in 密码.
  void FocusFirstEmptyBox();

  QLineEdit* user_;
  QLineEdit* password_;
  QLabel* failure_;
};

/// CredentialSource over LoginDialog, one modal showing per try.
class DialogCredentials : public CredentialSource {
 public:
  explicit DialogCredentials(std::string presetUser) : presetUser_(std::move(presetUser)) {}
  std::optional<Credentials> Ask(const std::string& failure) override;

 private:
  std::string presetUser_;
};

/// CredentialSource for --user with a fixed password (QUELVAR_PASSWORD): one try only, since
/// asking again would give the same answer.
class FixedCredentials : public CredentialSource {
 public:
  explicit FixedCredentials(Credentials credentials) : credentials_(std::move(credentials)) {}
  std::optional<Credentials> Ask(const std::string& failure) override;

 private:
  Credentials credentials_;
};

/// CredentialSource for --user without a display: the password from the terminal, not echoed.
class TerminalCredentials : public CredentialSource {
 public:
  explicit TerminalCredentials(std::string user) : user_(std::move(user)) {}
  std::optional<Credentials> Ask(const std::string& failure) override;

 private:
  std::string user_;
};


}  // namespace desktop

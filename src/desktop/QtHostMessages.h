#pragma once
// Host messages as Qt message boxes in Chinese, the wait notice and the help viewer.
#include <memory>

#include "desktop/HostMessages.h"

class QWidget;
class QLabel;
class QDialog;

namespace desktop {

class QtHostMessages : public HostMessages {
 public:
  QtHostMessages();
  ~QtHostMessages() override;

  void Alert(const std::string& text) override;
  void ShowHint(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  void ShowWait(bool show, const std::string& text) override;
  void OpenHelp(const std::string& page) override;

  /// The wait notice while it is up (for tests and screenshots), else nullptr.
  QWidget* WaitNotice() const;

 private:
  std::unique_ptr<QLabel> wait_;
  std::unique_ptr<QDialog> help_;
};

/// The window message boxes belong to: the active window, else none.
QWidget* MessageParent();

}  // namespace desktop

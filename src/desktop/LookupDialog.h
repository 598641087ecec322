#pragma once
// The code lookup dialog: a search box over the rows of the lookup; Enter or a double-click
// picks, Escape cancels.
#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "desktop/DesktopCodeSearch.h"

class QLineEdit;
class QTableWidget;
class QLabel;

namespace desktop {

class LookupDialog : public QDialog {
  Q_OBJECT

 public:
  explicit LookupDialog(LookupSession& session, QWidget* parent = nullptr);

  /// The picked row once the dialog was accepted.
  const std::optional<std::vector<std::string>>& Picked() const { return picked_; }
  QLineEdit* SearchBox() const { return search_; }
  QTableWidget* Table() const { return table_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refill();
  void PickCurrent();

  LookupSession& session_;
  QLineEdit* search_;
  QTableWidget* table_;
  QLabel* status_;
  std::vector<std::vector<std::string>> rows_;
  std::optional<std::vector<std::string>> picked_;
};

/// Shows the dialog modally over the active window.
class DialogLookupPicker : public LookupPicker {
 public:
  std::optional<std::vector<std::string>> Pick(LookupSession& session) override;
};

}  // namespace desktop

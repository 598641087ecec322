/*
 * Shows the rows of a lookup session and lets the user narrow them by typing and pick one. Every
 * change of the search text queries the session again and rebuilds the table from rows_, so table
 * row r always stands for rows_[r]. Picking copies that row before the dialog closes. The session
 * is held by reference and must outlive the dialog.
 */
#include "desktop/LookupDialog.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "desktop/QtHostMessages.h"
#include "platform/vcl/SysUtils.h"
#include "widgetset/qt/Backend.h"

namespace desktop {

LookupDialog::LookupDialog(LookupSession& session, QWidget* parent)
    : QDialog(parent),
      session_(session),
      search_(new QLineEdit(this)),
      table_(new QTableWidget(this)),
      status_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("代码查询"));
  resize(420, 360);
  search_->setObjectName("LookupCode");
  table_->setObjectName("LookupRows");
  // Columns are fixed here from the session's fields; Refill reads that many cells from each row,
  // so no row may be shorter.
  table_->setColumnCount(static_cast<int>(session_.Fields().size()));
  QStringList titles;
  for (const auto& field : session_.Fields()) titles << QString::fromStdString(field.title);
  table_->setHorizontalHeaderLabels(titles);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(search_);
  layout->addWidget(table_);
  layout->addWidget(status_);

  // Set before textChanged is connected, so the opening query runs once, through the explicit
  // Refill below.
  search_->setText(QString::fromStdString(session_.Request().code));
  // Both widgets are filtered, so Enter picks whichever of them has the keyboard.
  search_->installEventFilter(this);
  table_->installEventFilter(this);
  connect(search_, &QLineEdit::textChanged, this, [this] { Refill(); });
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { PickCurrent(); });
  Refill();
  search_->setFocus();  // typing filters at once, whenever the window manager hands over the keyboard
}

bool LookupDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      PickCurrent();
      return true;
    }
    // Up and down in the search box walk the rows, so that the keyboard alone can pick.
    if (watched == search_ && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) &&
        table_->rowCount() > 0) {
      const int step = key->key() == Qt::Key_Down ? 1 : -1;
      const int row = std::clamp(table_->currentRow() + step, 0, table_->rowCount() - 1);
      table_->selectRow(row);
      return true;
    }
  }
  // Other keys go on as usual, including Escape, which QDialog turns into a reject.
  return QDialog::eventFilter(watched, event);
}

void LookupDialog::Refill() {
  QString status;
  try {
    rows_ = session_.Rows(search_->text().toStdString());
    status =
        rows_.empty() ? QStringLiteral("没有符合条件的记录") : QStringLiteral("共 %1 条").arg(rows_.size());
  } catch (const std::exception& error) {
    // A failed query must not leave the earlier rows open to picking; the table empties and the
    // error text takes the place of the count. Catching it here also keeps it from passing through
    // Qt's signal delivery.
    rows_.clear();
    status = QString::fromStdString(error.what());
  }
  status_->setText(status);
  table_->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    for (int c = 0; c < table_->columnCount(); ++c) {
      // The table owns the item and deletes the one it replaces.
      table_->setItem(r, c, new QTableWidgetItem(QString::fromStdString(rows_[r][c])));
    }
  }
  // Makes the first match current, so Enter right after typing picks it.
  if (!rows_.empty()) table_->selectRow(0);
}

void LookupDialog::PickCurrent() {
  const int row = table_->currentRow();
  // With no rows or no current row, Enter does nothing and the dialog stays open.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  picked_ = rows_[row];
  accept();
}

std::optional<std::vector<std::string>> DialogLookupPicker::Pick(LookupSession& session) {
  LookupDialog dialog(session, MessageParent());
  if (qtws::ExecInFront(dialog) != QDialog::Accepted) return std::nullopt;
  // Returned as a copy, since the dialog ends with this call.
  return dialog.Picked();
}

}  // namespace desktop

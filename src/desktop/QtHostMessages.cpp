/*
 * Shows the host's messages, wait notice and help pages as Qt widgets. Message boxes live only for
 * one call and run through qtws::ExecInFront. The wait label and help dialog are made on first
 * use, then hidden or shown again; they have no Qt parent, so the unique_ptr members alone own
 * them.
 */
#include "desktop/QtHostMessages.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "widgetset/qt/Backend.h"

namespace desktop {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

void Box(QMessageBox::Icon icon, const QString& caption, const std::string& text) {
  // NoButton keeps Qt from adding a standard button beside the one captioned here.
  QMessageBox box(icon, caption, Q(text), QMessageBox::NoButton, MessageParent());
  box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
  qtws::ExecInFront(box);
}

}  // namespace

QWidget* MessageParent() { return QApplication::activeWindow(); }

// Constructor and destructor are defined here because the header only forward-declares QLabel and
// QDialog, and unique_ptr needs the complete types to delete them.
QtHostMessages::QtHostMessages() = default;

QtHostMessages::~QtHostMessages() = default;

void QtHostMessages::Alert(const std::string& text) {
  Box(QMessageBox::Warning, QStringLiteral("错误"), text);
}

void QtHostMessages::ShowHint(const std::string& text) {
  Box(QMessageBox::Information, QStringLiteral("提示"), text);
}

bool QtHostMessages::Confirm(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("确认"), Q(text), QMessageBox::NoButton,
                  MessageParent());
  QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
  // Enter and Esc both land on No, and closing the box counts as Esc, so only a deliberate Yes
  // returns true.
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  qtws::ExecInFront(box);
  return box.clickedButton() == yes;
}

void QtHostMessages::ShowWait(bool show, const std::string& text) {
  if (!show) {
    if (wait_) wait_->hide();
    return;
  }
  if (!wait_) {
    wait_ = std::make_unique<QLabel>();
    wait_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    wait_->setMargin(12);
    wait_->setFrameStyle(QFrame::Box | QFrame::Plain);
    wait_->setAlignment(Qt::AlignCenter);
  }
  wait_->setText(Q(text));
  // Sized before it is moved, because the centring uses its rectangle: a parent centre of
  // (500,400) and a label centre of (100,20) put the corner at (400,380).
  wait_->adjustSize();
  if (QWidget* parent = MessageParent()) {
    wait_->move(parent->geometry().center() - wait_->rect().center());
  }
  wait_->show();
  // The caller goes on working on this thread: paint the notice now, without waiting for input.
  wait_->repaint();
  // Clicks and keys stay queued meanwhile, so no new command starts in the middle of the caller's
  // work.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QWidget* QtHostMessages::WaitNotice() const { return wait_ && wait_->isVisible() ? wait_.get() : nullptr; }

void QtHostMessages::OpenHelp(const std::string& page) {
  if (!help_) {
    help_ = std::make_unique<QDialog>(nullptr, Qt::Window);
    QDialog* dialog = help_.get();
    dialog->setWindowTitle(QStringLiteral("帮助"));
    dialog->resize(720, 560);
    // The browser and the layout belong to the dialog and are deleted with it.
    auto* browser = new QTextBrowser(dialog);
    browser->setObjectName("HelpBrowser");
    browser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
  }
  auto* browser = help_->findChild<QTextBrowser*>("HelpBrowser");
  browser->setSource(QUrl::fromLocalFile(Q(page)));
  help_->show();
  // An open help window may lie behind others, where show alone would change nothing.
  help_->raise();
  help_->activateWindow();
}

}  // namespace desktop

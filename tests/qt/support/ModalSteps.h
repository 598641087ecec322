#pragma once
// Acts on the modal windows (message boxes, the lookup, fee windows) that the code under test
// opens and then waits in: a watcher notices each new modal window and runs the next queued step
// on it from the event loop. A modal window nobody queued a step for is closed after a while and
// reported, so a stray box (a key that reached the window behind) fails a test instead of hanging it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace qttest {

class ModalSteps {
 public:
  using Step = std::function<void(QWidget* modal)>;

  ModalSteps() {
    watcher_.setInterval(5);
    QObject::connect(&watcher_, &QTimer::timeout, [this] { Watch(); });
    watcher_.start();
  }
  ~ModalSteps() {
    watcher_.stop();
    if (!steps_.empty()) ADD_FAILURE() << steps_.size() << " modal step(s) found no window";
  }
  ModalSteps(const ModalSteps&) = delete;
  ModalSteps& operator=(const ModalSteps&) = delete;

  /// Queues a step for the next modal window that opens.
  ModalSteps& Then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  /// Queues a key pressed where the keyboard focus is (the modal window itself when none).
  ModalSteps& Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return Then([key, modifiers](QWidget* modal) { QTest::keyClick(FocusIn(modal), key, modifiers); });
  }

  /// "caption: text" of every modal window a step ran on, in order.
  const std::vector<std::string>& Seen() const { return seen_; }
  /// Modal windows no step was queued for, or that stayed open after their step (closed by the watcher).
  const std::vector<std::string>& Unexpected() const { return unexpected_; }
  bool Done() const { return steps_.empty(); }

  /// Where a key pressed in the modal window goes: its focused widget, once the window has the
  /// keyboard.
  static QWidget* FocusIn(QWidget* modal) {
    [[maybe_unused]] const bool has = TakeKeyboard(modal);
    QWidget* focus = modal->focusWidget();
    return focus != nullptr ? focus : modal;
  }
  /// Waits for the widget's window to have the keyboard; one the window manager leaves without it
  /// is given a moment, then activated, as a click on it would. False when it still has not.
  static bool TakeKeyboard(QWidget* widget) {
    QPointer<QWidget> window(widget->window());
    // The offscreen platform has no window manager to wait for: a window a box closed over stays
    // without the keyboard until activated.
    const int grace = QGuiApplication::platformName() == QLatin1String("offscreen") ? 0 : 1000;
    if (WaitForKeyboard(window, grace)) return true;
    if (!window) return false;
    window->activateWindow();
    return WaitForKeyboard(window, 2000);
  }
  /// Whether the keys a person types go to this window: it is the focus window. (The test's
  /// qWaitForWindowActive is no check for it: a box counts as active while the window it stands
  /// over has the focus, as it has for a moment under a window manager before the box gets it.)
  static bool HasKeyboard(const QWidget* window) {
    return window->windowHandle() != nullptr && QGuiApplication::focusWindow() == window->windowHandle() &&
           QApplication::activeWindow() == window;
  }
  /// Waits until the window has the keyboard or is gone; false when it has not.
  static bool WaitForKeyboard(const QPointer<QWidget>& window, int timeoutMs) {
    return QTest::qWaitFor([&] { return !window || HasKeyboard(window.data()); }, timeoutMs) && window;
  }
  static std::string Describe(QWidget* modal) {
    std::string text = modal->windowTitle().toStdString();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) text += ": " + box->text().toStdString();
    return text;
  }

 private:
  void Watch() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != watched_.data()) {
      watched_ = modal;
      ticks_ = 0;
    }
    if (modal == nullptr || !modal->isVisible()) return;
    if (modal == acted_.data() || steps_.empty()) {
      // A window no step is queued for, or one a step left open: closed after six seconds (longer
      // than a step waits for its window to get the keyboard).
      if (++ticks_ < 1200) return;
      unexpected_.push_back((modal == acted_.data() ? "left open: " : "") + Describe(modal));
      ticks_ = 0;
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
      return;
    }
    acted_ = modal;
    seen_.push_back(Describe(modal));
    Step step = std::move(steps_.front());
    steps_.pop_front();
    // Run from its own event: a step that opens a further modal window waits in that window's loop
    // while the watcher goes on.
    QPointer<QWidget> target(modal);
    QTimer::singleShot(0, modal, [target, step = std::move(step)] {
      // A person types once the window is up and has the keyboard (a window manager takes a moment).
      [[maybe_unused]] const bool has = WaitForKeyboard(target, 2000);
      if (target) step(target.data());
    });
  }

  QTimer watcher_;
  std::deque<Step> steps_;
  QPointer<QWidget> acted_;
  QPointer<QWidget> watched_;
  int ticks_ = 0;
  std::vector<std::string> seen_;
  std::vector<std::string> unexpected_;
};

}  // namespace qttest

/*
 * Sends mouse and key events straight to a given widget, with positions in that widget's own
 * coordinates. The events are delivered synchronously, so their handlers have run by the time a
 * function returns.
 */
#include "desktop/RealInput.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace desktop {

void Click(QWidget& widget, QPoint at) { QTest::mouseClick(&widget, Qt::LeftButton, {}, at); }

void DoubleClick(QWidget& widget, QPoint at) { QTest::mouseDClick(&widget, Qt::LeftButton, {}, at); }

void RightClick(QWidget& widget, QPoint at) {
  // QTest's mouse events alone make no context menu request; the window system sends one.
  QTest::mousePress(&widget, Qt::RightButton, {}, at);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
  QCoreApplication::sendEvent(&widget, &menu);
  QTest::mouseRelease(&widget, Qt::RightButton, {}, at);
}

void PressKey(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(&widget, key, modifiers);
}

void TypeText(QWidget& widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(&widget, c.toLatin1());
      continue;
    }
    // A character such as "代" has no key code, so it travels as the event's text under
    // Key_unknown. sendEvent does not take ownership, so the events can live on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(&widget, &release);
  }
}

}  // namespace desktop

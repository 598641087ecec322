#pragma once
// Mouse and keyboard as Qt events, the ones a person's hands make, sent to a real widget at a real
// position: the replay driver acts through them, so that its input takes the routing a person's
// takes (which window gets a key, which control a click lands on, a modal window in front).
#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace desktop {

/// A left click (press, release) at a point of the widget.
void Click(QWidget& widget, QPoint at);
/// A double click at a point of the widget (the first click focuses, as a person's does).
void DoubleClick(QWidget& widget, QPoint at);
/// A right click as the window system delivers it: press, the context menu request, release.
void RightClick(QWidget& widget, QPoint at);
/// A key pressed and released in the widget (which should have the keyboard focus).
void PressKey(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// Text typed into the widget: ASCII as key presses, other characters as the text an input
/// method commits for one key.
void TypeText(QWidget& widget, const QString& text);

}  // namespace desktop

#pragma once
// Running something once a window is on screen and painted, without a fixed wait.
#include <QWidget>

#include <functional>

namespace desktop {

/// Calls `done` from the event loop once the window has been painted: at once (after the pending
/// paints) when it is exposed already, else after its first paint. Gives up waiting after five
/// seconds (a window that is never exposed) and calls `done` all the same.
void WhenDrawn(QWidget& window, std::function<void()> done);

}  // namespace desktop

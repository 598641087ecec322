#pragma once
// Keys, focus and mouse from Qt to the model's user actions, for every widget that draws a control.
#include <QPoint>
#include <Qt>

#include <optional>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Keys.h"

class QWidget;

namespace qtws {

/// The virtual key of a Qt key, 0 for keys the model has no code for.
vcl::TKey ToVirtualKey(int qtKey);
/// The Qt key of a virtual key (the first of two, Return for VK_RETURN), Qt::Key_unknown for none.
Qt::Key ToQtKey(vcl::TKey key);
/// Shift, Ctrl and Alt of Qt's modifiers.
vcl::TShiftState ToShiftState(Qt::KeyboardModifiers modifiers);

/// Installs the application-wide event filter (once).
void InstallInputRouter();

/// Marks a widget whose peer handles mouse input itself (the grids): the router leaves it alone.
void SetOwnMouseHandling(QWidget* widget);

/// Property of a grid's cell editor: its keys belong to the editor, not to the list.
inline constexpr const char* kCellEditorProperty = "quelvarCellEditor";

/// Where the mouse last went down (screen coordinates): popups opened from a click open there.
void RememberPressPosition(QPoint global);
/// The last remembered press position, if any.
std::optional<QPoint> LastPressPosition();

}  // namespace qtws

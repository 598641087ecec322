#pragma once
// While a database call waits for another program's lock: the host's wait notice and the busy
// cursor, and the windows kept painted, instead of a window that seems frozen.
#include <memory>

#include "desktop/HostMessages.h"

namespace desktop {

/// The text of the wait notice.
inline constexpr const char* kBusyWaitText = "数据库正忙，正在等待其他用户的操作完成，请稍候……";

/// Shows the notice through these messages for every wait of this program from now on.
void ShowBusyWaits(std::shared_ptr<HostMessages> messages);
/// No notice any more (before the messages go).
void StopBusyWaits();

}  // namespace desktop

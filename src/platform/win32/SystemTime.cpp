/*
 * Keeps one process-wide clock that LocalTime asks first, using the system's time while it is
 * empty.
 */
#include "platform/win32/SystemTime.h"

#include <utility>

namespace win32 {

namespace {
LocalClock& Installed() {
  static LocalClock clock;
  return clock;
}
}  // namespace

SystemTime LocalTime() { return Installed() ? Installed()() : SystemLocalTime(); }

void SetLocalClock(LocalClock clock) { Installed() = std::move(clock); }

}  // namespace win32

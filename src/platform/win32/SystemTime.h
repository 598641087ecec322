#pragma once
// The local date and time, from the system or from a clock a test installs.
#include <functional>

namespace win32 {

/// A local instant broken into its fields, as the system reports it (month and day from 1).
struct SystemTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  bool operator==(const SystemTime&) const = default;
};

using LocalClock = std::function<SystemTime()>;

/// Now, in local time: from the installed clock, else from the system.
SystemTime LocalTime();
/// Installs a clock (tests fix the instant); an empty function restores the system's.
void SetLocalClock(LocalClock clock);
/// The system's own local time, whatever clock is installed.
SystemTime SystemLocalTime();

}  // namespace win32

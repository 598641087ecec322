/*
 * Copies the fields of GetLocalTime into a SystemTime, leaving out the day of the week.
 */
#include <windows.h>

#include "platform/win32/SystemTime.h"

namespace win32 {

SystemTime SystemLocalTime() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

}  // namespace win32

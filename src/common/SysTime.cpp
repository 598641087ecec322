/*
 * Joins the local date and time into one unpadded digit string: 5 January 2024 starts with
 * "202415".
 */
#include <string>

#include "common/Common.h"
#include "platform/win32/SystemTime.h"

std::string TCtrlFunc::GetSysTime() {
  const win32::SystemTime now = win32::LocalTime();
  std::string text;
  for (const int field : {now.year, now.month, now.day, now.hour, now.minute, now.second, now.millisecond}) {
    text += std::to_string(field);
  }
  return text;
}

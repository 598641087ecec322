/*
 * Maps a key and its shift state to the character it types, giving 0 as soon as Ctrl or Alt is
 * held.
 */
#include "platform/vcl/Keys.h"

namespace vcl {

char32_t CharOfKey(TKey key, TShiftState shift) {
  if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return 0;
  // Letter keys carry upper-case codes: without Shift, 65 becomes 65 - 65 + 97, 'a'.
  if (IsLetterKey(key)) return shift.Contains(ssShift) ? key : static_cast<char32_t>(key - 'A' + 'a');
  if (IsDigitKey(key)) return shift.Contains(ssShift) ? 0 : key;
  switch (key) {
    case VK_SPACE: return U' ';
    case VK_RETURN: return 13;
    case VK_BACK: return 8;
    case VK_ESCAPE: return 27;
    default: return 0;
  }
}

}  // namespace vcl

#pragma once
// Virtual key codes as the original platform numbers them (map of the model: Classes.h).
#include <cstdint>

#include "platform/vcl/Classes.h"

namespace vcl {

/// A virtual key code; handlers set it to 0 to swallow the key.
using TKey = std::uint16_t;

constexpr TKey VK_BACK = 0x08;
constexpr TKey VK_TAB = 0x09;
constexpr TKey VK_RETURN = 0x0D;
constexpr TKey VK_SHIFT = 0x10;
constexpr TKey VK_CONTROL = 0x11;
constexpr TKey VK_MENU = 0x12;
constexpr TKey VK_ESCAPE = 0x1B;
constexpr TKey VK_SPACE = 0x20;
constexpr TKey VK_PRIOR = 0x21;
constexpr TKey VK_NEXT = 0x22;
constexpr TKey VK_END = 0x23;
constexpr TKey VK_HOME = 0x24;
constexpr TKey VK_LEFT = 0x25;
constexpr TKey VK_UP = 0x26;
constexpr TKey VK_RIGHT = 0x27;
constexpr TKey VK_DOWN = 0x28;
constexpr TKey VK_INSERT = 0x2D;
constexpr TKey VK_DELETE = 0x2E;
constexpr TKey VK_APPS = 0x5D;  ///< the context menu key
constexpr TKey VK_F1 = 0x70;
constexpr TKey VK_F2 = 0x71;
constexpr TKey VK_F3 = 0x72;
constexpr TKey VK_F4 = 0x73;
constexpr TKey VK_F5 = 0x74;
constexpr TKey VK_F10 = 0x79;
constexpr TKey VK_F12 = 0x7B;

/// The key of a digit '0'..'9' or a letter 'A'..'Z' (lower case letters give the same key).
constexpr TKey KeyOf(char c) { return static_cast<TKey>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c); }
constexpr bool IsLetterKey(TKey key) { return key >= 'A' && key <= 'Z'; }
constexpr bool IsDigitKey(TKey key) { return key >= '0' && key <= '9'; }

/// The character a key press types (letters by Shift, digits, space, Enter 13, Backspace 8, Esc 27);
/// 0 when the key types none or Ctrl or Alt is held.
char32_t CharOfKey(TKey key, TShiftState shift);

}  // namespace vcl

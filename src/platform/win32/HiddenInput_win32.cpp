// Reading a password from the console with echo off.
#include <windows.h>

#include <iostream>

#include "platform/win32/HiddenInput.h"

namespace win32 {

std::optional<std::string> ReadHiddenLine(const std::string& prompt) {
  std::cerr << prompt << std::flush;
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode fails for a pipe or a file, so this call both detects a console and saves the
  // mode to restore.
  const bool isConsole = GetConsoleMode(input, &mode) != 0;
  if (isConsole) SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  std::string line;
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  if (isConsole) {
    SetConsoleMode(input, mode);
    // Enter was not echoed, so the cursor is moved on here.
    std::cerr << "\n";
  }
  if (!read) return std::nullopt;
  return line;
}

}  // namespace win32

// Reading a password from the terminal with echo off.
#include <termios.h>
#include <unistd.h>

#include <iostream>

#include "platform/win32/HiddenInput.h"

namespace win32 {

// Echo is turned off only around the read; when input is redirected from a pipe or file, the
// terminal steps are skipped.
std::optional<std::string> ReadHiddenLine(const std::string& prompt) {
  std::cerr << prompt << std::flush;
  termios saved{};
  const bool isTerminal = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (isTerminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also discards whatever the terminal had queued but unread.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  if (isTerminal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // Enter was not echoed, so the line break is written here.
    std::cerr << "\n";
  }
  if (!read) return std::nullopt;
  return line;
}

}  // namespace win32

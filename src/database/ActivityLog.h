#pragma once
// What the host's programs record for the office's IT person: start-up, logins, failing statements
// with the engine's message, waits for another program's lock. Lines go to the sink the program set
// (the desktop program's log file); without one they are dropped. Never give it a password.
#include <functional>
#include <string>
#include <string_view>

namespace db {

/// Receives one line (no line break) per event.
using LogSink = std::function<void(std::string_view line)>;

/// Sets the process's sink (an empty function drops lines again).
void SetLogSink(LogSink sink);
/// Hands the line to the sink, if any; a failing sink is ignored (logging never fails a command).
void LogLine(std::string_view line);

/// The database URL as a log may show it: a password in it (user:password@ or password=...) replaced.
std::string UrlForLog(std::string_view url);

}  // namespace db

/*
 * Passes log lines to one process-wide sink under a mutex, and masks passwords in database URLs.
 */
#include "database/ActivityLog.h"

#include <mutex>
#include <regex>

namespace db {
namespace {

std::mutex& SinkLock() {
  static std::mutex lock;
  return lock;
}

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

}  // namespace

void SetLogSink(LogSink sink) {
  const std::lock_guard<std::mutex> guard(SinkLock());
  Sink() = std::move(sink);
}

void LogLine(std::string_view line) {
  // Held while the sink runs, so a sink must not call LogLine or SetLogSink: the mutex is not
  // recursive.
  const std::lock_guard<std::mutex> guard(SinkLock());
  if (!Sink()) return;
  try {
    Sink()(line);
  } catch (...) {
  }
}

std::string UrlForLog(std::string_view url) {
  static const std::regex userPassword(R"((://[^:/@?]*):[^@/?]*@)");
  static const std::regex passwordParameter(R"(((^|[?&\s])password=)[^&\s]*)", std::regex::icase);
  std::string text = std::regex_replace(std::string(url), userPassword, "$1:***@");
  return std::regex_replace(text, passwordParameter, "$1***");
}

}  // namespace db

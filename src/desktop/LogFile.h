#pragma once
// The desktop program's log in the user's data directory: one line per event with time and process,
// bounded in size (the full file becomes PATH.1, replacing the older one), readable by its owner only.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace desktop {

/// Bytes a log file holds before it is set aside as PATH.1.
inline constexpr std::uintmax_t kLogFileBytes = 1024 * 1024;

class LogFile {
 public:
  explicit LogFile(std::filesystem::path path, std::uintmax_t maxBytes = kLogFileBytes);
  /// Appends "yyyy-mm-dd hh:mm:ss [pid] line"; raises vcl::Exception when the file cannot be written.
  void Write(std::string_view line);
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::uintmax_t maxBytes_;
  std::mutex lock_;
};

}  // namespace desktop

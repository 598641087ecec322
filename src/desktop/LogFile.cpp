/*
 * Appends stamped lines to a log that is kept within a size limit. Each write opens the file
 * afresh, after first moving a full one aside, so no handle stays open between calls and a rename
 * never hits a stream of this object.
 */
#include "desktop/LogFile.h"

#include <QCoreApplication>
#include <QDateTime>

#include <fstream>

#include "platform/vcl/SysUtils.h"
#include "platform/win32/OwnerFiles.h"

namespace desktop {
namespace {

std::string Now() {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

}  // namespace

LogFile::LogFile(std::filesystem::path path, std::uintmax_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes) {}

void LogFile::Write(std::string_view line) {
  const std::string entry =
      Now() + " [" + std::to_string(QCoreApplication::applicationPid()) + "] " + std::string(line) + "\n";
  // Keeps the size check, the rename and the append together among threads sharing this object; it
  // does not reach other processes.
  const std::lock_guard<std::mutex> guard(lock_);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path_, error);
  // With a limit of 100 and 80 bytes present, a 20-byte entry still fits and a 30-byte one starts
  // a new file. A missing file gives an error and an empty one has size 0, so neither is moved,
  // even for an entry above the limit.
  if (!error && size > 0 && size + entry.size() > maxBytes_) {
    std::filesystem::rename(path_, path_.string() + ".1", error);
  }
  // Comes before the stream, which would otherwise create a new file with default permissions.
  win32::CreateOwnerOnlyFile(path_.string());
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  out << entry;
  // A failed open or write leaves the stream in a failed state, so this one check covers both.
  if (!out.flush()) throw vcl::Exception("cannot write the log " + path_.string());
}

}  // namespace desktop

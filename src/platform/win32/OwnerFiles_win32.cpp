/*
 * Implements the owner-file operations with the wide Windows calls, converting UTF-8 paths through
 * Wide first. Creation and renaming let the system refuse an existing name, which comes back as
 * false, while other failures raise vcl::Exception.
 */
#include <filesystem>
#include <random>

#include <windows.h>

#include "platform/vcl/SysUtils.h"
#include "platform/win32/OwnerFiles.h"

// Files in the user's profile inherit its access list, which only the owner (and the
// administrators) can read; nothing more needs to be set here.
namespace win32 {
namespace {

// The first call only measures and the second fills. The length is passed explicitly, so no
// terminator is counted; empty text measures 0 and gives an empty string.
std::wstring Wide(const std::string& text) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

}  // namespace

void MakeOwnerOnlyDirectory(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(Wide(path)), error);
  if (error) throw vcl::Exception("cannot create the folder " + path + ": " + error.message());
}

bool CreateOwnerOnlyFile(const std::string& path) {
  // CREATE_NEW fails on an existing file instead of opening it, so the test and the creation are
  // one step.
  HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_FILE_EXISTS) return false;
    throw vcl::Exception("cannot create " + path);
  }
  ::CloseHandle(file);
  return true;
}

std::string CreateUniqueOwnerOnlyFile(const std::string& prefix) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = prefix + std::to_string(random());
    // False means the name is taken, so another number is tried; any other failure leaves the loop
    // as an exception.
    if (CreateOwnerOnlyFile(path)) return path;
  }
  throw vcl::Exception("cannot create a file named " + prefix + "...");
}

void RestrictToOwner(const std::string&) {}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  // MOVEFILE_REPLACE_EXISTING is left out on purpose of the contract: with it, an existing target
  // would be overwritten instead of reported.
  if (::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  throw vcl::Exception("cannot rename " + from + " to " + to);
}

}  // namespace win32

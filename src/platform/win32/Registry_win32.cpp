/*
 * Lists the value names of a registry key and writes string values to one, converting between
 * UTF-8 and UTF-16 around the wide Win32 calls. Both functions turn the root into a native handle,
 * open or create the key, and hand it to an OpenKey that closes it on every way out, exceptions
 * included. A key that cannot be opened gives nullopt when reading and an exception when writing.
 */
#include "platform/win32/Registry.h"  // first: it names the roots that <windows.h> makes macros of

#include <windows.h>

#include "platform/vcl/SysUtils.h"
#include "platform/win32/Utf16.h"

namespace win32 {

namespace {

HKEY Native(RootKey root) {
  // As the system spells its roots: a 32-bit value sign-extended to a handle.
  return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(static_cast<std::uint32_t>(root))));
}

class OpenKey {
 public:
  // Takes ownership, so it is built only after the open or create call has succeeded.
  explicit OpenKey(HKEY key) : key_(key) {}
  ~OpenKey() { ::RegCloseKey(key_); }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

}  // namespace

std::optional<std::vector<std::string>> RegistryValueNames(RootKey root, std::string_view path) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(Native(root), ToUtf16(path).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const OpenKey key(opened);
  // Counted in characters without the terminator. If the query fails it stays 0, and the buffer
  // grows from one character in the loop below.
  DWORD longestName = 0;
  ::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                     nullptr, nullptr, nullptr);
  std::vector<std::string> names;
  std::wstring name(longestName + 1, L'\0');
  for (DWORD index = 0;; ++index) {
    // Both input and output: the call replaces the capacity with the length of the name, so it is
    // set anew each round.
    DWORD length = static_cast<DWORD>(name.size());
    const LONG status =
        ::RegEnumValueW(key.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_MORE_DATA) {  // a value added since the size was asked
      name.resize(name.size() * 2);
      // Cancels the loop's increment to ask for the same value again; at index 0 the unsigned
      // wrap-around comes back to 0.
      --index;
      continue;
    }
    if (status != ERROR_SUCCESS) break;
    names.push_back(FromUtf16(std::wstring_view(name.data(), length)));
  }
  return names;
}

void WriteRegistryStrings(RootKey root, std::string_view path, const std::vector<RegistryValue>& values) {
  HKEY created = nullptr;
  if (::RegCreateKeyExW(Native(root), ToUtf16(path).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &created,
                        nullptr) != ERROR_SUCCESS) {
    throw vcl::Exception("无法打开注册表项: " + std::string(path));
  }
  const OpenKey key(created);
  for (const RegistryValue& value : values) {
    const std::wstring data = ToUtf16(value.data);
    // REG_SZ data is sized in bytes with its terminator: "ab" takes (2 + 1) * 2 = 6.
    const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    if (::RegSetValueExW(key.get(), ToUtf16(value.name).c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(data.c_str()), bytes) != ERROR_SUCCESS) {
      throw vcl::Exception("无法写入注册表值: " + value.name);
    }
  }
}

}  // namespace win32

/*
 * Converts in two steps through UTF-16, since the Windows calls translate only between a code page
 * and wide text. ToWide rejects malformed input and FromWide rejects characters the target lacks,
 * so either direction throws EConvertError instead of returning altered text.
 */
#include <windows.h>

#include "platform/text/Gbk.h"
#include "platform/vcl/SysUtils.h"

namespace vcl {
namespace {

constexpr UINT kGbk = 936;

std::wstring ToWide(std::string_view input, UINT codePage, const char* what) {
  // Zero is also the API's failure result, so empty input returns before it could be taken for an
  // error.
  if (input.empty()) return {};
  const int size = static_cast<int>(input.size());
  const int needed = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, input.data(), size, nullptr, 0);
  if (needed <= 0) throw EConvertError(std::string("text is not valid ") + what);
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, input.data(), size, wide.data(), needed);
  return wide;
}

std::string FromWide(const std::wstring& wide, UINT codePage, const char* what) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  // For CP_UTF8 the API fails unless this pointer is null.
  BOOL* usedDefaultPtr = codePage == CP_UTF8 ? nullptr : &usedDefault;
  // Without WC_NO_BEST_FIT_CHARS, Windows could put a similar-looking character in place of a
  // missing one and leave usedDefault unset. An emoji bound for GBK sets it and throws.
  const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  const int needed = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, usedDefaultPtr);
  if (needed <= 0 || usedDefault) throw EConvertError(std::string("text has no ") + what + " form");
  std::string out(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), size, out.data(), needed, nullptr, usedDefaultPtr);
  return out;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) { return FromWide(ToWide(gbk, kGbk, "GBK"), CP_UTF8, "UTF-8"); }

std::string Utf8ToGbk(std::string_view utf8) { return FromWide(ToWide(utf8, CP_UTF8, "UTF-8"), kGbk, "GBK"); }

}  // namespace vcl

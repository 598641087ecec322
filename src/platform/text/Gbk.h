#pragma once
// GBK (code page 936) <-> UTF-8, for the places where bytes leave through a fixed interface.
// Text inside the program is UTF-8; see platform/vcl/Classes.h for the map of the platform headers.
#include <string>
#include <string_view>

namespace vcl {

/// UTF-8 text of GBK bytes; bytes that are not GBK raise vcl::EConvertError.
std::string GbkToUtf8(std::string_view gbk);
/// GBK bytes of UTF-8 text; invalid UTF-8 or a character GBK lacks raises vcl::EConvertError.
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace vcl

#include <iconv.h>

#include <cerrno>

#include "platform/text/Gbk.h"
#include "platform/vcl/SysUtils.h"

namespace vcl {
namespace {

// One conversion through iconv; a fresh descriptor each time keeps it free of shared state.
std::string Convert(std::string_view input, const char* to, const char* from, const char* what) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw EConvertError(std::string("no converter for ") + what);
  std::string out;
  out.resize(input.size() * 2 + 16);
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  std::size_t outUsed = 0;
  while (true) {
    char* outPtr = out.data() + outUsed;
    std::size_t outLeft = out.size() - outUsed;
    const std::size_t rc = iconv(cd, inLeft > 0 ? &in : nullptr, &inLeft, &outPtr, &outLeft);
    outUsed = out.size() - outLeft;
    if (rc != static_cast<std::size_t>(-1)) {
      if (inLeft == 0) break;
      continue;
    }
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    const std::size_t offset = input.size() - inLeft;
    iconv_close(cd);
    throw EConvertError(std::string("text is not valid ") + what + " at byte " + std::to_string(offset));
  }
  iconv_close(cd);
  out.resize(outUsed);
  return out;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) { return Convert(gbk, "UTF-8", "GBK", "GBK"); }

std::string Utf8ToGbk(std::string_view utf8) {
  // iconv reports both invalid UTF-8 and characters missing from GBK as EILSEQ.
  return Convert(utf8, "GBK", "UTF-8", "UTF-8 convertible to GBK");
}

}  // namespace vcl

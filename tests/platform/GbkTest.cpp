#include "platform/text/Gbk.h"

#include <gtest/gtest.h>

#include "platform/vcl/SysUtils.h"

namespace {

TEST(Gbk, RoundTripsChineseAndAscii) {
  const std::string utf8 = "MMzCheck,Logic(业务管理)";
  const std::string gbk = vcl::Utf8ToGbk(utf8);
  // 15 ASCII bytes, four characters of two bytes each, and the closing parenthesis.
  EXPECT_EQ(gbk.size(), 15u + 8u + 1u);
  EXPECT_EQ(gbk.substr(15, 2), "\xD2\xB5");  // 业
  EXPECT_EQ(vcl::GbkToUtf8(gbk), utf8);
  EXPECT_EQ(vcl::GbkToUtf8(""), "");
}

TEST(Gbk, BadInputRaisesConvertError) {
  EXPECT_THROW(vcl::GbkToUtf8("\xD2"), vcl::EConvertError);          // a lead byte without its trail
  EXPECT_THROW(vcl::Utf8ToGbk("\xE4\xB8"), vcl::EConvertError);      // cut UTF-8 sequence
  EXPECT_THROW(vcl::Utf8ToGbk("\xF0\x9F\x98\x80"), vcl::EConvertError);  // an emoji has no GBK form
}

}  // namespace

// Number texts read and written with "." under a decimal-comma process locale: amounts typed,
// numbers carried in SQL text, display masks.
#include <gtest/gtest.h>

#include "platform/support/DecimalCommaLocale.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/NumberText.h"
#include "platform/vcl/SysUtils.h"

namespace {

using NumberTextUnderDecimalComma = platformtest::DecimalCommaLocale;

// Blanks around the number are dropped, and a digit may be missing on one side of the point. The
// refused list includes forms that strtod would take, such as "0x10", "inf" and "nan", and
// "1e999", which is too large for a double.
TEST_F(NumberTextUnderDecimalComma, TypedAmountsReadWithAPoint) {
  const std::pair<const char*, double> numbers[] = {{"5.5", 5.5},     {" 12.500 ", 12.5}, {"+1.5", 1.5},
                                                    {"-0.25", -0.25}, {".5", 0.5},        {"3.", 3},
                                                    {"1e3", 1000}};
  for (const auto& [text, value] : numbers) EXPECT_EQ(vcl::StrToFloat(text), value) << text;
  for (const char* text : {"5,5", "1.2.3", "", "abc", "0x10", "inf", "nan", "1e999", "+-1", "5.5x"}) {
    EXPECT_THROW(vcl::StrToFloat(text), vcl::EConvertError) << text;
  }
}

// 0.1 + 0.2 is 0.30000000000000004 as a double, so the expected "0.3" holds the writer to fewer
// digits than an exact round trip needs.
TEST_F(NumberTextUnderDecimalComma, NumbersWrittenWithAPoint) {
  const std::pair<double, const char*> texts[] = {{31.3, "31.3"}, {0.1 + 0.2, "0.3"}, {-2.5, "-2.5"},
                                                  {1e20, "1E20"}, {1.5e-5, "1.5E-5"}, {100, "100"}};
  for (const auto& [value, text] : texts) EXPECT_EQ(vcl::FloatToStr(value), text) << text;
  EXPECT_EQ(vcl::FormatFloat("0.0000", 14.8), "14.8000");
  EXPECT_EQ(vcl::FormatFloat("￥,0.00;-￥,0.00", -1234.5), "-￥1,234.50");
}

TEST(FormatDouble, FollowsPrintfConversions) {
  EXPECT_EQ(vcl::FormatDouble(14.8, 'f', 4), "14.8000");
  EXPECT_EQ(vcl::FormatDouble(2.5, 'f', 0), "2");  // printf's round half to even on the binary value
  // 1234.5 is exact in binary and lies halfway between 1.234 and 1.235, so the even last digit
  // wins.
  EXPECT_EQ(vcl::FormatDouble(1234.5, 'e', 3), "1.234e+03");
  EXPECT_EQ(vcl::FormatDouble(0.0001, 'g', 6), "0.0001");
  EXPECT_EQ(vcl::FormatDouble(1e-5, 'G', 15), "1E-05");
  // The integer part has 309 digits; with the minus, the point and two decimals that makes 313. A
  // result cut to a short buffer would fail here.
  EXPECT_EQ(vcl::FormatDouble(-1.7e308, 'f', 2).size(), 313u);
}

}  // namespace

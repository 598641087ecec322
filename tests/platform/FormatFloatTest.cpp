/*
 * Pins how numbers turn into display text through three entry points: a mask applied to a cell's
 * text, a mask applied to a double, and a money format with width and precision. A mask has up to
 * three sections split by semicolons, for positive, negative and zero values, and a value is
 * rounded before its section is chosen. The table tests stream the input into each check, so a
 * failure names its row. The calls share no state, so rows can be added in any order.
 */
#include "platform/text/FormatFloat.h"

#include <gtest/gtest.h>

#include "platform/vcl/SysUtils.h"

namespace {

// The input is text rather than a number, so that rows can also hold padded, empty and non-numeric
// cells.
struct MaskCase {
  const char* mask;
  const char* text;
  const char* shown;
};

TEST(DisplayMask, FormatsCellTextsOfEveryMaskTheLayoutsUse) {
  const MaskCase cases[] = {
      {"￥,0.00;-￥,0.00", "1234.5", "￥1,234.50"},
      {"￥,0.00;-￥,0.00", "-1234.5", "-￥1,234.50"},
      {"￥,0.00;-￥,0.00", "0", "￥0.00"},
      {"￥,0.00;-￥,0.00", "0.005", "￥0.01"},            // half away from zero
      {"￥,0.00;-￥,0.00", "2.675", "￥2.68"},            // decimal rounding, not the binary value
      {"￥,0.00;-￥,0.00", "-0.001", "￥0.00"},           // rounds to zero: no negative section
      {"￥,0.00;-￥,0.00", "1234567.891", "￥1,234,567.89"},
      {"￥,0.00;-￥,0.00", "abc", "abc"},                 // not a number: as it stands
      {"￥,0.00;-￥,0.00", "", ""},
      {"￥,0.0000;-￥,0.0000", "         7.0000", "￥7.0000"},  // Str(x,15,4) text
      {"￥,0.0000;-￥,0.0000", "12.34565", "￥12.3457"},
      {"￥,0.0000;-￥,0.0000", "-3.5", "-￥3.5000"},
      {"￥,0.0000;-￥,0.0000", "12,5", "12,5"},
      {",0.00;-,0.00", "1000", "1,000.00"},
      {",0.00;-,0.00", "-0.5", "-0.50"},
      {",0.00;-,0.00", "999.999", "1,000.00"},
      {",0.00;-,0.00", "     2.0000", "2.00"},
      {",0;-,0", "7.0000", "7"},
      {",0;-,0", "1234567", "1,234,567"},
      {",0;-,0", "-2.5", "-3"},
      {",0;-,0", "0.4", "0"},
      {",0;-,0", "x7", "x7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vcl::FormatMaskText(c.mask, c.text), c.shown) << c.mask << " with \"" << c.text << "\"";
  }
}

// "#" drops a digit that is not needed, so 0.5 under "#.00" has no leading zero. A negative
// section replaces the minus: -1.5 shows as "(1.50)".
TEST(DisplayMask, SectionsOptionalDigitsAndLiterals) {
  EXPECT_EQ(vcl::FormatFloat("0.##", 2.5), "2.5");
  EXPECT_EQ(vcl::FormatFloat("0.##", 2), "2");
  EXPECT_EQ(vcl::FormatFloat("#.00", 0.5), ".50");
  EXPECT_EQ(vcl::FormatFloat("0.00;(0.00);\"zero\"", -1.5), "(1.50)");
  EXPECT_EQ(vcl::FormatFloat("0.00;(0.00);\"zero\"", 0), "zero");
  EXPECT_EQ(vcl::FormatFloat("0.00 \"元\"", 3), "3.00 元");
  EXPECT_EQ(vcl::FormatFloat("￥,0.00", -5), "-￥5.00");  // one section: a leading minus
}

// The width counts characters, not UTF-8 bytes: "￥-20.00" has seven, so four blanks go in front.
TEST(MoneyFormat, ElevenWideTwoDecimalsWithTheLocaleSymbol) {
  struct Case {
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {35.5, "     ￥35.50"},       // 6 characters padded to 11
      {0, "      ￥0.00"},
      {-20, "    ￥-20.00"},        // zh_CN puts the minus after the symbol
      {1234567.5, "￥1,234,567.50"},  // wider than 11: not cut
      {0.125, "      ￥0.13"},
  };
  for (const auto& c : cases) EXPECT_EQ(vcl::FormatMoney("%11.2M", c.value), c.shown) << c.value;
  EXPECT_EQ(vcl::Trim(vcl::FormatMoney("%11.2M", 35.5)), "￥35.50");
  // The minus flag pads on the right: "￥3" is two characters, so six blanks follow to make eight.
  EXPECT_EQ(vcl::FormatMoney("%-8.0M", 3), "￥3      ");
  // Another conversion letter, or a dot with no digits after it, raises instead of falling back to
  // a default.
  EXPECT_THROW(vcl::FormatMoney("%11.2f", 1), vcl::EConvertError);
  EXPECT_THROW(vcl::FormatMoney("%11.M", 1), vcl::EConvertError);
}

}  // namespace

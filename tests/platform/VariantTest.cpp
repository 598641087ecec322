/*
 * Pins how a variant turns into text and how text turns back into dates and numbers. Values of
 * each kind are compared with their exact text form, dates are parsed into their fields, and bad
 * numbers must raise a conversion error. Date parsing reports failure through an empty optional
 * instead, so callers of the two have to handle failure differently.
 */
#include "platform/vcl/Variant.h"

#include <gtest/gtest.h>

#include "platform/vcl/SysUtils.h"

namespace {

using vcl::TDateTime;
using vcl::Variant;

// A date at midnight shows without a time part, and the null variant gives an empty text.
TEST(Variant, TextFormIsWhatTheListsShow) {
  struct Case {
    Variant value;
    const char* text;
  };
  const Case cases[] = {
      {Variant(), ""},
      {Variant(42), "42"},
      {Variant(12.5), "12.5"},
      {Variant(100.0), "100"},
      {Variant(0.1 + 0.2), "0.3"},
      {Variant(-3.25), "-3.25"},
      {Variant(1e20), "1E20"},
      {Variant("张三"), "张三"},
      {Variant(TDateTime{2026, 12, 22, 0, 0, 0, 0}), "2026-12-22"},
      {Variant(TDateTime{2026, 12, 22, 9, 5, 7, 0}), "2026-12-22 09:05:07"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.Text(), c.text);
}

// Month and day need two digits, and the whole text must be used up. Seconds and milliseconds that
// are left out become 0.
TEST(Variant, DateTimeParsesTheFormsTheEnginesReturn) {
  EXPECT_EQ(TDateTime::Parse("2026-01-02"), (TDateTime{2026, 1, 2, 0, 0, 0, 0}));
  EXPECT_EQ(TDateTime::Parse("2026-01-02 03:04:05.678"), (TDateTime{2026, 1, 2, 3, 4, 5, 678}));
  EXPECT_EQ(TDateTime::Parse("2026-01-02T03:04"), (TDateTime{2026, 1, 2, 3, 4, 0, 0}));
  for (const char* bad : {"", "2026-1-2", "2026-13-01", "2026-01-02 25:00", "2026-01-02x", "abc"}) {
    EXPECT_FALSE(TDateTime::Parse(bad).has_value()) << bad;
  }
}

TEST(Variant, NumbersFromTextFailClearly) {
  EXPECT_DOUBLE_EQ(Variant("12.50").AsFloat(), 12.5);
  EXPECT_EQ(Variant(" 7 ").AsInteger(), 7);
  EXPECT_THROW(Variant("abc").AsFloat(), vcl::EConvertError);
  EXPECT_THROW(vcl::StrToInt("1.5"), vcl::EConvertError);
  EXPECT_THROW(vcl::StrToFloat("nan"), vcl::EConvertError);
  // The variant with a default returns it for unreadable text instead of raising.
  EXPECT_DOUBLE_EQ(vcl::StrToFloatDef("x", -1), -1);
}

}  // namespace

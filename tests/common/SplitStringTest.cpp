#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/Common.h"
#include "platform/vcl/SysUtils.h"

namespace {

// nullopt stands for the index-out-of-range error.
using Item = std::optional<std::string>;
const Item kError = std::nullopt;

struct SplitRow {
  const char* name;
  std::string text;
  int count;
  std::vector<Item> items;  // GetAllSplitStr for index 0 to 4
};

class RightsListSplit : public ::testing::TestWithParam<SplitRow> {};

TEST_P(RightsListSplit, CountAndEveryIndex) {
  const SplitRow& row = GetParam();
  EXPECT_EQ(TCtrlFunc::SplitItemCount(row.text, "&&"), row.count);
  for (int index = 0; index < static_cast<int>(row.items.size()); ++index) {
    const Item& expected = row.items[static_cast<std::size_t>(index)];
    if (expected) {
      EXPECT_EQ(TCtrlFunc::GetAllSplitStr(row.text, "&&", index), *expected) << "index " << index;
    } else {
      EXPECT_THROW(TCtrlFunc::GetAllSplitStr(row.text, "&&", index), vcl::EListError) << "index " << index;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RightsListSplit,
    ::testing::Values(SplitRow{"Empty", "", 1, {"", "", "", "", ""}},
                      SplitRow{"OnlyBlanks", "  \t ", 1, {"", "", "", "", ""}},
                      SplitRow{"OneItem", "1", 1, {"1", "1", kError, kError, kError}},
                      SplitRow{"TwoItems", "1&&2", 2, {"1", "2", kError, kError, kError}},
                      SplitRow{"ThreeItemsRepeatTheLast", "1&&2&&3", 3, {"1", "2", "3", "3", kError}},
                      SplitRow{"BlanksAroundItems", " 1 && 2 ", 2, {"1", "2", kError, kError, kError}},
                      SplitRow{"TrailingDelimiter", "1&&", 2, {"1", "", kError, kError, kError}},
                      SplitRow{"TwoThenTrailingDelimiter", "1&&2&&", 3, {"1", "2", "", "", kError}},
                      SplitRow{
                          "LeadingDelimiterGivesWholeText", "&&1", 2, {"&&1", "&&1", "&&1", "&&1", "&&1"}},
                      SplitRow{"DoubledDelimiter", "1&&&&2", 4, {"1", "", "2", "2", kError}},
                      SplitRow{"ThreeAmpersands", "1&&&2", 3, {"1", "&2", kError, kError, kError}}),
    [](const ::testing::TestParamInfo<SplitRow>& param) { return std::string(param.param.name); });

TEST(SplitItemCount, OneByteDelimiterResumesRightAfterIt) {
  struct Case {
    const char* text;
    int count;
  };
  for (const Case& c : {Case{"a,", 1}, Case{",a", 2}, Case{"a,b,", 3}, Case{"a,,b", 3}, Case{"a,b,c", 3},
                        Case{" a , b ", 2}}) {
    EXPECT_EQ(TCtrlFunc::SplitItemCount(c.text, ","), c.count) << c.text;
  }
}

TEST(SplitItemCount, EmptyDelimiterIsNeverFound) {
  EXPECT_EQ(TCtrlFunc::SplitItemCount("1&&2", ""), 1);
  EXPECT_EQ(TCtrlFunc::SplitString(" 1&&2 ", "", true), " 1&&2 ");
}

TEST(SplitString, LettersMatchInAnyCaseOnlyHere) {
  EXPECT_EQ(TCtrlFunc::SplitString("aXb", "x", true), "a");
  EXPECT_EQ(TCtrlFunc::SplitString("aXb", "x", false), "b");
  EXPECT_EQ(TCtrlFunc::SplitItemCount("aXb", "x"), 1);
  // The item list is cut by the exact count, so the third item never makes it in.
  EXPECT_EQ(TCtrlFunc::GetAllSplitStr("aXbXc", "x", 1), "b");
  EXPECT_THROW(TCtrlFunc::GetAllSplitStr("aXbXc", "x", 2), vcl::EListError);
}

TEST(SplitString, CutsAtTheFirstDelimiterAndTrimsOnlyWhenFound) {
  EXPECT_EQ(TCtrlFunc::SplitString(" 1 && 2 && 3 ", "&&", true), "1");
  EXPECT_EQ(TCtrlFunc::SplitString(" 1 && 2 && 3 ", "&&", false), "2 && 3");
  EXPECT_EQ(TCtrlFunc::SplitString(" no delimiter ", "&&", true), " no delimiter ");
  EXPECT_EQ(TCtrlFunc::SplitString(" no delimiter ", "&&", false), " no delimiter ");
  EXPECT_EQ(TCtrlFunc::SplitString("1&&", "&&", false), "");
  EXPECT_EQ(TCtrlFunc::SplitString("&&1", "&&", true), "");
}

TEST(GetAllSplitStr, WellFormedListsComeOutInOrderAndNegativeIndexIsAnError) {
  const std::string rights = "12&&7&&305&&4&&99";
  const int count = TCtrlFunc::SplitItemCount(rights, "&&");
  ASSERT_EQ(count, 5);
  const char* expected[] = {"12", "7", "305", "4", "99"};
  for (int i = 0; i < count; ++i) EXPECT_EQ(TCtrlFunc::GetAllSplitStr(rights, "&&", i), expected[i]);
  EXPECT_THROW(TCtrlFunc::GetAllSplitStr(rights, "&&", -1), vcl::EListError);
}

}  // namespace

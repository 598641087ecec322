#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/Common.h"
#include "platform/win32/SystemTime.h"

namespace {

struct Instant {
  const char* name;
  win32::SystemTime time;
  const char* expected;
};

class SysTime : public ::testing::TestWithParam<Instant> {
 protected:
  void TearDown() override { win32::SetLocalClock({}); }
};

TEST_P(SysTime, JoinsTheFieldsWithoutSeparatorsOrLeadingZeros) {
  const win32::SystemTime fixed = GetParam().time;
  win32::SetLocalClock([fixed] { return fixed; });
  EXPECT_EQ(TCtrlFunc::GetSysTime(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Instants, SysTime,
    ::testing::Values(Instant{"SingleDigitFields", {2024, 3, 5, 9, 7, 2, 45}, "20243597245"},
                      Instant{"WidestFields", {2024, 12, 31, 23, 59, 59, 999}, "20241231235959999"},
                      Instant{"Midnight", {2025, 1, 1, 0, 0, 0, 0}, "2025110000"}),
    [](const ::testing::TestParamInfo<Instant>& row) { return std::string(row.param.name); });

TEST(SysTimeClock, WithoutAnInstalledClockTheSystemsLocalTimeIsUsed) {
  win32::SetLocalClock([] { return win32::SystemTime{1999, 1, 1, 0, 0, 0, 0}; });
  win32::SetLocalClock({});
  const auto before =
      std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  const std::string text = TCtrlFunc::GetSysTime();
  const auto after =
      std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  // The local year equals the UTC year except in the hours around new year.
  const std::string yearBefore = std::to_string(static_cast<int>(before.year()) - 1);
  const std::string yearAfter = std::to_string(static_cast<int>(after.year()) + 1);
  const std::string year = text.substr(0, 4);
  EXPECT_GE(year, yearBefore);
  EXPECT_LE(year, yearAfter);
  EXPECT_GE(text.size(), 11u);  // year, then at least one digit for each of the other six fields
  EXPECT_LE(text.size(), 17u);
}

}  // namespace

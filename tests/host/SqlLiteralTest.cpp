/*
 * Pins the SQL text of the two literal builders: one wraps a string in quotes, the other lets
 * through only a whole number, trimmed, and otherwise raises EConvertError.
 */
#include "host/SqlLiteral.h"

#include <gtest/gtest.h>

#include "platform/vcl/SysUtils.h"

namespace {

TEST(SqlLiteral, QuotesAreDoubledSoAValueCannotCloseTheLiteral) {
  EXPECT_EQ(host::QuotedStr("41010001"), "'41010001'");
  EXPECT_EQ(host::QuotedStr("O'Neil"), "'O''Neil'");
  EXPECT_EQ(host::QuotedStr("x' or '1'='1"), "'x'' or ''1''=''1'");
  EXPECT_EQ(host::QuotedStr(""), "''");
  EXPECT_EQ(host::QuotedStr("城关镇卫生院"), "'城关镇卫生院'");
}

TEST(SqlLiteral, BareNumbersMustBeWholeNumbers) {
  EXPECT_EQ(host::SqlInteger("12"), "12");
  EXPECT_EQ(host::SqlInteger(" 7 "), "7");
  EXPECT_EQ(host::SqlInteger("-3"), "-3");
  EXPECT_EQ(host::SqlInteger("+3"), "3");
  // A valid start is not enough: "12;drop table x" must raise, not yield 12.
  for (const char* bad : {"", " ", "1.5", "1 or 1=1", "12;drop table x", "-", "0x10"}) {
    EXPECT_THROW(host::SqlInteger(bad), vcl::EConvertError) << bad;
  }
}

}  // namespace

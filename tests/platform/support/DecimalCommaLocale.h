#pragma once
// Runs a test under de_DE.UTF-8 (decimal comma), as a host that calls setlocale does (Qt does);
// skips it where that locale is not installed.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace platformtest {

class DecimalCommaLocale : public testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    previous_ = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  }
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

}  // namespace platformtest

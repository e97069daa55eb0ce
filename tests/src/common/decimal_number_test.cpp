// Device and host numbers read with a range check.
#include <gtest/gtest.h>

#include "common/decimal_number.h"

namespace {

// For a refused text, value is the -77 that the test stored beforehand.
struct NumberCase {
  const char* text;
  BOOL read;
  LONG value;
};

class DecimalNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DecimalNumber, ReadsAsAtolWithinThirtyTwoBits) {
  // No accepted text reads as -77, so finding it afterwards shows that the number was left alone.
  LONG value = -77;
  EXPECT_EQ(ReadDecimalNumber(GetParam().text, &value), GetParam().read) << GetParam().text;
  EXPECT_EQ(value, GetParam().value) << GetParam().text;
}

// Reading skips leading blanks, takes one sign and stops at the first character that is no digit:
// "  -7&STEP=2" gives -7, and "+-3" gives 0. The lowest value is written as -2147483647 - 1
// because 2147483648 does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalNumber,
    ::testing::Values(NumberCase{"42", TRUE, 42}, NumberCase{"  -7&STEP=2", TRUE, -7}, NumberCase{"+15", TRUE, 15},
                      NumberCase{"2147483647", TRUE, 2147483647}, NumberCase{"-2147483648", TRUE, -2147483647 - 1},
                      NumberCase{"abc", TRUE, 0}, NumberCase{"", TRUE, 0}, NumberCase{"+-3", TRUE, 0},
                      // Past 32 bits: refused, the value left as it was.
                      NumberCase{"2147483648", FALSE, -77}, NumberCase{"99999999999", FALSE, -77},
                      NumberCase{"-2147483649", FALSE, -77}, NumberCase{nullptr, FALSE, -77}));

}  // namespace

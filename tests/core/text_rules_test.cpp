// SPDX-License-Identifier: MIT
#include "text_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace brennock {
namespace {

// Tests the rules for reading, rounding, trimming and writing numbers and text. LeadingNumber runs
// through a table of NumberCase values, each of which becomes a test of its own; the other
// functions are checked directly. LeadingNumber and ShortestDecimal belong together: what the
// second writes, the first must read back as the same double, infinity included.
struct NumberCase {
    const char* text;
    double value;
};

// Control characters are shown escaped, so that the test's name stays on one line.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.text));
}

// Carries one NumberCase per test; the cases come from the instantiation below.
class LeadingNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumberTest, ReadsTheNumberTheTextStartsWith) {
    EXPECT_DOUBLE_EQ(LeadingNumber(GetParam().text), GetParam().value) << GetParam().text;
}

// Spaces inside a number are skipped, so "12 3" is 123, but a carriage return ends it. Reading
// stops at the first character that does not fit: "&O78" is octal 7, as 8 is no octal digit, and
// "1e" without digits after it is just 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingNumberTest,
    ::testing::Values(NumberCase{"12 3", 123}, NumberCase{"3.", 3}, NumberCase{"3,", 3},
                      NumberCase{"3rd", 3}, NumberCase{"&HFF", 255}, NumberCase{"&hff", 255},
                      NumberCase{"&o17", 15}, NumberCase{"&O78", 7}, NumberCase{"1e3", 1000},
                      NumberCase{"1D2", 100}, NumberCase{"1d-2", 0.01}, NumberCase{"2E+2", 200},
                      NumberCase{"-2.5", -2.5}, NumberCase{"+7", 7}, NumberCase{"abc", 0},
                      NumberCase{"", 0}, NumberCase{" \t\n42", 42}, NumberCase{"- 5", -5},
                      NumberCase{"1.2.3", 1.2}, NumberCase{".5", 0.5}, NumberCase{"1e", 1},
                      NumberCase{"1ex", 1}, NumberCase{"--5", 0}, NumberCase{"&X1", 0},
                      NumberCase{"007", 7}, NumberCase{"12abc", 12}, NumberCase{"12.5", 12.5},
                      NumberCase{"1\r2", 1}, NumberCase{"1e-400", 0}));

TEST(LeadingNumber, NumbersBeyondDoubleBecomeInfinite) {
    EXPECT_EQ(LeadingNumber("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber("-1e999"), -std::numeric_limits<double>::infinity());
    // The whole value decides, not the part before the exponent: 0.5e400 is far too large although
    // 0.5 is below 1. The next one is 1e-325, less than half the smallest double, so it becomes 0.
    EXPECT_EQ(LeadingNumber("0.5e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber("0.00001e-320"), 0.0);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    // Always rounding halves up would pass this one but fail 2.5, and -2.5 shows that the rule
    // holds below zero too.
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
    EXPECT_EQ(RoundHalfEven(-7.2), -7);
}

TEST(TextRules, TrimRemovesOnlySpaces) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    // Tabs stay, unlike in LeadingNumber, which skips them.
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
}

TEST(TextRules, ShortestDecimal) {
    EXPECT_EQ(ShortestDecimal(13), "13");
    EXPECT_EQ(ShortestDecimal(12.5), "12.5");
    EXPECT_EQ(ShortestDecimal(0), "0");
    // Negative zero loses its sign.
    EXPECT_EQ(ShortestDecimal(-0.0), "0");
    EXPECT_EQ(ShortestDecimal(-3), "-3");
}

TEST(TextRules, ShortestDecimalWritesNumbersInFull) {
    EXPECT_EQ(ShortestDecimal(3e9), "3000000000");
    EXPECT_EQ(ShortestDecimal(-3e9), "-3000000000");
    EXPECT_EQ(ShortestDecimal(99999999999), "99999999999");
    EXPECT_EQ(ShortestDecimal(1e22), "10000000000000000000000");
    EXPECT_EQ(ShortestDecimal(1234.5678), "1234.5678");
    EXPECT_EQ(ShortestDecimal(0.5), "0.5");
    EXPECT_EQ(ShortestDecimal(0.0001), "0.0001");
    EXPECT_EQ(ShortestDecimal(-1.25e-7), "-0.000000125");
    // Infinity has no digits to write, so it becomes a number too large for a double, which
    // LeadingNumber reads as infinity again.
    EXPECT_EQ(ShortestDecimal(std::numeric_limits<double>::infinity()), "1E999");
    EXPECT_EQ(ShortestDecimal(-std::numeric_limits<double>::infinity()), "-1E999");
}

TEST(TextRules, ShortestDecimalReadsBackAsTheSameNumber) {
    // Includes the largest, the smallest normal and the smallest subnormal double.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the value tested is its even
    // neighbour ending in 992.
    const double values[] = {1,
                             0.1,
                             1.0 / 3,
                             2.5e-8,
                             123456789.125,
                             9007199254740993.0,
                             1e23,
                             1e300,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::infinity()};
    for (const double value : values) {
        for (const double number : {value, -value}) {
            const std::string text = ShortestDecimal(number);
            EXPECT_EQ(LeadingNumber(text), number) << text;
            // Infinity is left out here because its text, 1E999, does contain an E.
            if (std::isfinite(number)) {
                EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
            }
        }
    }
}

TEST(TextRules, FirstDigitPosition) {
    // Positions count from 1, which leaves 0 free to mean that there is no digit.
    EXPECT_EQ(FirstDigitPosition("X 1 Y"), 3u);
    EXPECT_EQ(FirstDigitPosition("7"), 1u);
    EXPECT_EQ(FirstDigitPosition("none"), 0u);
    EXPECT_EQ(FirstDigitPosition(""), 0u);
}

}  // namespace
}  // namespace brennock

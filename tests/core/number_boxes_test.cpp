// SPDX-License-Identifier: MIT
#include "number_boxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text_rules.h"

namespace brennock {
namespace {

// Checks what number boxes read from typed text and what they show once left. Game and party boxes
// round to a whole number, and the two functions that read them must agree on it. Turn bounds keep
// fractions and very large values, and their shown text must read back as the same number, so
// leaving a box twice changes nothing.
struct GameOrPartyCase {
    const char* typed;
    int number;  // -1: beyond what the tallies hold
    const char* shown;
};

void PrintTo(const GameOrPartyCase& c, std::ostream* os) {
    *os << '"' << c.typed << '"';
}

class GameOrPartyBoxes : public ::testing::TestWithParam<GameOrPartyCase> {};

TEST_P(GameOrPartyBoxes, RoundThenShowTheNumberAndEmptyOnlyForNoPositiveNumber) {
    const GameOrPartyCase& c = GetParam();
    const auto entry = ReadGameOrPartyBox(c.typed);
    // Both functions must answer with no value. The return keeps the checks below from reading an
    // entry that is not there.
    if (c.number < 0) {
        EXPECT_FALSE(entry.has_value());
        EXPECT_FALSE(GameOrPartyNumber(c.typed).has_value());
        return;
    }
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->number, c.number);
    EXPECT_EQ(entry->text, c.shown);
    EXPECT_EQ(GameOrPartyNumber(c.typed), entry->number);
}

// Halves go to the even number: 2.5 gives 2, 3.5 gives 4, 0.5 gives 0. The box is emptied by the
// number before rounding, so 0.4 shows "0" but 0 shows nothing. 32767.5 rounds to 32768, one too
// many.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameOrPartyBoxes,
    ::testing::Values(GameOrPartyCase{"12abc", 12, "12"}, GameOrPartyCase{"3.5", 4, "4"},
                      GameOrPartyCase{"2.5", 2, "2"}, GameOrPartyCase{"0.4", 0, "0"},
                      GameOrPartyCase{"0.5", 0, "0"}, GameOrPartyCase{"0.6", 1, "1"},
                      GameOrPartyCase{"0", 0, ""}, GameOrPartyCase{"-0.4", 0, ""},
                      GameOrPartyCase{"-5", 0, ""}, GameOrPartyCase{"abc", 0, ""},
                      GameOrPartyCase{"", 0, ""}, GameOrPartyCase{"32767.4", 32767, "32767"},
                      GameOrPartyCase{"32767.5", -1, ""}, GameOrPartyCase{"1E999", -1, ""}));

struct TurnBoundCase {
    const char* typed;
    const char* shown;
};

void PrintTo(const TurnBoundCase& c, std::ostream* os) {
    *os << '"' << c.typed << '"';
}

class TurnBoundBoxes : public ::testing::TestWithParam<TurnBoundCase> {};

TEST_P(TurnBoundBoxes, ShowWhatReadsBackAsTheSameBound) {
    const TurnBoundCase& c = GetParam();
    const std::string shown = TurnBoundText(c.typed);
    EXPECT_EQ(shown, c.shown);
    // Leaving the box again changes nothing.
    EXPECT_EQ(TurnBoundText(shown), shown);
    // Text without a usable bound, such as "x" or "-3", leaves an empty box with no number to
    // compare.
    if (!shown.empty()) {
        EXPECT_EQ(LeadingNumber(shown), LeadingNumber(c.typed));
    }
}

// A d marks an exponent as e does, so 2d400 is beyond a double and shows as "1E999", which reads
// as infinity again. Ten hex F digits are 2^40 - 1 = 1099511627775. Large and small values are
// written out in full, not with an exponent.
INSTANTIATE_TEST_SUITE_P(Cases, TurnBoundBoxes,
                         ::testing::Values(TurnBoundCase{"007", "7"}, TurnBoundCase{"12.5", "12.5"},
                                           TurnBoundCase{"x", ""}, TurnBoundCase{"-3", ""},
                                           TurnBoundCase{"3e9", "3000000000"},
                                           TurnBoundCase{"1E999", "1E999"},
                                           TurnBoundCase{"2d400", "1E999"},
                                           TurnBoundCase{"&HFFFFFFFFFF", "1099511627775"},
                                           TurnBoundCase{"0.00001", "0.00001"}));

TEST(TurnBoundBoxes, ANumberTooLargeForAnyTurnStaysABound) {
    EXPECT_EQ(LeadingNumber(TurnBoundText("1E999")), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace brennock

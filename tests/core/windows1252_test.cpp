// SPDX-License-Identifier: MIT
#include "windows1252.h"

#include <gtest/gtest.h>

namespace brennock {
namespace {

// Checks the conversion between Windows-1252 and UTF-8 in both directions, the test for valid
// UTF-8, and lower-casing by Windows-1252 bytes. All 256 byte values go through the conversion and
// back, so even the bytes without a character must survive.
TEST(Windows1252, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const std::string utf8 = Windows1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToWindows1252(utf8), all);
}

TEST(Windows1252, ConvertsAccentsAndTheEuroSign) {
    EXPECT_EQ(Windows1252ToUtf8("Jos\xE9 \x80"), "Jos\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(Utf8ToWindows1252("Jos\xC3\xA9 \xE2\x82\xAC"), "Jos\xE9 \x80");
}

TEST(Windows1252, CharactersOutsideBecomeQuestionMarksAndTheBomIsDropped) {
    // The three bytes E6 97 A5 are one character and give one question mark. A byte that is not
    // UTF-8 at all, such as FF, gives one too.
    EXPECT_EQ(Utf8ToWindows1252("\xEF\xBB\xBF"
                                "a\xE6\x97\xA5z"),
              "a?z");
    EXPECT_EQ(Utf8ToWindows1252("a\xFFz"), "a?z");
}

TEST(Windows1252, TellsValidUtf8) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("Jos\xC3\xA9"));
    EXPECT_FALSE(IsValidUtf8("Jos\xE9"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));      // cut short
}

TEST(Windows1252, LowerCasesEveryCapitalAndNothingElse) {
    EXPECT_EQ(LowerCaseWindows1252("AZ\xC0\xC9\xDE\x8A\x8C\x8E\x9F"),
              "az\xE0\xE9\xFE\x9A\x9C\x9E\xFF");
    // The multiplication sign, sharp s, the division sign, the non-breaking space, digits and
    // marks have no small form.
    const std::string others = "az09 .<\xD7\xDF\xF7\xA0\x80\x9A\xFF";
    EXPECT_EQ(LowerCaseWindows1252(others), others);
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    // Lower-casing twice must change nothing more: no small form may itself count as a capital.
    const std::string lower = LowerCaseWindows1252(all);
    EXPECT_EQ(LowerCaseWindows1252(lower), lower);
}

}  // namespace
}  // namespace brennock

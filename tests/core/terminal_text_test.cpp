// SPDX-License-Identifier: MIT
#include "terminal_text.h"

#include <gtest/gtest.h>

#include "windows1252.h"

namespace brennock {
namespace {

// Checks that TerminalSafeText turns control characters into visible text and passes other
// characters through. Each case pairs an input with the exact output, as string views so that an
// input may hold a zero byte. ASCII controls become a caret and a character, C1 controls in UTF-8
// become a backslash, an x and two hex digits, and a carriage return followed by a line feed stays
// as it is.
struct Case {
    std::string_view text;
    std::string_view shown;
};

TEST(TerminalSafeText, ShowsControlCharactersInsteadOfSendingThem) {
    // The character after the caret is the control byte with bit 0x40 flipped: 1B gives "[" and 7F
    // gives "?". In "\r\r\n" only the second return belongs to a line end, so the first is shown
    // as ^M.
    const Case cases[] = {
        {"Ariel (5 total kills)\r\n", "Ariel (5 total kills)\r\n"},
        {"\x1b]0;owned\x07"
         "Eve",
         "^[]0;owned^GEve"},
        {"\x1b[2J", "^[[2J"},
        {std::string_view("a\0b", 3), "a^@b"},
        {"Tab\tName", "Tab^IName"},
        {"Line\nFeed\r\n", "Line^JFeed\r\n"},
        {"lone\rCR", "lone^MCR"},
        {"end\r", "end^M"},
        {"\r\r\n", "^M\r\n"},
        {"\x1f\x7f", "^_^?"},
        {"\x1b[2J\x7f\r\n", "^[[2J^?\r\n"},
        {"\xc2\x80\xc2\x9b"
         "2J\xc2\x9f",
         "\\x80\\x9B2J\\x9F"},
        {"a\xc2\x9b"
         "2J\xc2\x85",
         "a\\x9B2J\\x85"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalSafeText(c.text), c.shown)
            << ::testing::PrintToString(std::string(c.text));
    }
}

TEST(TerminalSafeText, KeepsEveryOtherCharacter) {
    // The byte 9B also occurs inside C4 9B, an ordinary letter, so a C1 control is known by its
    // lead byte C2. A C2 with nothing after it is kept.
    const Case cases[] = {
        {"Jos\xc3\xa9 \xc2\xa0", "Jos\xc3\xa9 \xc2\xa0"},
        {"\xe2\x82\xac \xc4\x9b \xe2\x80\x99", "\xe2\x82\xac \xc4\x9b \xe2\x80\x99"},
        {"\xc2\xa0\xc2\xbf\xc3\x80", "\xc2\xa0\xc2\xbf\xc3\x80"},  // next to the C1 range
        {"end\xc2", "end\xc2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalSafeText(c.text), c.shown)
            << ::testing::PrintToString(std::string(c.text));
    }
}

TEST(TerminalSafeText, NamesFromPagesKeepTheirWindows1252PunctuationButNotItsGaps) {
    // Windows-1252 prints characters such as the euro sign and curly quotes with the bytes 0x80
    // to 0x9F; only the five bytes it leaves undefined come out of UTF-8 as C1 controls.
    std::string bytes;
    for (int b = 0x80; b <= 0x9F; ++b) {
        bytes += static_cast<char>(b);
    }
    EXPECT_EQ(TerminalSafeText(Windows1252ToUtf8(bytes)),
              "\xE2\x82\xAC\\x81\xE2\x80\x9A\xC6\x92\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\xA0"
              "\xE2\x80\xA1\xCB\x86\xE2\x80\xB0\xC5\xA0\xE2\x80\xB9\xC5\x92\\x8D\xC5\xBD\\x8F"
              "\\x90\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA2\xE2\x80\x93"
              "\xE2\x80\x94\xCB\x9C\xE2\x84\xA2\xC5\xA1\xE2\x80\xBA\xC5\x93\\x9D\xC5\xBE\xC5\xB8");
}

}  // namespace
}  // namespace brennock

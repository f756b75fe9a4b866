#include "terminal_text.h"

#include <gtest/gtest.h>

namespace brennock {
namespace {

struct Case {
    std::string_view text;
    std::string_view shown;
};

TEST(TerminalSafeText, ShowsWindows1252ControlCharactersInsteadOfSendingThem) {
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
        {"\x80\x9b"
         "2J\x9f",
         "\\x80\\x9B2J\\x9F"},
        {"Jos\xe9 \xa0\xff", "Jos\xe9 \xa0\xff"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalSafeText(c.text, TextEncoding::Windows1252), c.shown)
            << ::testing::PrintToString(std::string(c.text));
    }
}

TEST(TerminalSafeText, ShowsUtf8ControlCharactersAndKeepsEveryOtherCharacter) {
    const Case cases[] = {
        {"\x1b[2J\x7f\r\n", "^[[2J^?\r\n"},
        {"a\xc2\x9b"
         "2J\xc2\x85",
         "a\\x9B2J\\x85"},
        {"Jos\xc3\xa9 \xc2\xa0", "Jos\xc3\xa9 \xc2\xa0"},
        {"\xe2\x82\xac \xc4\x9b \xe2\x80\x99", "\xe2\x82\xac \xc4\x9b \xe2\x80\x99"},
        {"end\xc2", "end\xc2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalSafeText(c.text, TextEncoding::Utf8), c.shown)
            << ::testing::PrintToString(std::string(c.text));
    }
}

}  // namespace
}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "parsed_page.h"

#include <gtest/gtest.h>

#include <cctype>
#include <future>
#include <string>
#include <vector>

#include "page_lines.h"
#include "temp_folder.h"
#include "text_rules.h"
#include "turn_fingerprint.h"

namespace brennock {
namespace {

// Parses page bytes and checks the resulting ParsedPage, which holds party, turn and kill lines
// with their line numbers and needs no store. The table cases turn the parsed page into text with
// Described and compare it line by line. Further tests check that the result does not depend on
// how the bytes were parsed, that size, digest and read errors are kept, and that the line scanner
// finds its marks at any position. Page ends each line with CRLF, the last one too.
std::string Page(std::initializer_list<std::string_view> lines) {
    std::string page;
    for (const auto line : lines) {
        page.append(line).append("\r\n");
    }
    return page;
}

// The page as one line per party, turn and kill line, in the order they are kept.
std::vector<std::string> Described(const ParsedPage& page) {
    // The lines are grouped by kind and not by place in the page, so "turn @4" is listed before
    // "kill @1".
    std::vector<std::string> lines;
    for (const ParsedPartyLine& party : page.partyLines) {
        lines.push_back("party @" + std::to_string(party.line) + ": " +
                        ShortestDecimal(party.party) + " of " + ShortestDecimal(party.game));
    }
    for (const ParsedTurnLine& turn : page.turnLines) {
        lines.push_back("turn @" + std::to_string(turn.line) + ": " + ShortestDecimal(turn.turn));
    }
    for (const ParsedKillLine& kill : page.killLines) {
        std::string text = "kill @" + std::to_string(kill.line) + " turn " +
                           ShortestDecimal(kill.turn) + (kill.arena ? " arena" : "") +
                           (kill.tooManyJoins ? " too many joins" : "") + ": " +
                           std::string(page.Text(kill.killer)) + " |";
        // The items of all kill lines lie in one array, and each kill line names its own stretch
        // by first index and count. A wrong index would show up here as another line's items.
        for (std::size_t i = kill.firstItem; i < kill.firstItem + kill.itemCount; ++i) {
            text += " " + ShortestDecimal(page.items[i].count) + " " +
                    std::string(page.Text(page.items[i].monster)) + " |";
        }
        lines.push_back(text);
    }
    return lines;
}

// A test name from a case's description: its letters and digits, the rest as "_".
std::string CaseName(std::string_view what) {
    std::string name;
    for (const char c : what) {
        // GoogleTest accepts only letters, digits and underscores in a test name. The cast keeps
        // bytes above 127 from reaching isalnum as negative values, which is undefined.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

struct PageCase {
    const char* what;
    // The raw bytes of the page, so that a case can hold a byte order mark or UTF-8.
    std::string bytes;
    std::vector<std::string> lines;
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.what;
}

class ParsedPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(ParsedPages, HoldEveryPartyTurnAndKillLineWithWhereItStands) {
    EXPECT_EQ(Described(ParsePage(GetParam().bytes)), GetParam().lines);
}

std::string Fillers(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += "f\r\n";
    }
    return lines;
}

// " f f f": what `count` filler lines add to a kill line.
std::string Joined(int count) {
    // Each joined line adds one space and its text, so a count of 2 gives " f f".
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += " f";
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParsedPages,
    ::testing::Values(
        PageCase{"party, turn and kill lines",
                 Page({"<html>", "  Party# 1234 of game # 56", "Turn# :7", "A: T killing 2 X, 1 Y",
                       "", "B: killing 3"}),
                 {"party @2: 1234 of 56", "turn @3: 7", "kill @4 turn 7: A | 2 X | 1 Y |",
                  "kill @6 turn 7: B | 3 PC |"}},
        PageCase{
            "continuation lines joined; the line that ends a join is examined",
            Page({"A: killing 2 X, 1", "Y and", "3 Z", "Turn# :4", "B: killing 1 W"}),
            {"turn @4: 4", "kill @1 turn 0: A | 2 X | 1 Y | 3 Z |", "kill @5 turn 4: B | 1 W |"}},
        PageCase{"a party line right below a kill line is joined to it, not read",
                 Page({"A: killing 2 X", "Party# 99 of game # 12", "", "Party# 1 of game # 2"}),
                 {"party @4: 1 of 0", "kill @1 turn 0: A | 2 X Party# 99 of game # 12 |"}},
        PageCase{"the arena, from crowd to an approach phrase",
                 Page({"A: killing 1", "", "The crowd roared.", "A: killing 2", "",
                       "As we drew closer, the crowd fell silent.", "A: killing 4"}),
                 {"kill @1 turn 0: A | 1 PC |", "kill @4 turn 0 arena: A | 2 PC Arena |",
                  "kill @7 turn 0: A | 4 PC |"}},
        PageCase{"too many continuation lines",
                 "Turn# :3\r\nA: killing 1 X\r\n" + Fillers(30) + "\r\nB: killing 1 Y\r\n",
                 {"turn @1: 3", "kill @2 turn 3 too many joins: A | 1 X" + Joined(26) + " |",
                  "kill @34 turn 3: B | 1 Y |"}},
        PageCase{"kill lines without a killer are kept, without items",
                 Page({" : killing 3 X", "no colon but killing", "a colon: but no kill"}),
                 {"kill @1 turn 0:  |"}},
        PageCase{"a turn or party line that is a kill line as well",
                 Page({"Turn# :3 Brand: killing 1 X", "Party# 1234 of game # 56: killing 2 Y"}),
                 {"party @2: 1234 of 56", "turn @1: 3", "kill @1 turn 3: Turn# | 1 X |",
                  "kill @2 turn 3: Party# 1234 of game # 56 | 2 Y |"}},
        PageCase{
            "lines below a second turn line are read as well",
            Page({"Turn# :3", "A: killing 1 X", "Turn# :4", "A: killing 2 Y"}),
            {"turn @1: 3", "turn @3: 4", "kill @2 turn 3: A | 1 X |", "kill @4 turn 4: A | 2 Y |"}},
        PageCase{"a UTF-8 page in Windows-1252",
                 "\xEF\xBB\xBFJos\xC3\xA9: killing 2 D\xC3\xA6mons\r\n",
                 {"kill @1 turn 0: Jos\xE9 | 2 D\xE6mons |"}}),
    [](const ::testing::TestParamInfo<PageCase>& param) { return CaseName(param.param.what); });

TEST(ParsedPage, TheSameBytesGiveTheSamePageHoweverTheyAreParsed) {
    const std::string bytes = Page({"Party# 1234 of game # 56", "Turn# :7", "A: killing 2 X, 1",
                                    "Y", "crowd", "B: killing 3"});
    const ParsedPage page = ParsePage(bytes);
    EXPECT_EQ(ParsePage(bytes), page);

    // Into a page that held another, larger one.
    ParsedPage reused =
        ParsePage(Page({"Turn# :1", "C: killing 1 Z, 2 W", "C: killing 3 V"}) + "\xC3\xA9");
    // Parsing into a used page must replace everything in it. The earlier page has another turn,
    // other kills and UTF-8 text, so whatever was left over would break the comparison below.
    ParsePage(bytes, reused);
    EXPECT_EQ(reused, page);

    testing::TempFolder folder;
    const auto path = folder.Write("page.htm", bytes);
    // Reading from disk must add nothing of its own to the page, such as its path.
    EXPECT_EQ(ReadAndParsePage(path), page);

    // Side by side on several threads.
    std::vector<std::future<ParsedPage>> parsed;
    // launch::async makes each task run on a thread of its own; the default policy could put them
    // off and run them one after another in get(). The tasks hold path by reference, which works
    // because the futures are declared after it and wait for their tasks when destroyed.
    for (int i = 0; i < 8; ++i) {
        parsed.push_back(std::async(std::launch::async, [&] { return ReadAndParsePage(path); }));
    }
    for (auto& result : parsed) {
        EXPECT_EQ(result.get(), page);
    }
}

TEST(ParsedPage, KnowsItsSizeAndDigestAndWhyItCouldNotBeRead) {
    const std::string bytes = Page({"A: killing 1 X"});
    const ParsedPage page = ParsePage(bytes);
    // The size counts the bytes of the file, line ends included: 14 characters and CRLF make 16.
    EXPECT_EQ(page.fileSize, bytes.size());
    EXPECT_EQ(page.digest, PageDigest(bytes));
    EXPECT_TRUE(page.readable());
    // Without a turn or kill line, no fingerprint is ever wanted.
    EXPECT_EQ(ParsePage(Page({"nothing here"})).digest, "");

    testing::TempFolder folder;
    // A file that cannot be read gives a page with an error text instead of an exception. The text
    // expected below is the system's own wording for a missing file on Linux.
    const ParsedPage missing = ReadAndParsePage(folder.path() / "missing.htm");
    EXPECT_FALSE(missing.readable());
    EXPECT_EQ(missing.error, "No such file or directory");
}

// What a plain search finds in a line, for comparison with the scanner.
PageLine Searched(std::string_view line, std::size_t number) {
    // Two separate plain searches, slow but simple, serve as the measure for the scanner, which
    // looks for both marks in blocks. Line numbers count from 1.
    return {line, number, Contains(line, ":"), Contains(line, "crowd")};
}

TEST(PageLines, FindTheMarksWhereverTheyStandInTheVectorBlocks) {
    // Lines of every length up to past two blocks of the widest scan, with the marks at every
    // place in them and lines of every kind of end.
    for (std::size_t length = 0; length <= 80; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            std::vector<std::string> lines;
            // Besides the two real marks there are pieces of "crowd" that must not set hasCrowd,
            // so a scan that stops at a "w" has to check the letters before and after it.
            for (const std::string_view mark : {":", "crowd", "crow", "rowd", "w", "wd"}) {
                std::string line(length, 'x');
                // A mark that runs past the end makes the line longer: length 3, place 2 and
                // "crowd" give "xxcrowd". The line is thus never empty, so a lone "\r" is never
                // followed directly by a "\n" that would turn it into one CRLF.
                line.replace(std::min(at, length), mark.size(), mark);
                lines.push_back(line);
            }
            std::string text;
            const char* ends[] = {"\r\n", "\r", "\n"};
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // Six lines and three kinds of end, so each kind closes two of the lines.
                text += lines[i] + ends[i % 3];
            }
            PageLines scanned(text);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const auto line = scanned.Next();
                // An assertion that ends the test, since the line is dereferenced right after.
                ASSERT_TRUE(line);
                const PageLine expected = Searched(lines[i], i + 1);
                EXPECT_EQ(line->text, expected.text);
                EXPECT_EQ(line->number, expected.number);
                EXPECT_EQ(line->hasColon, expected.hasColon) << lines[i];
                EXPECT_EQ(line->hasCrowd, expected.hasCrowd) << lines[i];
            }
            // The line end that closes the text must not give one more, empty line.
            EXPECT_FALSE(scanned.Next());
        }
    }
}

}  // namespace
}  // namespace brennock

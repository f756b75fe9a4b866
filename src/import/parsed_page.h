// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brennock {

// Where a text of a parsed page stands in its `text`.
struct TextSpan {
    std::size_t offset = 0;
    std::size_t size = 0;

    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// A party line, "Party# 1234 of game # 56", with its numbers as read.
struct ParsedPartyLine {
    std::size_t line = 0;  // from 1
    double party = 0;
    double game = 0;

    friend bool operator==(const ParsedPartyLine&, const ParsedPartyLine&) = default;
};

// A turn line, "Turn# :12".
struct ParsedTurnLine {
    std::size_t line = 0;
    double turn = 0;

    friend bool operator==(const ParsedTurnLine&, const ParsedTurnLine&) = default;
};

struct ParsedKillItem {
    double count = 0;
    TextSpan monster;

    friend bool operator==(const ParsedKillItem&, const ParsedKillItem&) = default;
};

// A kill line with the lines joined to it.
struct ParsedKillLine {
    std::size_t line = 0;  // where it starts
    TextSpan killer;       // empty for a line without a killer, which books nothing
    // The killer as a UTF-8 page spelled it, when that has characters Windows-1252 lacks; empty
    // otherwise.
    TextSpan killerSpelled;
    std::size_t firstItem = 0;  // its items in ParsedPage::items
    std::size_t itemCount = 0;
    bool arena = false;         // inside an arena fight: a number alone counts "PC Arena"
    bool tooManyJoins = false;  // the joining stopped at its limit, which is told
    double turn = 0;            // of the last turn line above it; 0 when there is none

    friend bool operator==(const ParsedKillLine&, const ParsedKillLine&) = default;
};

// A line that holds the word "killing" but names no kills the page could book: no colon, no
// killer, or no kill items after the word.
struct UnusedKillLine {
    std::size_t line = 0;
    TextSpan text;  // its first 80 characters, leading blanks left out

    friend bool operator==(const UnusedKillLine&, const UnusedKillLine&) = default;
};

// What one turn page says, read without regard to any store: its party, turn and kill lines in
// page order, read as though the page were counted to its end. Booking decides how far that
// holds.
struct ParsedPage {
    std::string error;  // why the page could not be read; nothing else is filled in then
    std::size_t fileSize = 0;
    // The page's digest, when a fingerprint may be wanted: it has a turn line or a kill line.
    std::string digest;
    std::vector<ParsedPartyLine> partyLines;
    std::vector<ParsedTurnLine> turnLines;
    std::vector<ParsedKillLine> killLines;
    std::vector<ParsedKillItem> items;
    std::vector<UnusedKillLine> unusedKillLines;
    std::string text;  // the killers and monster types, one after another

    friend bool operator==(const ParsedPage&, const ParsedPage&) = default;

    [[nodiscard]] bool readable() const { return error.empty(); }
    // Empties the page for the next one, keeping its memory unless an unusually large page
    // left much of it.
    void Clear();
    [[nodiscard]] std::string_view Text(TextSpan span) const {
        return std::string_view(text).substr(span.offset, span.size);
    }
};

// Reads a page's lines, finds its party, turn and kill lines, joins continuation lines to each
// kill line and cuts it into killer and items. `fileBytes` is the whole file as stored; the text
// is Windows-1252, a UTF-8 page with characters beyond ASCII being converted first. Touches no
// store and nothing shared, so pages can be parsed side by side.
[[nodiscard]] ParsedPage ParsePage(std::string_view fileBytes);
// The same into `page`, whatever it held before; its memory serves again.
void ParsePage(std::string_view fileBytes, ParsedPage& page);

// The same for the page file at `path`; a file that cannot be read gives a page whose error says
// why.
[[nodiscard]] ParsedPage ReadAndParsePage(const std::filesystem::path& path);
void ReadAndParsePage(const std::filesystem::path& path, ParsedPage& page);

}  // namespace brennock

// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The words of the game's turn pages that the import looks for, and where the numbers of the
// party and turn lines stand. The pages are read as plain text lines, markup included; every
// search is exact and case-sensitive.
namespace brennock::page_words {

// A kill line holds both: "NAME: ... killing 3 Orcs, 2 Wolves and 1 Troll". The killer is the
// text before the first colon, the items follow the first "killing" and the one character after
// it, normally a space.
inline constexpr char kKillerEnd = ':';
inline constexpr std::string_view kKilling = "killing";
inline constexpr std::size_t kItemsAfterKilling = kKilling.size() + 1;
// The items of a kill line are cut at these.
inline constexpr std::string_view kItemComma = ", ";
inline constexpr std::string_view kItemAnd = " and ";
// The monster type of an item that is only a number, outside and inside the arena.
inline constexpr std::string_view kNumberOnlyType = "PC";
inline constexpr std::string_view kNumberOnlyArenaType = "PC Arena";

// A line that mentions the crowd starts an arena fight; one that holds an approach phrase ends
// it.
inline constexpr std::string_view kCrowd = "crowd";
inline constexpr std::array<std::string_view, 14> kApproachPhrases = {
    "As they got nearer",   "As they got closer",    "As they approached",    "As they drew closer",
    "When they got nearer", "When they drew nearer", "When they drew closer", "As we got nearer",
    "As we got closer",     "As we approached",      "As we drew closer",     "When we got nearer",
    "When we drew nearer",  "When we drew closer",
};
// How every approach phrase begins.
inline constexpr std::string_view kApproachAs = "As ";
inline constexpr std::string_view kApproachWhen = "When ";

// A line holding one of these starts a new paragraph and is never joined to a kill line.
inline constexpr std::array<std::string_view, 7> kStopPhrases = {
    "While moving through here",
    "In this location, we spotted something",
    "In this location, we found somthing",
    "In this location, we discovered something",
    "During our journey",
    "In this location we came across",
    "It looks like we'll have to make our own way there.",
};

// Characters `first` to `first + count - 1` of a trimmed line, counting from 1, as far as the
// line reaches.
struct Columns {
    std::size_t first;
    std::size_t count;
};

// The party line, trimmed: "Party# 1234 of game # 56".
inline constexpr std::string_view kPartyLineStart = "Party#";
inline constexpr Columns kPartyNumberColumns{8, 4};
inline constexpr Columns kGameNumberColumns{23, 2};

// The turn line, trimmed: "Turn# :12". The character right after "Turn# " is skipped.
inline constexpr std::string_view kTurnLineStart = "Turn# ";
inline constexpr Columns kTurnNumberColumns{kTurnLineStart.size() + 2, 4};

// The line scanner stops at the line ends, at the colon that every kill line holds and at the
// pair of letters that "crowd" holds (rarer in prose than its "cr"). The other words are looked
// for only in the few lines that need them: "killing" in lines with a colon and in lines that
// might be joined to a kill line, the approach phrases while the arena lasts.
inline constexpr std::string_view kCrowdMarker = "wd";
inline constexpr std::size_t kCrowdMarkerAt = 3;
static_assert(kCrowd.substr(kCrowdMarkerAt, kCrowdMarker.size()) == kCrowdMarker);

constexpr bool EveryApproachPhraseBeginsWithAsOrWhen() {
    for (const std::string_view phrase : kApproachPhrases) {
        if (!phrase.starts_with(kApproachAs) && !phrase.starts_with(kApproachWhen)) {
            return false;
        }
    }
    return true;
}
static_assert(EveryApproachPhraseBeginsWithAsOrWhen(),
              R"(approach phrases are looked for where "As " or "When " stands)");

}  // namespace brennock::page_words

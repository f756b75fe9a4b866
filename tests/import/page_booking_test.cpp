// SPDX-License-Identifier: MIT
#include "page_booking.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "recording_dialogs.h"
#include "text_rules.h"

namespace brennock {
namespace {

// Books parsed pages into a TallyStore and checks that the returned list of items accounts for
// every change in the tallies. Each case prepares the store as its Before value says, reads the
// tallies, books the page and compares the store with the old tallies plus the listed items. A
// kill booked but not listed, or listed but not booked, therefore fails the case. A separate test
// checks which messages a page brings when it meets its limits, and in what order. Page ends each
// line with CRLF, the last one too.
std::string Page(std::initializer_list<std::string_view> lines) {
    std::string page;
    for (const auto line : lines) {
        page.append(line).append("\r\n");
    }
    return page;
}

// Every kill count and total that is not 0, slot 0 included.
struct Tallies {
    // Keyed by character slot, then monster slot. The values are 64 bits wide, so adding listed
    // items to a full 32-bit count cannot wrap and hide a mistake.
    std::map<std::pair<int, int>, std::int64_t> kills;
    std::map<int, std::int64_t> totals;

    // Map equality tells an entry of 0 from a missing one, so both Read and WithItems must leave
    // zeros out.
    friend bool operator==(const Tallies&, const Tallies&) = default;
};

Tallies Read(const TallyStore& store) {
    Tallies tallies;
    // Both loops include slot 0 and the last slot, so a row holds kMonsterSlots + 1 counts.
    // Character slot 0 matters because kills go there once the other slots are full.
    for (int c = 0; c <= kCharacterSlots; ++c) {
        const std::span<const std::int32_t> row = store.KillRow(CharacterSlot(c));
        for (int m = 0; m <= kMonsterSlots; ++m) {
            if (row[static_cast<std::size_t>(m)] != 0) {
                tallies.kills[{c, m}] = row[static_cast<std::size_t>(m)];
            }
        }
        if (store.CharacterTotal(CharacterSlot(c)) != 0) {
            tallies.totals[c] = store.CharacterTotal(CharacterSlot(c));
        }
    }
    return tallies;
}

// `before` with the booked items added.
Tallies WithItems(Tallies before, const std::vector<BookedItem>& items) {
    for (const BookedItem& item : items) {
        const int c = item.character.value();
        // The [] creates a missing entry at 0 before adding. An item of 0 kills would leave that 0
        // behind, while Read gives no entry for it, so it is erased again.
        if ((before.kills[{c, item.monster.value()}] += item.kills) == 0) {
            before.kills.erase({c, item.monster.value()});
        }
        if ((before.totals[c] += item.kills) == 0) {
            before.totals.erase(c);
        }
    }
    return before;
}

// Writes each item as "@line character/monster +kills", for example "@2 A/Orcs +2". Names come
// from the store as it is now, not from the page: a line that says "2 Orcs" reads "B/Orc +2" if
// the slot is named Orc.
std::vector<std::string> Described(const TallyStore& store, const std::vector<BookedItem>& items) {
    std::vector<std::string> lines;
    for (const BookedItem& item : items) {
        const std::string character =
            item.character.isNone() ? "#0" : store.CharacterName(item.character);
        lines.push_back("@" + std::to_string(item.line) + " " + character + "/" +
                        store.MonsterName(item.monster) + " +" + std::to_string(item.kills));
    }
    return lines;
}

// The numbers are chosen to fit the pages below, which name game 56: GameAndParty agrees with them
// and OtherGame does not.
enum class Before {
    Nothing,
    GameAndParty,   // game 56, party 1234
    OtherGame,      // game 57
    BookedOnce,     // the same page was booked before
    AllCharacters,  // all 99 character slots are taken
};

struct BookingCase {
    const char* what;
    Before before;
    std::string page;
    // The first turn to count, as text; empty sets no bound. The end of the range is left empty in
    // every case.
    const char* turnStart;
    PageStatus status;
    std::vector<std::string> items;
};

void PrintTo(const BookingCase& c, std::ostream* os) {
    *os << c.what;
}

std::string CaseName(std::string_view what) {
    std::string name;
    for (const char c : what) {
        // GoogleTest accepts only letters, digits and underscores here, and names must be unique
        // within the suite, so two descriptions may not differ in punctuation alone. The cast is
        // needed because isalnum is undefined for negative char values.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

class Bookings : public ::testing::TestWithParam<BookingCase> {};

TEST_P(Bookings, ListEveryItemBookedAndNothingElse) {
    const BookingCase& c = GetParam();
    auto store = std::make_unique<TallyStore>();
    testing::RecordingDialogs dialogs;
    // Parsing does not touch the store, so the same parsed page can serve both the earlier booking
    // and the one under test.
    const ParsedPage page = ParsePage(c.page);
    switch (c.before) {
        case Before::Nothing:
            break;
        case Before::GameAndParty:
            store->SetGameNumber(56);
            store->SetPartyNumber(1234);
            break;
        case Before::OtherGame:
            store->SetGameNumber(57);
            break;
        case Before::BookedOnce:
            BookParsedPage(*store, dialogs, page, {});
            break;
        case Before::AllCharacters:
            for (int i = 1; i <= kCharacterSlots; ++i) {
                store->SetCharacterName(CharacterSlot(i), "C" + std::to_string(i));
            }
            break;
    }
    // Has to come after the preparation and before the booking; otherwise the kills of BookedOnce
    // would be counted as changes made by the page under test.
    const Tallies before = Read(*store);

    const BookedPage booked = BookParsedPage(*store, dialogs, page, {c.turnStart, ""});
    EXPECT_EQ(booked.outcome.status, c.status);
    EXPECT_EQ(Described(*store, booked.items), c.items);
    EXPECT_EQ(booked.outcome.killItems, static_cast<int>(booked.items.size()));
    // For pages that are turned away the list is empty, so this also shows that the store's
    // tallies stayed as they were.
    EXPECT_EQ(Read(*store), WithItems(before, booked.items));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Bookings,
    ::testing::Values(
        BookingCase{
            "a counted page with a joined line and the arena",
            Before::Nothing,
            Page({"Turn# :3", "A: killing 2 Orcs, 1", "Troll", "", "crowd", "B: killing 4"}),
            "",
            PageStatus::Counted,
            {"@2 A/Orcs +2", "@2 A/Troll +1", "@6 B/PC Arena +4"}},
        BookingCase{"held lines are booked once the turn line accepts the page",
                    Before::GameAndParty,
                    Page({"A: killing 1 Orc", "", "Party# 1234 of game # 56", "Turn# :5",
                          "B: killing 2 Orcs"}),
                    "",
                    PageStatus::Counted,
                    {"@1 A/Orc +1", "@5 B/Orc +2"}},
        BookingCase{"held lines of a page outside the range book nothing",
                    Before::Nothing,
                    Page({"A: killing 1 Orc", "", "Turn# :5", "B: killing 2 Orcs"}),
                    "6",
                    PageStatus::OutsideTurnRange,
                    {}},
        BookingCase{"a page imported before books nothing",
                    Before::BookedOnce,
                    Page({"A: killing 1 Orc", "", "Turn# :5", "B: killing 2 Orcs"}),
                    "",
                    PageStatus::ImportedBefore,
                    {}},
        BookingCase{"a page without a turn line counts once too",
                    Before::BookedOnce,
                    Page({"A: killing 1 Orc"}),
                    "",
                    PageStatus::ImportedBefore,
                    {}},
        BookingCase{"another game, even on a kill line, books nothing",
                    Before::OtherGame,
                    Page({"A: killing 1 Orc", "", "Party# 1234 of game # 56: killing 2 Rats",
                          "Turn# :3", "A: killing 3 Imps"}),
                    "",
                    PageStatus::OtherGame,
                    {}},
        BookingCase{"another party below the turn line ends the counting after its own kills",
                    Before::GameAndParty,
                    Page({"Turn# :3", "A: killing 1 Orc",
                          "Party# 99   of game # 56: killing 2 Rats", "A: killing 4 Imps"}),
                    "",
                    PageStatus::Counted,
                    {"@2 A/Orc +1", "@3 Party# 99   of game # 56/Rats +2"}},
        BookingCase{"a second turn line ends the counting after its own kills",
                    Before::Nothing,
                    Page({"Turn# :3", "A: killing 1 Orc", "Turn# :4 B: killing 2 Rats",
                          "A: killing 4 Imps"}),
                    "",
                    PageStatus::Counted,
                    {"@2 A/Orc +1", "@3 Turn#/Rats +2"}},
        BookingCase{"kills that do not fit are left out of the list",
                    Before::Nothing,
                    Page({"Turn# :1", "A: killing 2000000000 Orcs, 2000000000 Orcs and 3 Rats"}),
                    "",
                    PageStatus::Counted,
                    {"@2 A/Orcs +2000000000", "@2 A/Rats +3"}},
        BookingCase{"counts are rounded as the tallies round them",
                    Before::Nothing,
                    Page({"A: killing 2.5 Orcs and 3.5 Rats"}),
                    "",
                    PageStatus::Counted,
                    {"@1 A/Orcs +2", "@1 A/Rats +4"}},
        BookingCase{"with every character slot taken a new killer's kills go to slot 0",
                    Before::AllCharacters,
                    Page({"Turn# :1", "C7: killing 1 Orc", "Newcomer: killing 2 Orcs"}),
                    "",
                    PageStatus::Counted,
                    {"@2 C7/Orc +1", "@3 #0/Orc +2"}}),
    [](const ::testing::TestParamInfo<BookingCase>& param) { return CaseName(param.param.what); });

// The first message names turn 0 because the held line stands above the turn line, and it still
// comes first. The later ones follow in page order, with turn 9 known by then.
TEST(PageBooker, TellsTheLimitsOfAPageAtTheLineWhereTheyAreMet) {
    std::string fillers;
    // Thirty lines are more than a kill line may take in; the blank line after them ends the join.
    for (int i = 0; i < 30; ++i) {
        fillers += "f\r\n";
    }
    std::string items = "1 M1";
    for (int i = 2; i <= kMaxItemsPerKillLine; ++i) {
        items += ", 1 M" + std::to_string(i);
    }
    // A held line that runs on too long, the turn line, a line of too many items.
    const std::string page = "A: killing 1 Orc\r\n" + fillers + "\r\nTurn# :9\r\nB: killing " +
                             items + "\r\nC: killing 3e9 Rats\r\n";
    auto store = std::make_unique<TallyStore>();
    testing::RecordingDialogs dialogs;
    const BookedPage booked = BookParsedPage(*store, dialogs, ParsePage(page), {});
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{
                                   "Error with too many kill lines on turn # 0?",
                                   "There seems to have been an error in the processing of turn #9",
                                   KillCountTooLargeMessage(3e9, "Rats")}));
    // The overlong first line still books its 1 Orc, and B's line books items up to the limit, the
    // one that brings the message included.
    EXPECT_EQ(booked.outcome.killItems, 1 + kMaxItemsPerKillLine);
    // 3e9 Rats do not fit in 32 bits, so they count as refused and not as booked.
    EXPECT_EQ(booked.outcome.refusedItems, 1);
}

}  // namespace
}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "kill_line_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "recording_dialogs.h"

namespace brennock {
namespace {

// Feeds single kill lines to BookKillLine and checks what reaches the TallyStore: killer names,
// monster names, counts, totals and the messages shown. Book passes one line and gives back how
// many items were booked; ExpectBooked then compares the store with the expected Items. The
// parameterized cases cover how the text after "killing" is cut into items, while the single tests
// cover the killer's name, the item limit, refused counts and full character slots. Slots fill
// from 1 in the order in which names are first met, so later lines in a test build on the slots
// taken by earlier ones.
struct Item {
    double count;
    std::string type;
};

struct ParseCase {
    std::string rest;
    bool arena;
    std::vector<Item> items;  // in the order they are booked
};

void PrintTo(const ParseCase& p, std::ostream* os) {
    *os << '"' << p.rest << '"' << (p.arena ? " in the arena" : "");
}

class KillLineParserTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test and each parameter, so slot numbers start from
    // 1 again every time.
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    testing::RecordingDialogs dialogs;

    // The number of items booked.
    int Book(std::string_view line, bool arena = false, double turn = 7) {
        return BookKillLine(*store, dialogs, line, arena, turn).booked;
    }

    // The types in slot order, which is the order in which the parser met them, and their kills.
    void ExpectBooked(CharacterSlot c, const std::vector<Item>& items) {
        // A type that appears twice in the list shares one slot, so its counts are summed before
        // they are compared.
        std::vector<std::string> order;
        std::map<std::string, double> kills;
        double total = 0;
        for (const Item& item : items) {
            // This has to be asked before the += below, which inserts the key; asked afterwards,
            // no type would ever get into the order.
            if (!kills.contains(item.type)) {
                order.push_back(item.type);
            }
            kills[item.type] += item.count;
            total += item.count;
        }
        for (std::size_t i = 0; i < order.size(); ++i) {
            const MonsterSlot m(static_cast<int>(i + 1));
            EXPECT_EQ(store->MonsterName(m), order[i]);
            EXPECT_EQ(store->KillCount(c, m), kills[order[i]]) << order[i];
        }
        // The slot after the last expected type must be unnamed, which shows that no extra item
        // was cut. For 3 X and 2 Y that is slot 3.
        EXPECT_EQ(store->MonsterName(MonsterSlot(static_cast<int>(order.size() + 1))), "");
        // The total also catches kills that went to a monster slot the loop does not visit.
        EXPECT_EQ(store->CharacterTotal(c), total);
    }
};

class ItemLists : public KillLineParserTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ItemLists, CutsTheItemsAfterKilling) {
    const ParseCase& p = GetParam();
    // The words between the colon and "killing" hold a comma, which must not start an item.
    Book("NAME: fought well, killing " + p.rest, p.arena);
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "NAME");
    ExpectBooked(CharacterSlot(1), p.items);
    // Even lists with no count or no name pass without a message.
    EXPECT_TRUE(dialogs.shown.empty());
}

// In "1, 2 X and 3 Y" the comma closes the first item before any name, so 1 goes to PC. In "3 Orcs
// and 1 Orc" both items land in one slot, which ends up named Orc with 3 + 1 = 4 kills. An item
// with count 0 still names a slot, as "<b>Orcs</b>" does.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ItemLists,
    ::testing::Values(
        ParseCase{"3 X", false, {{3, "X"}}},
        ParseCase{"3 X, 2 Y and 1 Z", false, {{3, "X"}, {2, "Y"}, {1, "Z"}}},
        ParseCase{"3 X and 2 Y", false, {{3, "X"}, {2, "Y"}}},
        ParseCase{"2 X 1 Y and 4 Z", false, {{2, "X"}, {1, "Y"}, {4, "Z"}}},
        ParseCase{"2", false, {{2, "PC"}}}, ParseCase{"2", true, {{2, "PC Arena"}}},
        ParseCase{"", false, {{0, "PC"}}}, ParseCase{"", true, {{0, "PC Arena"}}},
        ParseCase{"X", false, {{0, "PC"}}},
        // Items without a name are booked as PC rather than under an empty type.
        ParseCase{"2 and 3 X", false, {{2, "PC"}, {3, "X"}}},
        ParseCase{"2 and 3 X", true, {{2, "PC Arena"}, {3, "X"}}},
        ParseCase{"1, 2 X and 3 Y", false, {{1, "PC"}, {2, "X"}, {3, "Y"}}},
        // A list whose last separator is missing goes on instead of failing.
        ParseCase{"1, 2 X", false, {{1, "PC"}, {2, "X"}}},
        ParseCase{"1 A, 2 B", false, {{1, "A"}, {2, "B"}}},
        // Counts are the number the first word starts with; names keep markup and punctuation.
        ParseCase{"3. X, 3, Y and 3rd Z.", false, {{3, "X"}, {3, "Y"}, {3, "Z."}}},
        ParseCase{
            "many <b>Orcs</b>, 2 Hill Giants", false, {{0, "<b>Orcs</b>"}, {2, "Hill Giants"}}},
        ParseCase{"3 Orcs and 1 Orc", false, {{4, "Orc"}}}));

TEST_F(KillLineParserTest, TheKillerIsTheTextBeforeTheFirstColonTrimmed) {
    Book("  <b>Brand</b> : killing 2 Orcs");
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "<b>Brand</b>");
    // Here the first colon stands after "killing", so the killer's name takes in the whole phrase
    // up to it.
    Book("Cara killing 2 Orcs: and more");
    EXPECT_EQ(store->CharacterName(CharacterSlot(2)), "Cara killing 2 Orcs");
}

TEST_F(KillLineParserTest, TheCharacterAfterKillingIsSkippedWhateverItIs) {
    // The comma is dropped unread. If it counted as a separator, an unnamed item would come first
    // and slot 1 would be PC.
    Book("Brand: killing,3 Orcs");
    EXPECT_EQ(store->MonsterName(MonsterSlot(1)), "Orcs");
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 3);
}

// Such a line must leave no trace: neither a character slot nor a monster slot is taken.
TEST_F(KillLineParserTest, AnEmptyKillerOrAMissingColonBooksNothing) {
    EXPECT_EQ(Book(" : killing 3 Orcs"), 0);
    EXPECT_EQ(Book("Brand killing 3 Orcs"), 0);
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "");
    EXPECT_EQ(store->MonsterName(MonsterSlot(1)), "");
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 0);
}

// "1 Ma, 2 Mb, ... and 26 Mz": names without digits, since a digit would start a new item.
std::string ItemList(int count) {
    std::string rest;
    for (int i = 1; i <= count; ++i) {
        // The middle letter changes with each item and the last one after every 26, so 1 gives
        // Maa, 26 gives Mza and 27 gives Mab. Up to 30 items, no name repeats or ends in "s", so
        // no two are taken for singular and plural of one monster.
        const std::string name = {'M', static_cast<char>('a' + (i - 1) % 26),
                                  static_cast<char>('a' + (i - 1) / 26)};
        rest += (i == 1 ? "" : i == count ? " and " : ", ") + std::to_string(i) + " " + name;
    }
    return rest;
}

TEST_F(KillLineParserTest, TwentyFiveItemsPassQuietly) {
    EXPECT_EQ(Book("Brand: killing " + ItemList(25)), 25);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(KillLineParserTest, TheTwentySixthItemIsBookedThenTheMessageStopsTheLine) {
    EXPECT_EQ(Book("Brand: killing " + ItemList(26), false, 12.5), 26);
    ASSERT_EQ(dialogs.texts(),
              std::vector<std::string>{
                  "There seems to have been an error in the processing of turn #12.5"});
    // The next comparison is of the full list of texts, so the first line's message has to go.
    dialogs.shown.clear();

    // The names are the same as in Brand's line, so Cara's items reuse monster slots 1 to 26. A
    // 27th item, Mab, would have needed slot 27.
    EXPECT_EQ(Book("Cara: killing " + ItemList(30), false, 3), 26);
    EXPECT_EQ(
        dialogs.texts(),
        std::vector<std::string>{"There seems to have been an error in the processing of turn #3"});
    EXPECT_EQ(store->KillCount(CharacterSlot(2), MonsterSlot(26)), 26);
    EXPECT_EQ(store->MonsterName(MonsterSlot(27)), "");
}

// A refused item does not stop the line: 99999999999 is above 2147483647 and is left out, but the
// Imps after it are still booked, for a total of 3 + 2 = 5.
TEST_F(KillLineParserTest, ACountBeyondThirtyTwoBitsIsToldAndNotBooked) {
    const BookedItems items = BookKillLine(
        *store, dialogs, "Brand: killing 3 Orcs, 99999999999 Rats and 2 Imps", false, 7);
    EXPECT_EQ(items.booked, 2);
    EXPECT_EQ(items.refused, 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("99999999999"), std::string::npos);
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 5);
    // Slot 2 belongs to the Rats although their kills were refused. Had they taken no slot, the
    // Imps would stand here with 2 kills.
    EXPECT_EQ(store->KillCount(CharacterSlot(1), MonsterSlot(2)), 0);
}

TEST_F(KillLineParserTest, TheHundredthCharacterIsBookedInSlotZero) {
    // Each name is new, so this uses up every character slot from 1 on without a message; the
    // single message checked below comes from the killer who finds none free.
    for (int i = 1; i <= kCharacterSlots; ++i) {
        Book(std::string("C").append(std::to_string(i)).append(": killing 1 Orc"));
    }
    Book("Late: killing 4 Orcs");
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(0)), 4);
    EXPECT_EQ(store->KillCount(CharacterSlot(0), MonsterSlot(1)), 4);
}

}  // namespace
}  // namespace brennock

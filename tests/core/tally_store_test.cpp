// SPDX-License-Identifier: MIT
#include "tally_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "monster_types.h"
#include "recording_dialogs.h"
#include "store_slots.h"

namespace brennock {
namespace {

// Pins down how TallyStore keeps characters, monsters, turns and kill counts in numbered slots.
// The tests write through the setters, FindOrAddCharacter and AddKills, then read back names,
// counts, totals and the high-water marks, which tell how far up each table has been filled. Slot
// 0 is a special case throughout: it is never handed out as a free slot, it does not raise a mark,
// and blanking or replacing the contents leaves it alone. Each test gets an empty store and a
// dialogs object that records messages instead of showing them.
class TallyStoreTest : public ::testing::Test {
  protected:
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    testing::RecordingDialogs dialogs;

    // Finds the name or gives it a slot; a limit message ends up in dialogs.shown.
    CharacterSlot Add(std::string_view name) { return store->FindOrAddCharacter(name, dialogs); }
};

TEST_F(TallyStoreTest, NamesAreExactAndTakeTheLowestFreeSlot) {
    EXPECT_EQ(Add("Brand").value(), 1);
    EXPECT_EQ(Add("Brand").value(), 1);
    // Case and leading spaces count: "Brand", "brand" and " Brand" are three characters.
    EXPECT_EQ(Add("brand").value(), 2);
    EXPECT_EQ(Add(" Brand").value(), 3);
    EXPECT_EQ(Add("Cara").value(), 4);

    // Slot 3 is now free below Cara's slot 4. The search for the name has to cover the used slots
    // before a free one is taken, or Cara would be entered twice.
    store->DeleteCharacter(CharacterSlot(3));
    EXPECT_EQ(Add("Cara").value(), 4);  // an existing name keeps its later slot
    EXPECT_EQ(Add("Dane").value(), 3);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(TallyStoreTest, AnEmptyNameAnswersTheFirstFreeSlotWithoutTakingIt) {
    Add("Brand");
    // An empty name looks the same as a free slot, so the answer is the slot the next new name
    // will get, and nothing is written.
    EXPECT_EQ(Add("").value(), 2);
    EXPECT_EQ(store->CharacterName(CharacterSlot(2)), "");
    EXPECT_EQ(Add("Cara").value(), 2);
}

TEST_F(TallyStoreTest, NamesFoundBeforeAreFoundAgainAsTheTablesChange) {
    Add("Brand");
    Add("Cara");
    // Cara is looked up again before the tables change, so that an answer remembered from here
    // would show up as wrong below.
    EXPECT_EQ(Add("Cara").value(), 2);
    // A name put from outside may stand twice; the lowest slot answers.
    store->SetCharacterName(CharacterSlot(1), "Cara");
    EXPECT_EQ(Add("Cara").value(), 1);
    // Frees the lower of the two Caras. The other one in slot 2 must now answer, and Brand, whose
    // name was overwritten above, is new again and takes slot 1.
    store->DeleteCharacter(CharacterSlot(1));
    EXPECT_EQ(Add("Cara").value(), 2);
    EXPECT_EQ(Add("Brand").value(), 1);

    auto other = std::make_unique<TallyStore>();
    other->SetCharacterName(CharacterSlot(1), "Cara");
    other->SetCharacterName(CharacterSlot(2), "Cara");
    // The two stores exchange their contents. This one now holds Cara twice, so the lowest slot
    // answers and Brand goes to slot 3; the other one holds Brand in 1 and Cara in 2.
    store->ReplaceContentsWith(*other);
    EXPECT_EQ(Add("Cara").value(), 1);
    EXPECT_EQ(Add("Brand").value(), 3);
    EXPECT_EQ(other->FindOrAddCharacter("Cara", dialogs).value(), 2);
    // After blanking, no lookup may still answer with a slot from before: Brand was in 3 and now
    // gets 1.
    store->BlankAllData();
    EXPECT_EQ(Add("Brand").value(), 1);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(TallyStoreTest, TheHundredthCharacterGetsTheLimitMessageAndSlotZero) {
    for (int i = 1; i <= kCharacterSlots; ++i) {
        ASSERT_EQ(Add(std::string("C").append(std::to_string(i))).value(), i);
    }
    // A full table still finds the names it has, without a message.
    EXPECT_EQ(Add("C50").value(), 50);
    EXPECT_TRUE(dialogs.shown.empty());

    // Slot 0 is the answer for "no room". Each refused name brings its own message, hence two of
    // them.
    EXPECT_EQ(Add("One too many").value(), 0);
    EXPECT_EQ(Add("Another").value(), 0);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text,
              "There was an error with processing - already hit maximum 99 characters?");
    EXPECT_EQ(dialogs.shown[0].title, "Morvantis - Brennock");
    EXPECT_FALSE(dialogs.shown[0].question);
}

TEST_F(TallyStoreTest, AddKillsBooksTotalAndCountRoundedHalfToEven) {
    const CharacterSlot c(1);
    const MonsterSlot m(7);
    EXPECT_TRUE(store->AddKills(c, m, 2));
    EXPECT_TRUE(store->AddKills(c, m, 0));
    EXPECT_EQ(store->CharacterTotal(c), 2);
    EXPECT_EQ(store->KillCount(c, m), 2);
    // The sum is rounded, not the added number: 2 + 0.5 = 2.5 goes to the even 2, and below 2 +
    // 1.5 = 3.5 goes to the even 4.
    EXPECT_TRUE(store->AddKills(c, m, 0.5));  // 2.5 -> 2
    EXPECT_EQ(store->KillCount(c, m), 2);
    EXPECT_TRUE(store->AddKills(c, m, 1.5));  // 3.5 -> 4
    EXPECT_EQ(store->KillCount(c, m), 4);
    // Negative kills are accepted and lower both the count and the total, here from 4 to 3.
    EXPECT_TRUE(store->AddKills(c, m, -1));
    EXPECT_EQ(store->CharacterTotal(c), 3);
}

TEST_F(TallyStoreTest, FractionalCountsKeepTheTotalTheSumOfTheCounts) {
    const CharacterSlot c(1);
    EXPECT_TRUE(store->AddKills(c, MonsterSlot(1), 1));
    // The total moves by what the count really gained. Rounding 1 + 2.5 = 3.5 by itself would give
    // 4, while the counts add up to 1 + 2 = 3.
    EXPECT_TRUE(store->AddKills(c, MonsterSlot(2), 2.5));  // 2 kills, so the total is 3, not 4
    EXPECT_EQ(store->KillCount(c, MonsterSlot(2)), 2);
    EXPECT_EQ(store->CharacterTotal(c), 3);
}

TEST_F(TallyStoreTest, AddKillsRefusesSumsBeyondThirtyTwoBits) {
    const CharacterSlot c(1);
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    ASSERT_TRUE(store->AddKills(c, MonsterSlot(1), kMax));
    // The count alone would fit, as it would only become 1. Both sums have to be checked before
    // either is written, or a refusal would leave the count changed and the total not.
    EXPECT_FALSE(store->AddKills(c, MonsterSlot(2), 1));  // the total would overflow
    EXPECT_EQ(store->CharacterTotal(c), kMax);
    EXPECT_EQ(store->KillCount(c, MonsterSlot(2)), 0);
    // Converting a double that is out of range to an integer is undefined in C++, so such values
    // must be refused before any conversion.
    EXPECT_FALSE(store->AddKills(CharacterSlot(2), MonsterSlot(1), 1e300));
    EXPECT_FALSE(
        store->AddKills(CharacterSlot(2), MonsterSlot(1), std::numeric_limits<double>::infinity()));
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(2)), 0);
}

TEST_F(TallyStoreTest, BlankAllDataLeavesSlotZeroAndDataDirty) {
    Add("Brand");
    ASSERT_TRUE(store->AddKills(CharacterSlot(1), MonsterSlot(1), 3));
    // Slot 0 is filled in every table, so that blanking has something there to spare.
    ASSERT_TRUE(store->AddKills(CharacterSlot(0), MonsterSlot(0), 5));
    store->SetCharacterName(CharacterSlot(0), "zero");
    store->SetMonsterName(MonsterSlot(1), "Orc");
    store->SetMonsterName(MonsterSlot(0), "zero");
    store->SetTurn(TurnSlot(1), 100, "abc");
    store->SetTurn(TurnSlot(0), 5, "zero");
    store->SetGameNumber(3);
    store->SetPartyNumber(4);
    store->SetDataDirty(1);

    store->BlankAllData();

    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "");
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 0);
    EXPECT_EQ(store->KillCount(CharacterSlot(1), MonsterSlot(1)), 0);
    EXPECT_EQ(store->MonsterName(MonsterSlot(1)), "");
    EXPECT_EQ(store->TurnFileSize(TurnSlot(1)), 0);
    EXPECT_EQ(store->TurnHash(TurnSlot(1)), "");
    EXPECT_EQ(store->GameNumber(), 0);
    EXPECT_EQ(store->PartyNumber(), 0);
    // The dirty flag is not part of the blanked data: the game and party numbers go to 0, the flag
    // stays at 1.
    EXPECT_EQ(store->DataDirty(), 1);
    EXPECT_EQ(store->CharacterName(CharacterSlot(0)), "zero");
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(0)), 5);
    EXPECT_EQ(store->KillCount(CharacterSlot(0), MonsterSlot(0)), 5);
    EXPECT_EQ(store->MonsterName(MonsterSlot(0)), "zero");
    EXPECT_EQ(store->TurnFileSize(TurnSlot(0)), 5);
    // Slot 1 is the lowest free slot although slot 0 holds a name, because the search for free
    // slots starts at 1.
    EXPECT_EQ(store->monsters().LowestFreeSlot().value(), 1);
}

TEST_F(TallyStoreTest, DeletionsKeepTheTotalEqualToTheSumOfTheCounts) {
    Add("Brand");
    ASSERT_TRUE(store->AddKills(CharacterSlot(1), MonsterSlot(1), 4));
    ASSERT_TRUE(store->AddKills(CharacterSlot(1), MonsterSlot(2), 6));
    // Takes the 4 kills out of the total as well: 10 - 4 = 6.
    store->DeleteMonsterKills(CharacterSlot(1), MonsterSlot(1));
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 6);
    EXPECT_EQ(store->KillCount(CharacterSlot(1), MonsterSlot(1)), 0);

    // The kill counts must go along with the name, or the next character to take slot 1 would
    // inherit the 6 kills of monster 2.
    store->DeleteCharacter(CharacterSlot(1));
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "");
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 0);
    EXPECT_EQ(store->KillCount(CharacterSlot(1), MonsterSlot(2)), 0);
}

TEST_F(TallyStoreTest, ReplaceContentsKeepsSlotZero) {
    TallyStore other;
    other.SetCharacterName(CharacterSlot(1), "Brand");
    other.SetKillCount(CharacterSlot(1), MonsterSlot(1), 9);
    // Row 0 and column 0 of the kill counts get different values in the two stores, so the checks
    // below can tell which store each one came from.
    other.SetKillCount(CharacterSlot(0), MonsterSlot(1), 8);
    other.SetKillCount(CharacterSlot(1), MonsterSlot(0), 7);
    other.SetMonsterName(MonsterSlot(1), "Orc");
    other.SetGameNumber(12);
    store->SetKillCount(CharacterSlot(0), MonsterSlot(1), 1);
    store->SetKillCount(CharacterSlot(1), MonsterSlot(0), 2);
    store->SetMonsterName(MonsterSlot(0), "mine");
    store->SetDataDirty(1);

    // Only cells with both slots above 0 come over: (1,1) becomes 9, while (0,1) keeps its 1 and
    // (1,0) its 2.
    store->ReplaceContentsWith(other);

    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "Brand");
    EXPECT_EQ(store->KillCount(CharacterSlot(1), MonsterSlot(1)), 9);
    EXPECT_EQ(store->KillCount(CharacterSlot(0), MonsterSlot(1)), 1);
    EXPECT_EQ(store->KillCount(CharacterSlot(1), MonsterSlot(0)), 2);
    EXPECT_EQ(store->MonsterName(MonsterSlot(0)), "mine");
    EXPECT_EQ(store->MonsterName(MonsterSlot(1)), "Orc");
    EXPECT_EQ(store->GameNumber(), 12);
    EXPECT_EQ(store->DataDirty(), 1);
    // Orc came over into slot 1, so the search for free slots has to follow the new names and
    // answer 2.
    EXPECT_EQ(store->monsters().LowestFreeSlot().value(), 2);
}

// One way of writing to a store, with the marks it must leave behind. The write is a function, so
// that a case can make several calls in order; `what` names the case when a check fails.
struct MarkCase {
    std::string what;
    std::function<void(TallyStore&, UserDialogs&)> write;
    int characters;  // the marks afterwards
    int monsters;
};

// A mark is the highest slot that a write has filled. Writing an empty name, a zero or a refused
// count does not raise it, and freeing a slot does not lower it.
TEST_F(TallyStoreTest, EveryWriteThatFillsASlotRaisesItsMark) {
    const std::vector<MarkCase> cases = {
        {"a new character",
         [](TallyStore& s, UserDialogs& d) {
             // Three calls but two names, so the mark ends at 2.
             s.FindOrAddCharacter("Brand", d);
             s.FindOrAddCharacter("Cara", d);
             s.FindOrAddCharacter("Brand", d);
         },
         2, 0},
        {"an empty name, which takes no slot",
         [](TallyStore& s, UserDialogs& d) { s.FindOrAddCharacter("", d); }, 0, 0},
        {"a name", [](TallyStore& s, UserDialogs&) { s.SetCharacterName(CharacterSlot(7), "x"); },
         7, 0},
        {"an empty name",
         [](TallyStore& s, UserDialogs&) { s.SetCharacterName(CharacterSlot(7), ""); }, 0, 0},
        {"a total", [](TallyStore& s, UserDialogs&) { s.SetCharacterTotal(CharacterSlot(8), -2); },
         8, 0},
        {"a zero total",
         [](TallyStore& s, UserDialogs&) { s.SetCharacterTotal(CharacterSlot(8), 0); }, 0, 0},
        {"a kill count",
         [](TallyStore& s, UserDialogs&) { s.SetKillCount(CharacterSlot(9), MonsterSlot(40), 2); },
         9, 40},
        {"a zero kill count",
         [](TallyStore& s, UserDialogs&) { s.SetKillCount(CharacterSlot(9), MonsterSlot(40), 0); },
         0, 0},
        {"booked kills",
         [](TallyStore& s, UserDialogs&) {
             (void)s.AddKills(CharacterSlot(3), MonsterSlot(12), 1);
         },
         3, 12},
        {"kills that round to none",
         [](TallyStore& s, UserDialogs&) {
             (void)s.AddKills(CharacterSlot(3), MonsterSlot(12), 0.4);
         },
         0, 0},
        {"kills refused as too many",
         [](TallyStore& s, UserDialogs&) {
             (void)s.AddKills(CharacterSlot(3), MonsterSlot(12), 1e300);
         },
         0, 0},
        {"kills under monster slot 0, which only the total holds",
         [](TallyStore& s, UserDialogs&) { (void)s.AddKills(CharacterSlot(4), MonsterSlot(0), 2); },
         4, 0},
        {"a monster name",
         [](TallyStore& s, UserDialogs&) { s.SetMonsterName(MonsterSlot(30), "Orc"); }, 0, 30},
        {"a monster name freed again",
         [](TallyStore& s, UserDialogs&) {
             // The name is gone afterwards, yet the mark stays at 30: it is an upper bound for the
             // used slots, not the last one in use.
             s.SetMonsterName(MonsterSlot(30), "Orc");
             s.SetMonsterName(MonsterSlot(30), "");
         },
         0, 30},
        {"a lower slot after a higher one",
         [](TallyStore& s, UserDialogs&) {
             s.SetMonsterName(MonsterSlot(30), "Orc");
             s.SetMonsterName(MonsterSlot(2), "Elf");
         },
         0, 30},
        {"kills under a slot above every name",
         [](TallyStore& s, UserDialogs&) {
             // The monster mark covers names and kill counts together, so the higher of 30 and 40
             // holds. The next case has the name above the kills instead.
             s.SetMonsterName(MonsterSlot(30), "Orc");
             s.SetKillCount(CharacterSlot(9), MonsterSlot(40), 2);
         },
         9, 40},
        {"a name above every column with kills",
         [](TallyStore& s, UserDialogs&) {
             s.SetKillCount(CharacterSlot(9), MonsterSlot(12), 2);
             s.SetMonsterName(MonsterSlot(30), "Orc");
         },
         9, 30},
        {"monsters found or added",
         [](TallyStore& s, UserDialogs& d) {
             // "Orcs" and "Orc" share one slot and Wolf takes the next, so the mark is 2 and not
             // 3.
             FindOrAddMonster(s, "Orcs", d);
             FindOrAddMonster(s, "Orc", d);
             FindOrAddMonster(s, "Wolf", d);
         },
         0, 2},
        {"slot 0 of every table",
         [](TallyStore& s, UserDialogs&) {
             s.SetCharacterName(CharacterSlot(0), "zero");
             s.SetKillCount(CharacterSlot(0), MonsterSlot(0), 5);
             s.SetMonsterName(MonsterSlot(0), "zero");
             s.SetTurn(TurnSlot(0), 5, "zero");
         },
         0, 0},
    };
    for (const MarkCase& c : cases) {
        // Each case needs a new store, since a mark left by an earlier case would hide one that
        // was not raised.
        TallyStore fresh;
        c.write(fresh, dialogs);
        EXPECT_EQ(fresh.CharacterHighWater(), c.characters) << c.what;
        EXPECT_EQ(fresh.MonsterHighWater(), c.monsters) << c.what;
        // No case writes a turn above slot 0, so this mark must stay at 0 throughout.
        EXPECT_EQ(fresh.TurnHighWater(), 0) << c.what;
        EXPECT_TRUE(testing::NothingAboveTheMarks(fresh)) << c.what;
    }
}

TEST_F(TallyStoreTest, DeletionsKeepTheMarksAndAFreedSlotIsTakenAgain) {
    Add("Brand");
    Add("Cara");
    Add("Dane");
    // Kills in the last monster column put that mark at its highest possible value.
    ASSERT_TRUE(store->AddKills(CharacterSlot(3), MonsterSlot(kMonsterSlots), 2));
    ASSERT_TRUE(store->AddKills(CharacterSlot(2), MonsterSlot(5), 4));
    store->DeleteCharacter(CharacterSlot(3));
    store->DeleteMonsterKills(CharacterSlot(2), MonsterSlot(5));
    // Deleting the highest character does not bring the mark down from 3, and the emptied last
    // column does not lower the monster mark.
    EXPECT_EQ(store->CharacterHighWater(), 3);
    EXPECT_EQ(store->MonsterHighWater(), kMonsterSlots);
    EXPECT_EQ(store->KillCount(CharacterSlot(3), MonsterSlot(kMonsterSlots)), 0);
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(2)), 0);
    // Erin reuses the freed slot 3 below the mark; Fenn finds no gap and raises the mark to 4.
    EXPECT_EQ(Add("Erin").value(), 3);
    EXPECT_EQ(Add("Fenn").value(), 4);
    EXPECT_EQ(store->CharacterHighWater(), 4);
    EXPECT_TRUE(testing::NothingAboveTheMarks(*store));
}

TEST_F(TallyStoreTest, BlankingEmptiesTheLastSlotOfEveryTableAndLowersTheMarks) {
    // The last slot of each table is where a loop that ends one short would leave something
    // behind.
    store->SetCharacterName(CharacterSlot(kCharacterSlots), "Last");
    ASSERT_TRUE(store->AddKills(CharacterSlot(kCharacterSlots), MonsterSlot(kMonsterSlots), 7));
    store->SetMonsterName(MonsterSlot(kMonsterSlots), "Orc");
    store->SetTurn(TurnSlot(kTurnSlots), 100, "abc");
    store->SetKillCount(CharacterSlot(1), MonsterSlot(1), 3);

    store->BlankAllData();

    EXPECT_EQ(store->CharacterHighWater(), 0);
    EXPECT_EQ(store->MonsterHighWater(), 0);
    EXPECT_EQ(store->TurnHighWater(), 0);
    EXPECT_TRUE(testing::EverySlotEmpty(*store));
    // The lookups must start over as well: the first new name of each kind gets slot 1.
    EXPECT_EQ(Add("Brand").value(), 1);
    EXPECT_EQ(FindOrAddMonster(*store, "Wolf", dialogs).value(), 1);
}

TEST_F(TallyStoreTest, ReplaceContentsSwapsTheMarks) {
    TallyStore other;
    other.SetCharacterName(CharacterSlot(5), "Brand");
    other.SetMonsterName(MonsterSlot(7), "Orc");
    other.SetTurn(TurnSlot(9), 1, "a");
    // A kill count alone, with no name, is enough to set both marks, here 2 and 3. The turn mark
    // stays at 0.
    store->SetKillCount(CharacterSlot(2), MonsterSlot(3), 1);

    store->ReplaceContentsWith(other);

    EXPECT_EQ(store->CharacterHighWater(), 5);
    EXPECT_EQ(store->MonsterHighWater(), 7);
    EXPECT_EQ(store->TurnHighWater(), 9);
    // The other store gets this one's marks along with its tables. Marks left behind would no
    // longer cover the slots in use.
    EXPECT_EQ(other.CharacterHighWater(), 2);
    EXPECT_EQ(other.MonsterHighWater(), 3);
    EXPECT_EQ(other.TurnHighWater(), 0);
    EXPECT_TRUE(testing::NothingAboveTheMarks(*store));
    EXPECT_TRUE(testing::NothingAboveTheMarks(other));
    // The store that was swapped out must stay usable: blanking has to reach the count it received
    // at (2,3).
    other.BlankAllData();
    EXPECT_TRUE(testing::EverySlotEmpty(other));
}

}  // namespace
}  // namespace brennock

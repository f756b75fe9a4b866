// SPDX-License-Identifier: MIT
#include "tally_journal.h"

#include <gtest/gtest.h>

#include <memory>

#include "monster_types.h"
#include "recording_dialogs.h"
#include "store_comparison.h"
#include "tally_store.h"

namespace brennock {
namespace {

using testing::CopyOfStore;
using testing::SameStore;

class TallyJournalTest : public ::testing::Test {
  protected:
    TallyJournalTest() {
        store->SetGameNumber(12);
        Book("Brand", "Orcs", 3);
        Book("Brand", "Wolves", 2);
        Book("Cara", "Troll", 1);
        store->SetTurn(TurnSlot(1), 100, "first");
        store->SetTurn(TurnSlot(2), 200, "second");
    }

    void Book(std::string_view character, std::string_view monster, double kills) {
        const CharacterSlot c = store->FindOrAddCharacter(character, dialogs);
        const MonsterSlot m = FindOrAddMonster(*store, monster, dialogs);
        ASSERT_TRUE(store->AddKills(c, m, kills));
    }

    // Runs `change` with a journal attached; answers the journal.
    template <typename Change>
    TallyJournal Journal(Change change) {
        TallyJournal journal;
        store->AttachJournal(&journal);
        change();
        store->AttachJournal(nullptr);
        return journal;
    }

    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    testing::RecordingDialogs dialogs;
};

// Every kind of write, some cells written more than once, a name rewritten by folding, slots
// taken and freed: reverting gives back the tables exactly, and reverting that makes the change
// again.
TEST_F(TallyJournalTest, RevertingPutsEveryCellBackAndRevertingThatMakesTheChangeAgain) {
    const auto before = CopyOfStore(*store);
    TallyJournal journal = Journal([&] {
        Book("Brand", "Orc", 4);  // "Orcs" is rewritten to "Orc"
        Book("Dane", "Harpies", 5);
        Book("Dane", "Harpies", 1);
        store->DeleteCharacter(CharacterSlot(2));
        Book("Eryn", "Troll", 7);  // takes Cara's freed slot
        store->DeleteMonsterKills(CharacterSlot(1), MonsterSlot(2));
        store->SetTurn(TurnSlot(1), 0, "");
        store->SetTurn(TurnSlot(3), 300, "third");
        store->SetPartyNumber(4);
        store->SetGameNumber(13);
    });
    ASSERT_FALSE(journal.empty());
    const auto after = CopyOfStore(*store);

    TallyJournal redo = store->Revert(journal);
    EXPECT_TRUE(SameStore(*store, *before));
    (void)store->Revert(redo);
    EXPECT_TRUE(SameStore(*store, *after));
}

// What finds names and free slots follows the reverted tables.
TEST_F(TallyJournalTest, LookupsFollowTheRevertedTables) {
    const TallyJournal journal = Journal([&] {
        Book("Brand", "Orc", 1);
        Book("Dane", "Goblins", 1);
        store->SetTurn(TurnSlot(3), 300, "third");
    });
    (void)store->Revert(journal);

    EXPECT_EQ(store->MonsterName(MonsterSlot(1)), "Orcs");
    EXPECT_EQ(FindOrAddMonster(*store, "Orcs", dialogs), MonsterSlot(1));
    EXPECT_EQ(FindOrAddMonster(*store, "Hydra", dialogs), MonsterSlot(4));
    EXPECT_EQ(store->FindOrAddCharacter("Dane", dialogs), CharacterSlot(3));
    EXPECT_FALSE(store->HoldsTurnOfSize(300));
    EXPECT_EQ(store->TurnFreeHint(), 3);
}

TEST_F(TallyJournalTest, ACellWrittenManyTimesIsNotedOnceAndNothingWrittenIsEmpty) {
    const TallyJournal journal = Journal([&] {
        for (int i = 0; i < 100; ++i) {
            Book("Brand", "Orcs", 1);
        }
    });
    EXPECT_EQ(journal.killCounts().size(), 1U);
    EXPECT_EQ(journal.characterTotals().size(), 1U);
    EXPECT_EQ(journal.killCounts()[0].before, 3);

    EXPECT_TRUE(Journal([&] { (void)store->FindOrAddCharacter("Brand", dialogs); }).empty());
}

}  // namespace
}  // namespace brennock

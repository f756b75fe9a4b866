// SPDX-License-Identifier: MIT
// Reading data files keeps the stores' high-water marks, so that blanking after a load still
// empties every slot.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data_file.h"
#include "store_slots.h"

namespace brennock {
namespace {

// A file with the given character, kill, monster and turn in use.
std::string FileUsing(int character, int killColumn, int monster, int turn) {
    auto store = std::make_unique<TallyStore>();
    store->SetCharacterName(CharacterSlot(character), "Brand");
    store->SetCharacterTotal(CharacterSlot(character), 4);
    store->SetKillCount(CharacterSlot(character), MonsterSlot(killColumn), 4);
    store->SetMonsterName(MonsterSlot(monster), "Orc");
    store->SetTurn(TurnSlot(turn), 100, "digest");
    return DataFileBytes(*store);
}

TEST(DataFileMarks, AFileReadIntoAFreshStoreSetsTheMarksToItsHighestSlots) {
    TallyStore store;
    ASSERT_EQ(ReadDataFileBytes(store, FileUsing(3, 8, 5, 6)).outcome, ReadOutcome::ReadCompletely);
    EXPECT_EQ(store.CharacterHighWater(), 3);
    EXPECT_EQ(store.MonsterHighWater(), 8);
    EXPECT_EQ(store.TurnHighWater(), 6);
    EXPECT_TRUE(testing::NothingAboveTheMarks(store));
}

TEST(DataFileMarks, BlankingAfterAnyLoadEmptiesEverySlot) {
    const std::string full =
        FileUsing(kCharacterSlots, kMonsterSlots, kMonsterSlots, kMonsterSlots);
    const std::string small = FileUsing(1, 1, 1, 1);
    const std::string cut = full.substr(0, full.size() / 2);
    auto store = std::make_unique<TallyStore>();
    auto staging = std::make_unique<TallyStore>();
    const auto read = [&](const std::string& bytes) {
        return ReadDataFileBytes(*store, bytes, *staging).outcome;
    };

    // The full file, then a small one through the same staging store, which keeps the first.
    ASSERT_EQ(read(full), ReadOutcome::ReadCompletely);
    ASSERT_EQ(read(small), ReadOutcome::ReadCompletely);
    EXPECT_EQ(store->CharacterHighWater(), 1);
    EXPECT_TRUE(testing::NothingAboveTheMarks(*store));
    EXPECT_TRUE(testing::NothingAboveTheMarks(*staging));
    // A read that fails half-way leaves its part in the staging store, under its marks, and the
    // next complete read passes the staging store's marks on with the file.
    ASSERT_EQ(read(cut), ReadOutcome::FailedPartWay);
    EXPECT_TRUE(testing::NothingAboveTheMarks(*staging));
    ASSERT_EQ(read(small), ReadOutcome::ReadCompletely);
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "Brand");
    EXPECT_TRUE(testing::SlotsEmptyFrom(*store, 2, 2, 2));
    EXPECT_TRUE(testing::NothingAboveTheMarks(*store));

    store->BlankAllData();
    staging->BlankAllData();
    EXPECT_TRUE(testing::EverySlotEmpty(*store));
    EXPECT_TRUE(testing::EverySlotEmpty(*staging));

    ASSERT_EQ(read(full), ReadOutcome::ReadCompletely);
    store->BlankAllData();
    EXPECT_TRUE(testing::EverySlotEmpty(*store));
}

}  // namespace
}  // namespace brennock

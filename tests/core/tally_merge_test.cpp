// SPDX-License-Identifier: MIT
#include "tally_merge.h"

#include <gtest/gtest.h>

#include <memory>

#include "store_comparison.h"

namespace brennock {
namespace {

// Kills of no type (booked while the types are full) are summed and checked like the others,
// though the preview shows them only in the totals.
TEST(TallyMerge, KillsOfNoTypeAreSummedAndMustFitToo) {
    auto store = std::make_unique<TallyStore>();
    store->SetCharacterName(CharacterSlot(1), "Aldric");
    store->SetCharacterName(CharacterSlot(2), "aldric");
    store->SetMonsterName(MonsterSlot(1), "Orc");
    // Every count shown fits: Orc's and the totals.
    for (const int c : {1, 2}) {
        store->SetKillCount(CharacterSlot(c), MonsterSlot(0), 2'000'000'000);
    }
    store->SetKillCount(CharacterSlot(1), MonsterSlot(1), -2'000'000'000);
    store->SetCharacterTotal(CharacterSlot(2), 2'000'000'000);
    const MergeSlots slots{NameKind::Character, 1, {2}};
    EXPECT_FALSE(PreviewMerge(*store, slots).Fits());
    const auto before = testing::CopyOfStore(*store);
    EXPECT_FALSE(MergeSlotsInto(*store, slots));
    EXPECT_TRUE(testing::SameStore(*store, *before));

    store->SetKillCount(CharacterSlot(2), MonsterSlot(0), 7);
    ASSERT_TRUE(MergeSlotsInto(*store, slots));
    EXPECT_EQ(store->KillCount(CharacterSlot(1), MonsterSlot(0)), 2'000'000'007);
    EXPECT_TRUE(store->CharacterName(CharacterSlot(2)).empty());
}

}  // namespace
}  // namespace brennock

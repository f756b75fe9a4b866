// SPDX-License-Identifier: MIT
#include "kill_list_deletions.h"

#include <gtest/gtest.h>

#include <memory>

#include "recording_dialogs.h"

namespace brennock {
namespace {

// Tests the two deletions that ask before they act: a whole character, or one character's kills of
// one monster type. SetUp gives Brand 4 Orcs and 6 Rats, and the recording dialogs supply the
// scripted answers and keep each question asked. A No must leave the store as it was, and a Yes
// must clear the kills and mark the data as changed.
class DeletionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store->SetCharacterName(CharacterSlot(1), "Brand");
        store->SetMonsterName(MonsterSlot(1), "Orc");
        store->SetMonsterName(MonsterSlot(2), "Rat");
        ASSERT_TRUE(store->AddKills(CharacterSlot(1), MonsterSlot(1), 4));
        ASSERT_TRUE(store->AddKills(CharacterSlot(1), MonsterSlot(2), 6));
    }
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    testing::RecordingDialogs dialogs;
};

TEST_F(DeletionsTest, NoChangesNothing) {
    // No answers are queued, and both questions then count as declined.
    EXPECT_FALSE(AskAndDeleteCharacter(*store, dialogs, CharacterSlot(1)));
    EXPECT_FALSE(AskAndDeleteMonsterKills(*store, dialogs, CharacterSlot(1), MonsterSlot(1)));
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 10);
    // Filling the store in SetUp does not set the mark, so any other value would come from the
    // deletions.
    EXPECT_EQ(store->DataDirty(), 0);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Really delete this character from the list?\n"
              "Remember you cannot re-import turns already imported without blanking all data!");
    EXPECT_EQ(dialogs.shown[1].text,
              "Really delete this characters kills for this monster?\n"
              "Remember you cannot re-import turns already imported without blanking all data!");
    EXPECT_EQ(dialogs.shown[0].title, "Sure?");
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Question);
    EXPECT_TRUE(dialogs.shown[0].yesIsDefault);
}

TEST_F(DeletionsTest, YesDeletesTheSlotsKillsAndMarksTheTalliesChanged) {
    dialogs.answers = {true, true};
    EXPECT_TRUE(AskAndDeleteMonsterKills(*store, dialogs, CharacterSlot(1), MonsterSlot(1)));
    // 10 less the 4 Orcs. The type keeps its name and slot.
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 6);
    EXPECT_EQ(store->MonsterName(MonsterSlot(1)), "Orc");
    EXPECT_EQ(store->DataDirty(), 1);
    EXPECT_TRUE(AskAndDeleteCharacter(*store, dialogs, CharacterSlot(1)));
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "");
    EXPECT_EQ(store->KillCount(CharacterSlot(1), MonsterSlot(2)), 0);
}

}  // namespace
}  // namespace brennock

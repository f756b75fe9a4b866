// SPDX-License-Identifier: MIT
#include "kill_list_models.h"

#include <gtest/gtest.h>

#include <QMetaType>
#include <memory>

namespace brennock::ui {
namespace {

// Checks the two list models directly on a store, without a window. The store has gaps on purpose,
// so that row numbers and slot numbers differ and a model that confused them would fail. Refill
// decides which slots get a row, while the cells read the store when asked, so a changed total
// shows without another Refill but a new name needs one.
class KillListModels : public ::testing::Test {
  protected:
    // Characters in slots 2 and 5 (slot 3 named, then deleted); Ariel has killed in monster
    // slots 1 and 4, slot 2 holds a type that she has not killed and slot 3 a count without a
    // name.
    void SetUp() override {
        store->SetCharacterName(CharacterSlot(2), "Ariel");
        // The store holds the name in a single-byte encoding, where EB is the letter that the
        // model must hand out as U+00EB.
        store->SetCharacterName(CharacterSlot(5), "Zo\xEB");
        store->SetMonsterName(MonsterSlot(1), "Goblin");
        store->SetMonsterName(MonsterSlot(2), "Rat");
        store->SetMonsterName(MonsterSlot(4), "Orc");
        ASSERT_TRUE(store->AddKills(CharacterSlot(2), MonsterSlot(1), 3));
        ASSERT_TRUE(store->AddKills(CharacterSlot(2), MonsterSlot(4), 120));
        ASSERT_TRUE(store->AddKills(CharacterSlot(5), MonsterSlot(2), 1));
        // Written straight into the table, so this slot has a count but no name and must not get a
        // row.
        store->SetKillCount(CharacterSlot(2), MonsterSlot(3), 7);
    }

    // Declared before the models, which are built from it; members are built in this order and
    // destroyed in reverse.
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    CharacterListModel characters{*store, nullptr};
    MonsterListModel monsters{*store, nullptr};
};

TEST_F(KillListModels, RowsHandBackTheirSlotsTyped) {
    characters.Refill();
    ASSERT_EQ(characters.rowCount(), 2);
    EXPECT_EQ(characters.CharacterSlotAt(characters.index(0, 0)), CharacterSlot(2));
    // Row 1 stands for slot 5, and an index in the kills column leads to the same slot as one in
    // the name column.
    EXPECT_EQ(characters.CharacterSlotAt(characters.index(1, 1)), CharacterSlot(5));
    EXPECT_EQ(characters.index(1, 0).data().toString(), QString::fromUtf8("Zo\u00EB"));
    EXPECT_TRUE(characters.CharacterSlotAt({}).isNone());
    EXPECT_TRUE(characters.CharacterSlotAt(monsters.index(0, 0)).isNone());

    monsters.Refill(CharacterSlot(2));
    EXPECT_EQ(monsters.character(), CharacterSlot(2));
    ASSERT_EQ(monsters.rowCount(), 2);  // neither the type she has not killed nor the nameless
    EXPECT_EQ(monsters.MonsterSlotAt(monsters.index(0, 0)), MonsterSlot(1));
    EXPECT_EQ(monsters.MonsterSlotAt(monsters.index(1, 0)), MonsterSlot(4));
    EXPECT_EQ(monsters.index(1, 0).data().toString(), "Orc");

    // A slot made without a number means no character and empties the list.
    monsters.Refill(CharacterSlot());
    EXPECT_TRUE(monsters.character().isNone());
    EXPECT_EQ(monsters.rowCount(), 0);
    EXPECT_TRUE(monsters.MonsterSlotAt(monsters.index(0, 0)).isNone());
}

TEST_F(KillListModels, KillsSortAsNumbersAndNamesAsTheirText) {
    monsters.Refill(CharacterSlot(2));
    const QModelIndex kills = monsters.index(1, kKillsColumn);
    EXPECT_EQ(kills.data().toString(), "120");
    EXPECT_EQ(kills.data(kSortRole).typeId(), QMetaType::Int);
    // As text "120" would sort before "3"; the sort role hands out a number to prevent that.
    EXPECT_EQ(kills.data(kSortRole).toInt(), 120);
    EXPECT_EQ(monsters.index(1, kNameColumn).data(kSortRole).toString(), "Orc");
    // The value may also carry a vertical alignment, so only the horizontal bit is compared.
    EXPECT_EQ(kills.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(monsters.headerData(kKillsColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Kills");
}

TEST_F(KillListModels, RowsShowTheTablesAsTheyAreNow) {
    characters.Refill();
    // Changed after Refill and without telling the model.
    store->SetCharacterTotal(CharacterSlot(5), -4);
    EXPECT_EQ(characters.index(1, kKillsColumn).data().toString(), "-4");
    EXPECT_EQ(characters.index(1, kKillsColumn).data(kSortRole).toInt(), -4);
}

}  // namespace
}  // namespace brennock::ui

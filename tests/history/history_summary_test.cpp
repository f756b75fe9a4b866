// SPDX-License-Identifier: MIT
#include "history_summary.h"

#include <gtest/gtest.h>

#include <memory>

namespace brennock {
namespace {

// Brand and Cara over turns 1 and 2, a page with no turn, and kills from before the history.
class HistorySummaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store->SetCharacterName(CharacterSlot(1), "Brand");
        store->SetCharacterName(CharacterSlot(3), "Cara");
        store->SetMonsterName(MonsterSlot(1), "Orc");
        store->SetMonsterName(MonsterSlot(2), "Troll");
        // These four Trolls must be booked before the baseline is recorded: it takes the tallies
        // as they stand, so they become Brand's kills under the turn "before".
        Book(CharacterSlot(1), MonsterSlot(2), 4);
        history.RecordBaseline(*store);
        // Turn 2 goes in ahead of turn 1, so the ascending turns that the tests expect cannot come
        // from the order of recording.
        Page(2,
             {{1, CharacterSlot(1), MonsterSlot(1), 5}, {2, CharacterSlot(3), MonsterSlot(1), 1}});
        Page(1,
             {{1, CharacterSlot(1), MonsterSlot(1), 2}, {1, CharacterSlot(1), MonsterSlot(2), 2}});
        Page(std::nullopt, {{1, CharacterSlot(3), MonsterSlot(2), 7}});
        Page(1, {{1, CharacterSlot(3), MonsterSlot(1), 3}});  // a second page of turn 1
        summary = SummarizeHistory(history, *store);
    }
    void Book(CharacterSlot c, MonsterSlot m, int kills) {
        ASSERT_TRUE(store->AddKills(c, m, kills));
    }
    void Page(std::optional<double> turn, std::vector<BookedItem> items) {
        // The items go into the tallies as well as the history, because the summary is made from
        // both.
        for (const BookedItem& item : items) {
            Book(item.character, item.monster, static_cast<int>(item.kills));
        }
        // The pages differ here only in turn and items, yet both pages of turn 1 are counted.
        history.RecordPage(*store, {"t.htm", 1, "d", 56, 1234, turn}, items);
    }

    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    Ledger history;
    HistorySummary summary;
};

TEST_F(HistorySummaryTest, TurnsComeInOrderWithTheirPagesAndThePartysKills) {
    EXPECT_EQ(summary.turns,
              (std::vector<HistoryTurn>{HistoryTurn::Before(), HistoryTurn::Numbered(1),
                                        HistoryTurn::Numbered(2), HistoryTurn::NoTurn()}));
    EXPECT_EQ(summary.pages, (std::vector<int>{0, 2, 1, 1}));
    ASSERT_EQ(summary.characters.size(), 2u);
    // The list is packed: Cara has slot 3 but index 1, as slot 2 is unused.
    EXPECT_EQ(summary.characters[1].name, "Cara");
    // The outer index is the turn, the inner one the character: in turn 1 Brand has 2 + 2 = 4
    // kills and Cara 3.
    EXPECT_EQ(summary.kills[1], (std::vector<std::int64_t>{4, 3}));
    EXPECT_EQ(summary.PartyKills(2), 6);
    EXPECT_EQ(summary.ChangeFromTurnBefore(0), std::nullopt);
    EXPECT_EQ(summary.ChangeFromTurnBefore(1), std::nullopt);  // kills from before are no turn
    // Turn 2 has 5 + 1 = 6 kills, turn 1 has 4 + 3 = 7.
    EXPECT_EQ(summary.ChangeFromTurnBefore(2), -1);
    EXPECT_EQ(summary.ChangeFromTurnBefore(3), std::nullopt);
    EXPECT_EQ(TurnLabel(summary.turns[3]), "no turn");
}

TEST_F(HistorySummaryTest, OneCharactersKillsByTypeOverARangeWithTheirFirstKills) {
    // 0 and 3 are indexes into summary.turns, both ends included. Brand's Orcs are 2 + 5 = 7, the
    // Trolls 4 + 2 = 6.
    const auto all = KillsByMonster(summary, CharacterSlot(1), 0, 3);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].kills, 7);
    EXPECT_EQ(all[0].firstKill, HistoryTurn::Numbered(1));
    EXPECT_EQ(all[1].kills, 6);
    EXPECT_EQ(all[1].firstKill, HistoryTurn::Before());
    // Turn 2 only: the Trolls of before and of turn 1 are outside, but their first kill stands.
    const auto second = KillsByMonster(summary, CharacterSlot(1), 2, 2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].kills, 5);
    // The row left is the Orcs, whose first kill in turn 1 is found although the range starts at
    // turn 2.
    EXPECT_EQ(second[0].firstKill, HistoryTurn::Numbered(1));

    EXPECT_EQ(BestTurn(summary, CharacterSlot(1)), 2u);  // the 4 kills of before are no turn
    EXPECT_EQ(BestTurn(summary, CharacterSlot(3)), 1u);  // the 7 of no turn are no turn either
    EXPECT_EQ(BestTurn(summary, CharacterSlot(2)), std::nullopt);
}

TEST_F(HistorySummaryTest, WhoKilledOneTypeAcrossTheParty) {
    const auto orcs = WhoKilled(summary, MonsterSlot(1));
    ASSERT_EQ(orcs.size(), 2u);
    EXPECT_EQ(orcs[0].character, CharacterSlot(1));
    EXPECT_EQ(orcs[0].kills, 7);
    EXPECT_EQ(orcs[1].kills, 4);
    // Cara's page of turn 2 was recorded before the one of turn 1, so "first" goes by turn and not
    // by recording.
    EXPECT_EQ(orcs[1].firstKill, HistoryTurn::Numbered(1));
}

}  // namespace
}  // namespace brennock

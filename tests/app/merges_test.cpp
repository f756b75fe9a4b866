// SPDX-License-Identifier: MIT
// Merging characters and monster types: the sums, the history, the aliases later pages book
// under, and what a merge refuses.
#include "merges.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "by_turn_csv.h"
#include "data_file.h"
#include "file_commands.h"
#include "history_summary.h"
#include "import_commands.h"
#include "ledger_rows.h"
#include "page_removal.h"
#include "result_reason.h"
#include "scripted_desktop.h"
#include "store_comparison.h"
#include "temp_folder.h"

namespace brennock {
namespace {

std::string TurnPage(int turn, std::string_view kills) {
    return "Party# 1234 of game # 56\r\nTurn# :" + std::to_string(turn) + "\r\n" +
           std::string(kills) + "\r\n";
}

}  // namespace

void PrintTo(const NameAlias& alias, std::ostream* out) {
    *out << (alias.kind == NameKind::Character ? "character " : "monster ") << alias.alias << " -> "
         << alias.target;
}

namespace {

std::vector<NameAlias> AliasList(const Ledger& history) {
    const NameAliases aliases = history.Aliases();
    return {aliases.all().begin(), aliases.all().end()};
}

class MergeTest : public ::testing::Test {
  protected:
    void Import(int turn, std::string_view kills) {
        const auto page = folder.Write("t" + std::to_string(turn) + ".htm", TurnPage(turn, kills));
        ImportPathsCommand(*store, desktop, std::span(&page, 1), &session.history);
        ASSERT_EQ(testing::ReasonOf(session.history.CheckAgainst(*store)), "");
    }
    int Slot(NameKind kind, std::string_view name) const { return SlotOfName(*store, kind, name); }
    bool Merge(NameKind kind, std::string_view kept,
               std::initializer_list<std::string_view> others) {
        MergeSlots slots{kind, Slot(kind, kept), {}};
        for (const std::string_view other : others) {
            slots.others.push_back(Slot(kind, other));
        }
        const bool merged = MergeCommand(*store, &session.history, desktop, slots);
        EXPECT_EQ(testing::ReasonOf(session.history.CheckAgainst(*store)), "");
        return merged;
    }
    std::int32_t Kills(std::string_view character, std::string_view monster) const {
        return store->KillCount(CharacterSlot(Slot(NameKind::Character, character)),
                                MonsterSlot(Slot(NameKind::Monster, monster)));
    }
    std::int32_t Total(std::string_view character) const {
        return store->CharacterTotal(CharacterSlot(Slot(NameKind::Character, character)));
    }
    // Every kill of the history as "turn character monster kills".
    std::vector<std::string> ByTurn() const {
        std::vector<std::string> rows;
        for (const TurnKills& row : session.history.KillsByTurn()) {
            rows.push_back(TurnText(row.turn) + " " + store->CharacterName(row.character) + " " +
                           store->MonsterName(row.monster) + " " + std::to_string(row.kills));
        }
        return rows;
    }

    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    FileSession session;
    testing::ScriptedDesktop desktop;
    testing::TempFolder folder;
};

TEST_F(MergeTest, TheKeptSlotHoldsTheSumsAndTheOthersAreFreed) {
    Import(1, "Aldric: killing 3 Orcs and 2 Thieves.\r\nBrenna: killing 1 Thief");
    Import(2, "aldric: killing 1 Orc and 1 Thief\r\n<b>Aldric</b>: killing 4 Wolves");

    ASSERT_TRUE(Merge(NameKind::Character, "Aldric", {"aldric", "<b>Aldric</b>"}));
    EXPECT_EQ(Kills("Aldric", "Orc"), 4);
    EXPECT_EQ(Kills("Aldric", "Thief"), 1);
    EXPECT_EQ(Kills("Aldric", "Wolves"), 4);
    EXPECT_EQ(Total("Aldric"), 11);
    EXPECT_EQ(Slot(NameKind::Character, "aldric"), 0);
    EXPECT_TRUE(store->CharacterName(CharacterSlot(3)).empty());  // aldric's slot
    EXPECT_EQ(store->DataDirty(), 1);

    // A merge of types sums every character's kills of them; the totals stay.
    ASSERT_TRUE(Merge(NameKind::Monster, "Thief", {"Thieves."}));
    EXPECT_EQ(Kills("Aldric", "Thief"), 3);
    EXPECT_EQ(Kills("Brenna", "Thief"), 1);
    EXPECT_EQ(Total("Aldric"), 11);
    EXPECT_EQ(Slot(NameKind::Monster, "Thieves."), 0);

    // The history files the merged kills under the turns they came in.
    EXPECT_EQ(ByTurn(), (std::vector<std::string>{"1 Aldric Orc 3", "1 Aldric Thief 2",
                                                  "1 Brenna Thief 1", "2 Aldric Orc 1",
                                                  "2 Aldric Thief 1", "2 Aldric Wolves 4"}));
    // And the kept character is known by every spelling its kills came under.
    std::vector<std::string> spellings;
    for (const Spelling& spelling : session.history.CharacterSpellings()) {
        if (spelling.character == CharacterSlot(1)) {
            spellings.push_back(spelling.text);
        }
    }
    EXPECT_EQ(spellings, (std::vector<std::string>{"Aldric", "aldric", "<b>Aldric</b>"}));
}

TEST_F(MergeTest, LaterPagesThatNameAnAliasBookUnderTheKeptName) {
    Import(1, "Aldric: killing 2 Thieves. and 1 Wolf\r\naldric: killing 1 Thief and 1 Warg");
    ASSERT_TRUE(Merge(NameKind::Character, "Aldric", {"aldric"}));
    ASSERT_TRUE(Merge(NameKind::Monster, "Thief", {"Thieves."}));
    ASSERT_TRUE(Merge(NameKind::Monster, "Warg", {"Wolf"}));

    // "Wolves" folds onto the alias "Wolf" as it folded onto the type.
    Import(2, "aldric: killing 3 Thieves. and 2 Wolves\r\nAldric: killing 1 Thief");
    EXPECT_EQ(Slot(NameKind::Character, "aldric"), 0);
    EXPECT_EQ(Slot(NameKind::Monster, "Thieves."), 0);
    EXPECT_EQ(Slot(NameKind::Monster, "Wolves"), 0);
    EXPECT_EQ(Kills("Aldric", "Thief"), 7);
    EXPECT_EQ(Kills("Aldric", "Warg"), 4);
    EXPECT_EQ(Total("Aldric"), 11);

    // A merge into a name that is itself merged later carries its aliases along.
    Import(3, "Cara: killing 1 Rat");
    ASSERT_TRUE(Merge(NameKind::Character, "Cara", {"Aldric"}));
    Import(4, "aldric: killing 1 Rat");
    EXPECT_EQ(Kills("Cara", "Rat"), 2);
    EXPECT_EQ(Slot(NameKind::Character, "Aldric"), 0);

    // An alias removed leaves what it booked, and later pages book the name as it stands.
    ASSERT_TRUE(session.history.RemoveAlias(NameKind::Character, "aldric"));
    Import(5, "aldric: killing 1 Rat");
    EXPECT_EQ(Kills("aldric", "Rat"), 1);
    EXPECT_EQ(Kills("Cara", "Rat"), 2);
}

// Aliases are followed to their end: through an alias made when its target was spelled
// otherwise (before folding made "Orcs" singular), and through a merge into a name that is an
// alias itself.
TEST_F(MergeTest, AnAliasIsFollowedThroughTheAliasesOfItsTarget) {
    Import(1, "Aldric: killing 2 Orcs and 1 Orks and 1 Goblin");
    ASSERT_TRUE(Merge(NameKind::Monster, "Orcs", {"Orks"}));
    Import(2, "Aldric: killing 1 Orc");  // "Orcs" becomes "Orc"
    ASSERT_TRUE(Merge(NameKind::Monster, "Goblin", {"Orc"}));
    Import(3, "Aldric: killing 5 Orks");
    EXPECT_EQ(Slot(NameKind::Monster, "Orcs"), 0);
    EXPECT_EQ(Kills("Aldric", "Goblin"), 10);

    Import(4, "Al: killing 1 Rat\r\nal: killing 1 Rat\r\nAldric: killing 1 Rat");
    ASSERT_TRUE(session.history.AddAlias(NameKind::Character, "Al", "Aldric"));
    ASSERT_TRUE(Merge(NameKind::Character, "Al", {"al"}));
    Import(5, "al: killing 1 Rat");
    EXPECT_EQ(Kills("Aldric", "Rat"), 2);
    EXPECT_EQ(Kills("Al", "Rat"), 2);
}

// A name that a stored type bears exactly books there, though it folds onto an alias.
TEST_F(MergeTest, AStoredTypeOfTheNameComesBeforeAnAliasItFoldsOnto) {
    Import(1, "Aldric: killing 2 Wolves and 1 Warg");
    ASSERT_TRUE(session.history.AddAlias(NameKind::Monster, "Wolf", "Warg"));
    Import(2, "Aldric: killing 3 Wolves\r\nAldric: killing 1 Wolf");
    EXPECT_EQ(Kills("Aldric", "Wolves"), 5);
    EXPECT_EQ(Kills("Aldric", "Warg"), 2);
}

// The merged kills stay the page's: taking the page's kills off takes them off the kept slot.
TEST_F(MergeTest, APageRemovedAfterAMergeTakesItsKillsOffTheKeptSlot) {
    Import(1, "Aldric: killing 3 Orcs");
    Import(2, "aldric: killing 2 Orcs and 1 Rat");
    ASSERT_TRUE(Merge(NameKind::Character, "Aldric", {"aldric"}));
    RemovePageKills(*store, session.history, session.history.CountedPages().at(1));
    EXPECT_EQ(testing::ReasonOf(session.history.CheckAgainst(*store)), "");
    EXPECT_EQ(Kills("Aldric", "Orcs"), 3);
    EXPECT_EQ(Total("Aldric"), 3);
    EXPECT_EQ(Slot(NameKind::Monster, "Rat"), 0);
    EXPECT_EQ(ByTurn(), (std::vector<std::string>{"1 Aldric Orcs 3"}));
}

TEST_F(MergeTest, AMergeWhoseSumsDoNotFitIsRefusedAndChangesNothing) {
    Import(1, "Aldric: killing 2000000000 Orcs\r\nBrenna: killing 2000000000 Orcs");
    const auto before = testing::CopyOfStore(*store);
    const std::string rows = testing::LedgerRows(session.history);

    EXPECT_FALSE(Merge(NameKind::Character, "Aldric", {"Brenna"}));
    EXPECT_EQ(desktop.dialogs.texts().back(),
              "The merge was refused: the totals would add up to 4,000,000,000, more than a "
              "tally can hold. Nothing was changed.");
    EXPECT_TRUE(testing::SameStore(*store, *before));
    EXPECT_EQ(testing::LedgerRows(session.history), rows);
    EXPECT_FALSE(Merge(NameKind::Monster, "Orc", {}));  // nothing to merge

    // A character's counts fit within its total unless some are below 0.
    Import(
        2,
        "Cara: killing 2000000000 Rats and -2000000000 Goblins\r\nCara: killing 2000000001 Wolves");
    const auto withCara = testing::CopyOfStore(*store);
    const std::string caraRows = testing::LedgerRows(session.history);
    EXPECT_FALSE(Merge(NameKind::Monster, "Rats", {"Wolves"}));
    EXPECT_EQ(desktop.dialogs.texts().back(),
              "The merge was refused: Cara's kills would add up to 4,000,000,001, more than a "
              "tally can hold. Nothing was changed.");
    EXPECT_TRUE(testing::SameStore(*store, *withCara));
    EXPECT_EQ(testing::LedgerRows(session.history), caraRows);
    EXPECT_TRUE(session.history.Aliases().empty());
}

TEST_F(MergeTest, AliasesAndPairsSaidNotTheSameSurviveASaveAndAReopen) {
    Import(1, "Aldric: killing 1 Orc\r\naldric: killing 1 Orc\r\nAldrick: killing 1 Orc");
    ASSERT_TRUE(Merge(NameKind::Character, "Aldric", {"aldric"}));
    ASSERT_TRUE(session.history.AddAlias(NameKind::Monster, "Ork", "Orc"));
    session.history.RecordNotSame(NameKind::Character, "Aldric", "Aldrick");
    const auto file = folder.path() / "campaign.mvk";
    ASSERT_EQ(testing::ReasonOf(SaveDataFileTo(*store, session, desktop, file)), "");

    store = std::make_unique<TallyStore>();
    session = FileSession();
    ASSERT_EQ(testing::ReasonOf(LoadDataFileFrom(*store, session, desktop, file)), "");
    EXPECT_EQ(AliasList(session.history),
              (std::vector<NameAlias>{{NameKind::Character, "aldric", "Aldric"},
                                      {NameKind::Monster, "Ork", "Orc"}}));
    EXPECT_TRUE(session.history.SaidNotSame(NameKind::Character, "Aldrick", "Aldric"));
    EXPECT_FALSE(session.history.SaidNotSame(NameKind::Monster, "Aldrick", "Aldric"));
    Import(2, "aldric: killing 2 Orks");
    EXPECT_EQ(Kills("Aldric", "Orc"), 4);
}

// Aliases end where they would go round: a page's name books under one name, never itself.
TEST_F(MergeTest, AnAliasOfANameToItselfOrInACircleIsNotMade) {
    EXPECT_FALSE(session.history.AddAlias(NameKind::Character, "Aldric", "Aldric"));
    ASSERT_TRUE(session.history.AddAlias(NameKind::Character, "aldric", "Aldric"));
    EXPECT_FALSE(session.history.AddAlias(NameKind::Character, "Aldric", "aldric"));
    EXPECT_FALSE(session.history.AddAlias(NameKind::Character, "aldric", "Aldric"));
    // An alias of an alias goes straight to the end.
    ASSERT_TRUE(session.history.AddAlias(NameKind::Character, "ALDRIC", "aldric"));
    ASSERT_TRUE(session.history.AddAlias(NameKind::Character, "Aldric", "Al"));
    EXPECT_EQ(AliasList(session.history),
              (std::vector<NameAlias>{{NameKind::Character, "Aldric", "Al"},
                                      {NameKind::Character, "aldric", "Al"},
                                      {NameKind::Character, "ALDRIC", "Al"}}));
    EXPECT_FALSE(session.history.RemoveAlias(NameKind::Monster, "aldric"));
}

// Names chosen together, or offered as a pair, keep the one with the most kills, a monster
// type's counted over every character; on a tie the first.
TEST_F(MergeTest, TheNameWithTheMostKillsIsKeptAndTheFirstOnATie) {
    // Aldric 5, aldric 2, Aldrik 3, Brenna 2; Orc 6, Ork 5.
    Import(1,
           "Aldric: killing 1 Orc and 4 Ork\r\naldric: killing 2 Orc\r\nAldrik: killing 3 Orcs\r\n"
           "Brenna: killing 1 Ork and 1 Wolf");
    struct Case {
        NameKind kind;
        std::vector<std::string_view> names;
        std::string_view kept;
    };
    const std::vector<Case> cases = {
        {NameKind::Character, {"aldric", "Aldric", "Aldrik"}, "Aldric"},
        {NameKind::Character, {"Aldrik", "aldric"}, "Aldrik"},
        {NameKind::Character, {"aldric", "Brenna"}, "aldric"},
        {NameKind::Character, {"Brenna", "aldric"}, "Brenna"},
        {NameKind::Monster, {"Ork", "Orc"}, "Orc"}};  // though Aldric killed more Ork
    for (const Case& c : cases) {
        std::vector<int> slots;
        for (const std::string_view name : c.names) {
            slots.push_back(Slot(c.kind, name));
        }
        const MergeSlots merge = MergeOfSlots(*store, c.kind, slots);
        std::vector<int> others = slots;
        std::erase(others, merge.kept);
        EXPECT_EQ(merge.kept, Slot(c.kind, c.kept)) << c.names.front() << " " << c.names.back();
        EXPECT_EQ(merge.others, others) << c.names.front() << " " << c.names.back();
    }
    const MergeSlots pair =
        MergeOfPair(*store, {NameKind::Character, Slot(NameKind::Character, "Aldric"),
                             Slot(NameKind::Character, "aldric"), Likeness::CaseOrBlanks});
    EXPECT_EQ(pair.kept, Slot(NameKind::Character, "Aldric"));
    EXPECT_EQ(pair.others, std::vector<int>{Slot(NameKind::Character, "aldric")});
}

TEST_F(MergeTest, AStepTextNamesWhatWasMerged) {
    Import(1, "Aldric: killing 1 Orc and 1 Ork\r\naldric: killing 1 Orc\r\nAlDric: killing 1 Orc");
    EXPECT_EQ(MergeText(*store, {NameKind::Character, 1, {2}}), "merge of aldric into Aldric");
    EXPECT_EQ(MergeText(*store, {NameKind::Character, 1, {2, 3}}),
              "merge of 2 characters into Aldric");
    EXPECT_EQ(MergeText(*store, {NameKind::Monster, 1, {2}}), "merge of Ork into Orc");
}

// A data file of an older program may hold one name in two slots: the pair is offered, and
// merging it makes no alias, since the name books as it did.
TEST_F(MergeTest, SuggestedPairsAreMergedOrSaidNotTheSameOnce) {
    Import(1,
           "Aldric: killing 1 Orc\r\naldric: killing 2 Orcs\r\nBrenna: killing 1 Rat\r\n"
           "Brenn: killing 1 Rat");
    store->SetCharacterName(CharacterSlot(2), "Aldric");
    const auto pairs = [&] {
        std::vector<std::string> shown;
        for (const LikelyDuplicate& pair : LikelyDuplicatesOf(*store, &session.history)) {
            shown.push_back(std::to_string(pair.first) + "-" + std::to_string(pair.second));
        }
        return shown;
    };
    ASSERT_EQ(pairs(), (std::vector<std::string>{"1-2", "3-4"}));

    session.history.RecordNotSame(NameKind::Character, "Brenn", "Brenna");
    EXPECT_EQ(pairs(), (std::vector<std::string>{"1-2"}));

    // The slot with more kills is kept.
    const MergeSlots merge = MergeOfPair(*store, LikelyDuplicatesOf(*store, &session.history)[0]);
    EXPECT_EQ(merge.kept, 2);
    ASSERT_TRUE(MergeCommand(*store, &session.history, desktop, merge));
    EXPECT_EQ(Total("Aldric"), 3);
    EXPECT_TRUE(session.history.Aliases().empty());
    EXPECT_EQ(pairs(), (std::vector<std::string>{}));
}

// A history written before merges existed opens with all it held, and takes merges from then on.
TEST(OlderHistory, AHistoryOfTheFirstVersionIsBroughtUpToDate) {
    std::ifstream in(std::string(BRENNOCK_FIXTURES) + "/history/version-1.history",
                     std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    Ledger ledger;
    ASSERT_EQ(testing::ReasonOf(Ledger::FromBytes(bytes, ledger)), "");

    // The same pages booked afresh, less the one whose kills were taken off again.
    TallyStore store;
    testing::ScriptedDesktop desktop;
    const std::vector<std::filesystem::path> pages = {
        std::string(BRENNOCK_FIXTURES) + "/history/t1.htm",
        std::string(BRENNOCK_FIXTURES) + "/history/t2.htm"};
    ImportPathsCommand(store, desktop, pages, nullptr);
    EXPECT_EQ(testing::ReasonOf(ledger.CheckAgainst(store)), "");
    EXPECT_EQ(ledger.CountedPages().size(), 2U);
    EXPECT_EQ(ledger.KillsByTurn().size(), 5U);
    EXPECT_TRUE(ledger.Aliases().empty());

    ledger.RecordMerge(store, {NameKind::Character, 1, {3}});
    ASSERT_TRUE(MergeSlotsInto(store, {NameKind::Character, 1, {3}}));
    Ledger reopened;
    ASSERT_EQ(testing::ReasonOf(Ledger::FromBytes(ledger.ToBytes(), reopened)), "");
    EXPECT_EQ(testing::ReasonOf(reopened.CheckAgainst(store)), "");
    EXPECT_EQ(AliasList(reopened),
              (std::vector<NameAlias>{{NameKind::Character, "aldric", "Aldric"}}));
}

}  // namespace
}  // namespace brennock

// SPDX-License-Identifier: MIT
// The ledger beside the tallies: what every command records, and how its file is saved and
// opened again, whatever state that file is found in.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "by_turn_csv.h"
#include "data_file.h"
#include "file_commands.h"
#include "file_size_limit.h"
#include "history_summary.h"
#include "import_commands.h"
#include "kill_list_deletions.h"
#include "ledger_file.h"
#include "result_reason.h"
#include "scripted_desktop.h"
#include "temp_folder.h"

namespace brennock {
namespace {

std::string TurnPage(std::string_view turnLine, std::string_view kills) {
    return "Party# 1234 of game # 56\r\n" + std::string(turnLine) + "\r\n" + std::string(kills) +
           "\r\n";
}

std::string Turn(int turn, std::string_view kills) {
    return TurnPage("Turn# :" + std::to_string(turn), kills);
}

class HistoryTest : public ::testing::Test {
  protected:
    void Import(std::string_view name, const std::string& page) {
        const auto path = folder.Write(name, page);
        ImportPathsCommand(*store, desktop, std::span(&path, 1), &session.history);
        ExpectInStep();
    }
    void ExpectInStep() { EXPECT_EQ(testing::ReasonOf(session.history.CheckAgainst(*store)), ""); }
    // Every kill the history holds, as "turn character monster kills".
    std::vector<std::string> ByTurn() const {
        std::vector<std::string> rows;
        for (const TurnKills& row : session.history.KillsByTurn()) {
            rows.push_back((TurnText(row.turn).empty() ? "-" : TurnText(row.turn)) + " " +
                           store->CharacterName(row.character) + " " +
                           store->MonsterName(row.monster) + " " + std::to_string(row.kills));
        }
        return rows;
    }
    std::vector<std::string> Messages() const { return desktop.dialogs.texts(); }
    // Opens the data file in a session of its own, as a program started afresh would.
    void Reopen(const std::filesystem::path& file) {
        store = std::make_unique<TallyStore>();
        session = FileSession();
        desktop.dialogs.shown.clear();
        ASSERT_EQ(testing::ReasonOf(LoadDataFileFrom(*store, session, desktop, file)), "");
        ExpectInStep();
    }
    void Save(const std::filesystem::path& file) {
        ASSERT_EQ(testing::ReasonOf(SaveDataFileTo(*store, session, desktop, file)), "");
    }

    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    FileSession session;
    testing::ScriptedDesktop desktop;
    testing::TempFolder folder;
};

TEST_F(HistoryTest, EveryCommandKeepsTheStandingKillsEqualToTheTallies) {
    Import("t2.htm", Turn(2, "Brand: killing 2 Orcs and 1 Wolf\r\nCara: killing 3 Orcs"));
    Import("t1.htm", Turn(1, "Brand: killing 1 Orc"));
    Import("none.htm", TurnPage("", "Cara: killing 4 Wolves"));
    Import("t1-again.htm", Turn(1, "Brand: killing 1 Orc"));  // imported before: nothing
    EXPECT_EQ(ByTurn(),
              (std::vector<std::string>{"1 Brand Orc 1", "2 Brand Orc 2", "2 Brand Wolf 1",
                                        "2 Cara Orc 3", "- Cara Wolf 4"}));
    EXPECT_EQ(session.history.PagesByTurn(), (std::vector<TurnPages>{{HistoryTurn::Numbered(1), 1},
                                                                     {HistoryTurn::Numbered(2), 1},
                                                                     {HistoryTurn::NoTurn(), 1}}));

    desktop.dialogs.answers = {true, true};
    ASSERT_TRUE(AskAndDeleteMonsterKills(*store, desktop, CharacterSlot(1), MonsterSlot(1),
                                         &session.history));
    ExpectInStep();
    ASSERT_TRUE(AskAndDeleteCharacter(*store, desktop, CharacterSlot(2), &session.history));
    ExpectInStep();
    EXPECT_EQ(ByTurn(), (std::vector<std::string>{"2 Brand Wolf 1"}));

    // A new character takes the freed slot; the history keeps the two apart.
    Import("t3.htm", Turn(3, "Dara: killing 5 Orcs"));
    EXPECT_EQ(store->CharacterName(CharacterSlot(2)), "Dara");
    EXPECT_EQ(ByTurn(), (std::vector<std::string>{"2 Brand Wolf 1", "3 Dara Orc 5"}));

    desktop.dialogs.answers = {true};
    BlankAllDataCommand(*store, desktop, &session.history);
    ExpectInStep();
    EXPECT_TRUE(ByTurn().empty());
    EXPECT_TRUE(session.history.PagesByTurn().empty());
    Import("t1.htm", Turn(1, "Brand: killing 1 Orc"));  // may be imported again
    EXPECT_EQ(ByTurn(), (std::vector<std::string>{"1 Brand Orc 1"}));
}

TEST_F(HistoryTest, KillsTheTalliesKeepInATotalOnlyStandUnderNoType) {
    // Slot 0 takes the kills of a monster type that finds no slot: the total counts them.
    store->SetGameNumber(56);
    store->SetPartyNumber(1234);
    BookedItem item{1, CharacterSlot(1), MonsterSlot(), 7};
    store->SetCharacterName(CharacterSlot(1), "Brand");
    ASSERT_TRUE(store->AddKills(CharacterSlot(1), MonsterSlot(), 7));
    session.history.RecordPage(*store, {"t.htm", 10, "ab", 56, 1234, 1.0}, std::span(&item, 1));
    ExpectInStep();
    EXPECT_TRUE(ByTurn().empty());

    const auto file = folder.path() / "total.mvk";
    Save(file);
    Reopen(file);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HistoryTest, SavedAndOpenedAgainTheHistoryGoesOn) {
    Import("t1.htm", Turn(1, "Brand: killing 2 Orcs"));
    Import("t2.htm", Turn(2, "Brand: killing 1 Orc\r\nCara: killing 1 Troll"));
    const auto file = folder.path() / "campaign.mvk";
    Save(file);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "campaign.mvk.history"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "campaign.mvk.history.new"));
    const std::vector<std::string> before = ByTurn();

    Reopen(file);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ByTurn(), before);
    Import("t3.htm", Turn(3, "Cara: killing 2 Trolls"));
    EXPECT_EQ(ByTurn().back(), "3 Cara Troll 2");

    // Save As writes the history under the new name too.
    const auto copy = folder.path() / "copy.mvk";
    Save(copy);
    Reopen(copy);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ByTurn().size(), before.size() + 1);
}

TEST_F(HistoryTest, ADataFileWithoutAHistoryStartsOneFromItsTallies) {
    Import("t1.htm", Turn(1, "Brand: killing 2 Orcs\r\nCara: killing 1 Troll"));
    const auto file = folder.path() / "old.mvk";
    ASSERT_EQ(testing::ReasonOf(WriteDataFile(*store, file)), "");  // as an older program saves

    Reopen(file);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ByTurn(), (std::vector<std::string>{"before Brand Orcs 2", "before Cara Troll 1"}));
    Import("t2.htm", Turn(2, "Brand: killing 1 Orc"));
    // The type's name became the singular that the page spelled.
    EXPECT_EQ(ByTurn().back(), "2 Brand Orc 1");
    EXPECT_EQ(ByTurnCsv(session.history, *store),
              "turn,character,monster,kills\r\nbefore,Brand,Orc,2\r\nbefore,Cara,Troll,1\r\n"
              "2,Brand,Orc,1\r\n");
}

// A history file that cannot be taken: the data file opens all the same, the user is told once,
// and the history starts again from the tallies.
TEST_F(HistoryTest, AHistoryThatCannotBeTakenIsToldAndStartsAgain) {
    Import("t1.htm", Turn(1, "Brand: killing 2 Orcs"));
    const auto file = folder.path() / "c.mvk";
    const auto ledger = LedgerPathFor(file);
    Save(file);
    const std::string good = testing::TempFolder::Read(ledger);
    std::string newer = good;
    newer[63] = 99;  // the schema version, at the end of the header's big-endian user version
    Import("t2.htm", Turn(2, "Cara: killing 1 Troll"));
    Save(folder.path() / "other.mvk");
    const std::string other = testing::TempFolder::Read(LedgerPathFor(folder.path() / "other.mvk"));

    struct Case {
        const char* name;
        std::string bytes;
        const char* told;
        bool keptAside;
    };
    const std::vector<Case> cases = {
        {"not a database", "<html>a page, not a history</html>", "It is not a history file", true},
        {"cut short", good.substr(0, good.size() / 2), "could not be read", true},
        {"empty", "", "It is not a history file", true},
        {"newer", newer, "newer version", true},
        {"of another data file", other, "is not in step", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(DamagedLedgerPathFor(ledger));
        folder.Write("c.mvk.history", c.bytes);
        Reopen(file);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find(c.told), std::string::npos) << Messages()[0];
        EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 2);
        EXPECT_EQ(ByTurn(), (std::vector<std::string>{"before Brand Orcs 2"}));
        if (c.keptAside) {
            EXPECT_EQ(testing::TempFolder::Read(DamagedLedgerPathFor(ledger)), c.bytes);
        }
    }

    // One that cannot be read at all.
    std::filesystem::remove(ledger);
    std::filesystem::create_directory(ledger);
    Reopen(file);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Is a directory"), std::string::npos) << Messages()[0];
}

TEST_F(HistoryTest, ACrashBetweenTheTwoWritesIsToldOnOpening) {
    Import("t1.htm", Turn(1, "Brand: killing 2 Orcs"));
    const auto file = folder.path() / "c.mvk";
    Save(file);
    Import("t2.htm", Turn(2, "Brand: killing 1 Orc"));
    // The new data file is in place, the history not yet.
    ASSERT_EQ(testing::ReasonOf(WriteDataFile(*store, file)), "");

    Reopen(file);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("is not in step"), std::string::npos) << Messages()[0];
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 3);
    EXPECT_EQ(ByTurn(), (std::vector<std::string>{"before Brand Orc 3"}));
}

// The data file in place, its history written beside under its own name but not yet put in
// place: opening finds the history that goes with the data file.
TEST_F(HistoryTest, AHistoryLeftUnderItsOwnNameIsTakenWhenInStep) {
    Import("t1.htm", Turn(1, "Brand: killing 2 Orcs"));
    const auto file = folder.path() / "c.mvk";
    const auto ledger = LedgerPathFor(file);
    Save(file);
    const std::string older = testing::TempFolder::Read(ledger);
    Import("t2.htm", Turn(2, "Brand: killing 1 Orc"));
    Save(file);
    const std::string newer = testing::TempFolder::Read(ledger);
    std::filesystem::rename(ledger, PendingLedgerPathFor(ledger));
    folder.Write("c.mvk.history", older);
    const std::vector<std::string> before = ByTurn();

    Reopen(file);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ByTurn(), before);
    EXPECT_EQ(testing::TempFolder::Read(ledger), newer);
    EXPECT_FALSE(std::filesystem::exists(PendingLedgerPathFor(ledger)));
}

TEST_F(HistoryTest, AFullDiskWhileWritingTheHistoryLeavesBothFilesAsTheyWere) {
    Import("t1.htm", Turn(1, "Brand: killing 2 Orcs"));
    const auto file = folder.path() / "c.mvk";
    Save(file);
    const std::string data = testing::TempFolder::Read(file);
    const std::string ledger = testing::TempFolder::Read(LedgerPathFor(file));
    // A history larger than the disk has room for.
    std::string kills = "Brand: killing 1 Orc";
    for (int i = 0; i < 3000; ++i) {
        kills += "\r\nCara: killing 1 Troll";
    }
    Import("t2.htm", Turn(2, kills));

    desktop.dialogs.shown.clear();
    bool saved = true;
    {
        const testing::FileSizeLimit full(rlim_t{64} * 1024);
        ASSERT_TRUE(full.set());
        saved = SaveCommand(*store, session, desktop);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(store->DataDirty(), 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("could not be saved"), std::string::npos);
    EXPECT_EQ(testing::TempFolder::Read(file), data);
    EXPECT_EQ(testing::TempFolder::Read(LedgerPathFor(file)), ledger);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "c.mvk.history.new"));
}

// Pages of many turns, characters and types, plurals among them: the history's kills add up to
// the tallies for every character and type, and its file opens again to the same.
TEST_F(HistoryTest, TheKillsByTurnAddUpToTheTallies) {
    const char* monsters[] = {"Orc", "Orcs", "Wolf", "Wolves", "Troll", "Trolls", "Giant Rat"};
    std::uint32_t random = 12345;
    const auto next = [&](std::uint32_t below) {
        random = random * 1103515245 + 12345;
        return (random >> 16) % below;
    };
    for (int turn = 1; turn <= 40; ++turn) {
        std::string kills;
        for (int line = 0; line < 12; ++line) {
            kills += "Hero" + std::to_string(next(9)) + ": killing " + std::to_string(1 + next(5)) +
                     " " + monsters[next(7)] + " and " + std::to_string(next(3)) + " " +
                     monsters[next(7)] + "\r\n";
        }
        const std::string turnLine = turn % 13 == 0 ? "" : "Turn# :" + std::to_string(turn / 2);
        Import("t" + std::to_string(turn) + ".htm", TurnPage(turnLine, kills));
    }
    std::map<std::pair<std::string, std::string>, std::int64_t> sums;
    for (const TurnKills& row : session.history.KillsByTurn()) {
        sums[{store->CharacterName(row.character), store->MonsterName(row.monster)}] += row.kills;
    }
    std::size_t counts = 0;
    for (int c = 1; c <= store->CharacterHighWater(); ++c) {
        for (int m = 1; m <= store->MonsterHighWater(); ++m) {
            const auto kills = store->KillCount(CharacterSlot(c), MonsterSlot(m));
            if (kills != 0) {
                ++counts;
                EXPECT_EQ((sums[{store->CharacterName(CharacterSlot(c)),
                                 store->MonsterName(MonsterSlot(m))}]),
                          kills);
            }
        }
    }
    EXPECT_EQ(counts, sums.size());
    const std::vector<std::string> before = ByTurn();
    const auto file = folder.path() / "many.mvk";
    Save(file);
    Reopen(file);
    EXPECT_EQ(ByTurn(), before);
}

// The data file keeps names in Windows-1252; the history keeps them as a UTF-8 page spelled them.
TEST_F(HistoryTest, NamesAreKeptAsThePagesSpelledThem) {
    Import("t1.htm", Turn(1, "\xC5\x81ukasz: killing 2 Orcs\r\nJos\xC3\xA9: killing 1 Orc"));
    Import("t2.htm", Turn(2, "\xC4\x86ukasz: killing 1 Orc"));
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "?ukasz");
    const std::vector<Spelling> spellings = {{CharacterSlot(1), "\xC5\x81ukasz"},
                                             {CharacterSlot(1), "\xC4\x86ukasz"},
                                             {CharacterSlot(2), "Jos\xC3\xA9"}};
    EXPECT_EQ(session.history.CharacterSpellings(), spellings);
    const HistorySummary summary = SummarizeHistory(session.history, *store);
    EXPECT_EQ(summary.characters[0].name, "\xC5\x81ukasz / \xC4\x86ukasz");
    EXPECT_TRUE(summary.characters[0].spellingsShareSlot);
    EXPECT_FALSE(summary.characters[1].spellingsShareSlot);
    // The table keeps the stored names, so that its kills add up to the report's.
    EXPECT_EQ(ByTurnCsv(session.history, *store),
              "turn,character,monster,kills\r\n1,?ukasz,Orc,2\r\n1,Jos\xC3\xA9,Orc,1\r\n"
              "2,?ukasz,Orc,1\r\n");

    const auto file = folder.path() / "names.mvk";
    Save(file);
    Reopen(file);
    EXPECT_EQ(session.history.CharacterSpellings(), spellings);
}

TEST(LedgerBytes, AnyBytesAreTakenOrRefusedWithoutHarm) {
    Ledger ledger;
    TallyStore store;
    store.SetCharacterName(CharacterSlot(1), "Brand");
    store.SetMonsterName(MonsterSlot(1), "Orc");
    ASSERT_TRUE(store.AddKills(CharacterSlot(1), MonsterSlot(1), 4));
    ledger.RecordBaseline(store);
    const std::string bytes = ledger.ToBytes();
    Ledger copy;
    ASSERT_EQ(testing::ReasonOf(Ledger::FromBytes(bytes, copy)), "");
    EXPECT_EQ(testing::ReasonOf(copy.CheckAgainst(store)), "");
    // Counts that no tally can hold, whose sums would overflow, are refused.
    Ledger huge;
    const std::vector<BookedItem> items(
        2, {1, CharacterSlot(1), MonsterSlot(1), std::int64_t{1} << 62});
    huge.RecordPage(store, {"t.htm", 1, "d", 0, 0, 1.0}, items);
    Ledger refused;
    EXPECT_EQ(Ledger::FromBytes(huge.ToBytes(), refused).outcome, LedgerOutcome::Damaged);
    // Flipping any one byte of the tables' pages is refused or harmless; never a crash.
    for (std::size_t at = 100; at < bytes.size(); at += 61) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        Ledger taken;
        if (Ledger::FromBytes(damaged, taken).ok()) {
            (void)taken.KillsByTurn();
            (void)taken.CheckAgainst(store);
        }
    }
}

}  // namespace
}  // namespace brennock

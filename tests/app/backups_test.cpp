// SPDX-License-Identifier: MIT
#include "backups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "backup_summary.h"
#include "data_file.h"
#include "file_commands.h"
#include "import_commands.h"
#include "ledger_file.h"
#include "result_reason.h"
#include "scripted_desktop.h"
#include "temp_folder.h"

namespace brennock {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

// 2026-12-19 05:30:12 UTC
const sys_seconds kSaveTime{seconds(1797658212)};

// Gives each test an empty store, a session, a scripted desktop and a temporary folder. Import and
// Save run the real commands on the same store and session, so the tallies and the page history
// grow together and a save writes both. Replace skips them and puts plain bytes in place, for
// tests that care only about which file is copied where.
class BackupsTest : public ::testing::Test {
  protected:
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    FileSession session;
    testing::ScriptedDesktop desktop;
    testing::TempFolder folder;
    // Built from the folder, which therefore has to be declared before it. Nothing exists at this
    // path until a test writes it.
    std::filesystem::path file = folder.path() / "campaign.mvk";

    // Imports a page of game 2, party 1 in which `who` kills `rats` rats.
    void Import(std::string_view who, int turn, int rats) {
        // The turn number goes into both the file name and the page, so imports with different
        // turns are different pages to the history.
        const auto page =
            folder.Write("turn" + std::to_string(turn) + ".htm",
                         "Party# 1 of game # 2<br>\r\nTurn# :" + std::to_string(turn) + "<br>\r\n" +
                             std::string(who) + ": killing " + std::to_string(rats) + " Rats\r\n");
        const std::vector<std::filesystem::path> pages{page};
        ImportPathsCommand(*store, desktop, pages, &session.history);
    }
    void Save() {
        // A failed assertion in a helper ends only the helper; the test that called it runs on and
        // is marked as failed.
        ASSERT_EQ(testing::ReasonOf(SaveDataFileTo(*store, session, desktop, file)), "");
    }
    // Replaces the data file as a save does, by renaming a new file over it.
    void Replace(const std::filesystem::path& path, std::string_view bytes) {
        ASSERT_EQ(testing::ReasonOf(WriteFileAtomically(path, bytes)), "");
    }
};

TEST_F(BackupsTest, ASaveOverAFileKeepsItAndRestoringItGivesItBackByteForByte) {
    Import("Dash", 1, 4);
    Save();  // A: nothing to keep yet
    EXPECT_TRUE(ListBackups(file).empty());
    const std::string fileA = testing::TempFolder::Read(file);
    // Counted while the history holds Dash's page alone, to compare with the history after the
    // restore.
    const std::int64_t itemsA = session.history.ItemCount();

    Import("Eve", 2, 7);
    Save();  // B
    const std::vector<Backup> backups = ListBackups(file);
    // The first save found no file to replace, so the only backup is A, copied when B was written
    // over it.
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].dataFile.parent_path(), folder.path() / "campaign.mvk.backups");
    EXPECT_EQ(testing::TempFolder::Read(backups[0].dataFile), fileA);
    // The ledger is kept beside the data file under the name derived from the backup's own path,
    // so the pair can be read like any other data file.
    EXPECT_TRUE(std::filesystem::exists(LedgerPathFor(backups[0].dataFile)));

    // Unsaved changes are asked about first; No changes nothing.
    Import("Fay", 3, 1);
    // The script holds no answer here, which counts as No.
    EXPECT_FALSE(RestoreBackupCommand(*store, session, desktop, backups[0].dataFile));
    EXPECT_EQ(desktop.dialogs.texts().back(),
              "Are you sure you wish to load a new data file without saving?");
    // Dash, Eve and Fay took slots 1 to 3 in the order of their import, so Fay in slot 3 shows
    // that the unsaved tallies are still there.
    EXPECT_EQ(store->CharacterName(CharacterSlot(3)), "Fay");

    desktop.dialogs.answers = {true};
    ASSERT_TRUE(RestoreBackupCommand(*store, session, desktop, backups[0].dataFile));
    // Eve came with B, so her slot is empty again once A is back.
    EXPECT_EQ(store->CharacterName(CharacterSlot(2)), "");
    EXPECT_EQ(session.DataFilePath, file);  // the backup does not become the data file
    // The restored tallies differ from B, which the data file still holds, so they count as
    // unsaved until the next save.
    EXPECT_EQ(store->DataDirty(), 1);
    EXPECT_EQ(session.history.ItemCount(), itemsA);

    Save();
    EXPECT_EQ(testing::TempFolder::Read(file), fileA);
    EXPECT_EQ(ListBackups(file).size(), 2u);  // B was kept before it was replaced
    TallyStore reread;
    ASSERT_EQ(ReadDataFile(reread, file).outcome, ReadOutcome::ReadCompletely);
    FileSession reopened;
    // Loading through a new session reads the ledger from disk and owes nothing to the history in
    // memory.
    ASSERT_EQ(testing::ReasonOf(LoadDataFileFrom(reread, reopened, desktop, file)), "");
    EXPECT_EQ(reopened.history.ItemCount(), itemsA);  // its history came back with it
    EXPECT_EQ(reopened.history.PagesByTurn().size(), 1u);
}

TEST_F(BackupsTest, SavesOfOneSecondTakeTheNextNamesAndOnlyTheNewestTenStay) {
    // The contents are mere labels: keeping a backup copies bytes and does not need a readable
    // data file.
    Replace(file, "0");
    Replace(LedgerPathFor(file), "ledger 0");
    for (int i = 1; i <= 12; ++i) {
        // Three saves in the first second, then one a second.
        const sys_seconds time = kSaveTime + seconds(i <= 3 ? 0 : i - 3);
        // Round i keeps what the round before left, so the twelve backups hold "0" to "11". Rounds
        // 1 to 3 share the first second, round 4 is one second later and round 12 nine seconds
        // later.
        const KeptBackup kept = KeepBackupOf(file, time);
        ASSERT_EQ(kept.outcome, BackupOutcome::Kept) << kept.reason;
        Replace(file, std::to_string(i));
        Replace(LedgerPathFor(file), "ledger " + std::to_string(i));
    }
    const std::filesystem::path backups = BackupFolderFor(file);
    // The first backup of a second has the bare time as its name; the next ones in that second add
    // -2 and -3. Round 4 falls in a new second and starts with a bare name again.
    EXPECT_EQ(testing::TempFolder::Read(backups / "campaign-20261219T053012Z.mvk"), "0");
    EXPECT_EQ(testing::TempFolder::Read(backups / "campaign-20261219T053012Z-2.mvk"), "1");
    EXPECT_EQ(testing::TempFolder::Read(backups / "campaign-20261219T053012Z-3.mvk.history"),
              "ledger 2");
    EXPECT_EQ(testing::TempFolder::Read(backups / "campaign-20261219T053013Z.mvk"), "3");
    // Keeping alone removes nothing, so all twelve are there until PruneBackups runs.
    ASSERT_EQ(ListBackups(file).size(), 12u);

    PruneBackups(file);
    const std::vector<Backup> kept = ListBackups(file);
    ASSERT_EQ(kept.size(), kBackupsKept);
    // Of twelve, the two oldest go, "0" and "1". What stays runs from "11" down to "2", the third
    // backup of the first second, so within one second the sequence number decides the age.
    EXPECT_EQ(testing::TempFolder::Read(kept.front().dataFile), "11");  // newest first
    EXPECT_EQ(kept.front().time, kSaveTime + seconds(9));
    EXPECT_EQ(testing::TempFolder::Read(kept.back().dataFile), "2");
    EXPECT_EQ(kept.back().sequence, 3);
    EXPECT_FALSE(std::filesystem::exists(backups / "campaign-20261219T053012Z.mvk.history"));
    // Two files for each backup, data and ledger: a ledger left behind by a pruned backup would
    // raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(backups),
                            std::filesystem::directory_iterator()),
              2 * static_cast<long>(kBackupsKept));
}

// A save that writes what the files hold already keeps nothing; one made under a clock set far
// ahead once does not make each later backup the first to go.
TEST_F(BackupsTest, AnUnchangedSaveKeepsNoBackupAndTheBackupJustKeptIsNeverPruned) {
    Import("Dash", 1, 4);
    Save();
    Save();
    EXPECT_TRUE(ListBackups(file).empty());

    // Fills the folder to its limit with backups dated four years ahead. The next save adds one
    // more, which is the oldest by its time and would be the first to go if age alone decided.
    for (int i = 0; i < static_cast<int>(kBackupsKept); ++i) {
        ASSERT_EQ(KeepBackupOf(file, kSaveTime + std::chrono::years(4) + seconds(i)).outcome,
                  BackupOutcome::Kept);
    }
    Import("Eve", 2, 7);
    const std::string before = testing::TempFolder::Read(file);
    Save();
    const std::vector<Backup> backups = ListBackups(file);
    ASSERT_EQ(backups.size(), kBackupsKept);
    // The planted backups were copied from the same file and hold the same bytes, so only the
    // earlier time tells the new backup from them.
    EXPECT_TRUE(std::any_of(backups.begin(), backups.end(), [&](const Backup& backup) {
        return backup.time < kSaveTime + std::chrono::years(4) &&
               testing::TempFolder::Read(backup.dataFile) == before;
    }));
}

TEST_F(BackupsTest, OnlyThisDataFilesBackupsAreListed) {
    Replace(file, "x");
    ASSERT_EQ(KeepBackupOf(file, kSaveTime).outcome, BackupOutcome::Kept);
    // Each name is wrong in one way: another extension, a date one digit short, a sequence that is
    // no number, another data file's name, and a further ending after the ledger's.
    for (const char* stray : {"campaign-20261219T053012Z.txt", "campaign-2026121T053012Z.mvk",
                              "campaign-20261219T053012Z-x.mvk", "other-20261219T053012Z.mvk",
                              "campaign-20261219T053012Z.mvk.history.damaged"}) {
        folder.Write("campaign.mvk.backups/" + std::string(stray), "stray");
    }
    EXPECT_EQ(ListBackups(file).size(), 1u);
    // A file without a ledger is kept alone; nothing at all is nothing to keep.
    EXPECT_FALSE(std::filesystem::exists(LedgerPathFor(ListBackups(file)[0].dataFile)));
    EXPECT_EQ(KeepBackupOf(folder.path() / "none.mvk", kSaveTime).outcome,
              BackupOutcome::NothingToKeep);
}

TEST_F(BackupsTest, ABackupThatCannotBeKeptNeitherStopsNorSpoilsTheSave) {
    Import("Dash", 1, 4);
    Save();
    // The first save had nothing to keep and so left this name free. With a plain file here the
    // backup folder cannot be made.
    folder.Write("campaign.mvk.backups", "a file where the folder belongs");
    Import("Eve", 2, 7);
    Save();
    // The tallies reached the data file, so they count as saved although the backup failed.
    EXPECT_EQ(store->DataDirty(), 0);
    TallyStore reread;
    ASSERT_EQ(ReadDataFile(reread, file).outcome, ReadOutcome::ReadCompletely);
    EXPECT_EQ(reread.CharacterName(CharacterSlot(2)), "Eve");
    // The texts are compared as a whole list, which also shows that the first save said nothing.
    EXPECT_EQ(desktop.dialogs.texts(),
              std::vector<std::string>{"The data file " + file.string() +
                                       " was saved, but no backup of the file it replaced could "
                                       "be kept in " +
                                       file.string() + ".backups: Not a directory."});
}

TEST_F(BackupsTest, AFailedSaveLeavesNoBackupBehind) {
    Import("Dash", 1, 4);
    Save();
    Import("Eve", 2, 7);
    // The history cannot be written where a folder stands in its way.
    std::filesystem::create_directory(PendingLedgerPathFor(LedgerPathFor(file)));
    EXPECT_FALSE(SaveDataFileTo(*store, session, desktop, file).ok());
    // The first save replaced nothing and made no folder, so one found here could only come from
    // the failed save.
    EXPECT_FALSE(std::filesystem::exists(BackupFolderFor(file)));
}

TEST_F(BackupsTest, SummariesTellEachBackupAgainstTheTalliesNow) {
    Import("Dash", 1, 4);
    Import("Eve", 2, 6);
    Save();  // 2 pages, 2 characters, 10 kills
    Import("Eve", 3, 5);
    Save();  // kept: the one above
    // The oldest kept without its ledger: its fingerprints count its pages.
    std::filesystem::remove(LedgerPathFor(ListBackups(file)[0].dataFile));
    // Fay's 100 kills reach the data file but no backup, since no later save replaces that file.
    // They must not turn up in any row.
    Import("Fay", 4, 100);
    Save();  // kept: 3 pages, 2 characters, 15 kills
    // The name is well formed and its year puts it first in the list; only reading the contents
    // shows that it is no data file.
    folder.Write("campaign.mvk.backups/campaign-20991231T235959Z.mvk", "no data file");
    desktop.dialogs.answers = {true};
    BlankAllDataCommand(*store, desktop, &session.history);
    Import("Gil", 5, 3);  // now: 1 character, 3 kills

    const std::vector<BackupSummary> rows = SummarizeBackups(file, *store);
    // An unreadable backup still gets a row, so the list matches the files in the folder.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(BackupChangeText(rows[0]),
              "cannot be read: the file does not begin with a "
              "\"Ver:\" header");
    EXPECT_EQ(rows[1].pages, 3);
    EXPECT_EQ(rows[1].kills, 15);
    // The change is the backup less the tallies now: 2 characters less 1 is +1, and 15 kills less
    // 3 is +12.
    EXPECT_EQ(BackupChangeText(rows[1]), "+1 character, +12 kills");
    EXPECT_EQ(rows[2].pages, 2);
    EXPECT_EQ(rows[2].kills, 10);
    EXPECT_EQ(rows[2].characters, 2);
}

TEST(BackupChangeText, SaysWhatRestoringWouldChange) {
    struct Case {
        int characters;
        std::int64_t kills;
        std::string_view text;
    };
    // A part that is zero is left out, and two zeros give "same". One takes the singular, as in 1
    // kill. Minus is the sign U+2212 and not a hyphen; the escape takes exactly four digits, so
    // the 12 after it in the third case is the number itself.
    for (const Case& c :
         {Case{0, 0, "same"}, Case{1, 245, "+1 character, +245 kills"},
          Case{0, -12, "\u221212 kills"}, Case{-2, -1, "\u22122 characters, \u22121 kill"},
          Case{3, 0, "+3 characters"}}) {
        BackupSummary summary;
        summary.characterChange = c.characters;
        summary.killChange = c.kills;
        EXPECT_EQ(BackupChangeText(summary), c.text);
    }
}

}  // namespace
}  // namespace brennock

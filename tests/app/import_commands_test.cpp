// SPDX-License-Identifier: MIT
#include "import_commands.h"

#include <gtest/gtest.h>

#include <memory>

#include "kill_line_parser.h"
#include "monster_types.h"
#include "scripted_desktop.h"
#include "temp_folder.h"
#include "turn_fingerprint.h"

namespace brennock {
namespace {

// Runs the import commands against an empty tally store, a scripted desktop and turn pages written
// to a temporary folder. A test queues the answers to the open dialogs in desktop.files, or hands
// paths straight to ImportPathsCommand. It then compares three results of the run: the report with
// one outcome for each page, the tallies and game number in the store, and the events, texts and
// messages the desktop recorded. Pages of one command share the store, so an earlier page settles
// the game, the party and the known fingerprints that later pages are judged by.
std::string TurnPage(int turn, std::string_view game, std::string_view kills) {
    return "Party# 1234 of game # " + std::string(game) + "\r\nTurn# :" + std::to_string(turn) +
           "\r\n" + std::string(kills) + "\r\n";
}

// The test framework builds a new fixture for each test, so slots, game number and recorded events
// start afresh and slot 1 goes to the first character a test books.
class ImportCommandsTest : public ::testing::Test {
  protected:
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    testing::ScriptedDesktop desktop;
    testing::TempFolder folder;
};

TEST_F(ImportCommandsTest, CancellingImportsNothingAndTouchesNothing) {
    // One empty answer for each of the two commands below, as each opens one dialog.
    desktop.files = {std::nullopt, std::nullopt};
    EXPECT_FALSE(ImportTurnCommand(*store, desktop));
    EXPECT_FALSE(BatchImportCommand(*store, desktop));
    // Nothing follows the dialogs: no status text, busy pointer or refresh, so a cancelled command
    // returns before it starts any work.
    EXPECT_EQ(desktop.events,
              (std::vector<std::string>{"open dialog: Import HTML Turn...",
                                        "open dialog: Select folder with HTML turns..."}));
    EXPECT_EQ(store->DataDirty(), 0);
}

TEST_F(ImportCommandsTest, ImportsOnePageWithStatusPointerAndListsInOrder) {
    const auto page = folder.Write("t1.htm", TurnPage(1, "56", "Brand: killing 2 Orcs"));
    desktop.files = {page};
    const auto report = ImportTurnCommand(*store, desktop);
    ASSERT_TRUE(report);
    EXPECT_EQ(desktop.requests[0].filterDescription, "HTML File (*.html)");
    EXPECT_EQ(desktop.requests[0].filterPattern, "*.htm*");
    // The order matters to the user: the lists are rebuilt while the pointer still shows busy, and
    // the status text is cleared last, after the pointer is back to normal.
    EXPECT_EQ(desktop.events, (std::vector<std::string>{"open dialog: Import HTML Turn...",
                                                        "status: Please wait, importing turn...",
                                                        "busy", "refresh", "normal", "status: "}));
    EXPECT_EQ(desktop.gameText, "56");
    EXPECT_EQ(desktop.partyText, "1234");
    EXPECT_EQ(report->pages.size(), 1u);
    EXPECT_EQ(report->pages[0].outcome.killItems, 1);

    // A second import books nothing but still rebuilds the lists.
    desktop.files = {page};
    ImportTurnCommand(*store, desktop);
    EXPECT_EQ(desktop.refreshes, 2);
    // Still 2 and not 4, and the change mark below stays at 1, because the page is recognised as
    // already imported.
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 2);
    EXPECT_EQ(store->DataDirty(), 1);
}

TEST_F(ImportCommandsTest, TheTurnRangeBoxesApplyToEveryPage) {
    // Turn 1 lies below the start of 2, so the page is kept out although its game and party would
    // be accepted. The end box is left as the desktop has it.
    desktop.turnStart = "2";
    desktop.files = {folder.Write("t1.htm", TurnPage(1, "56", "Brand: killing 2 Orcs"))};
    const auto report = ImportTurnCommand(*store, desktop);
    EXPECT_EQ(report->pages[0].outcome.status, PageStatus::OutsideTurnRange);
}

TEST_F(ImportCommandsTest, ABatchCountsCopiesOnceSkipsOtherGamesAndGoesOnPastBadPages) {
    folder.Write("turn1.htm", TurnPage(1, "56", "Brand: killing 1 Orc"));
    // The dialog picks one file, but the batch takes the turn pages of the whole folder around it.
    const auto chosen = folder.Write("turn2.html", TurnPage(2, "56", "Brand: killing 2 Orcs"));
    // Same bytes as turn2.html under another name, so it must not count twice. The upper-case
    // extension still has to be picked up.
    folder.Write("turn2-copy.HTM", TurnPage(2, "56", "Brand: killing 2 Orcs"));
    // The first page is refused, its party number being beyond 16 bits, and its game is not
    // taken: the game is that of the next page.
    folder.Write("turn0.htm", "Party# 1e99 of game # 57\r\nBrand: killing 50 Orcs\r\n");
    folder.Write("turn10.htm", TurnPage(10, "57", "Brand: killing 100 Orcs"));
    folder.Write("turn11.htm", TurnPage(11, "56", "Brand: killing 4 Orcs"));
    // Not a turn page by its extension. If it were read, the batch would hold 7 pages instead of
    // 6.
    folder.Write("notes.txt", "Brand: killing 1000 Orcs");
    desktop.files = {chosen};
    const auto report = BatchImportCommand(*store, desktop);
    ASSERT_TRUE(report);
    // Turns 1, 2 and 11 are booked. The second copy of turn 2, the 50 of the refused page and the
    // 100 of game 57 are absent.
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 1 + 2 + 4);
    EXPECT_EQ(desktop.refreshes, 1);
    EXPECT_EQ(store->GameNumber(), 56);
    EXPECT_EQ(desktop.dialogs.texts(),
              std::vector<std::string>{"This turn page was refused:\n" +
                                       (folder.path() / "turn0.htm").string() +
                                       ": its party line holds a number out of range"});
    // The counts add up to the 6 pages, and kinds of outcome that did not occur are left out of
    // the text.
    EXPECT_EQ(ImportSummary(*report),
              "6 pages: 3 counted, 1 imported before, 1 other game, 1 with a number out of range "
              "on the party line");
    EXPECT_EQ(report->pages[0].page.filename(), "turn0.htm");
    // Pages go by the number in their name: turn0, turn1, turn2, turn2-copy, turn10, turn11. In
    // plain text order turn11 would come before turn2 and could not be last.
    EXPECT_EQ(report->pages[5].page.filename(), "turn11.htm");
    // Progress starts at 0 of 6 and ends with a pair of zeros, which leaves no half-finished count
    // behind.
    EXPECT_EQ(desktop.progress.back(), (std::pair<std::size_t, std::size_t>{0, 0}));
    EXPECT_EQ(desktop.progress.front(), (std::pair<std::size_t, std::size_t>{0, 6}));
    EXPECT_EQ(desktop.status, "");
    EXPECT_FALSE(desktop.busy);
}

TEST_F(ImportCommandsTest, TheReportTellsEveryKindOfOutcome) {
    // One fingerprint slot is left, for the first page counted.
    for (int i = 1; i < kTurnSlots; ++i) {
        // Slots count from 1, so stopping short of kTurnSlots leaves exactly one free. The values
        // differ from each other, so each slot holds its own fingerprint.
        store->SetTurn(TurnSlot(i), 1'000'000 + i, "");
    }
    // Puts p5, turn 99, outside the range while turns 1 to 6 stay inside.
    desktop.turnEnd = "50";
    // Takes the last free slot and fixes game 56 and party 1234 for the pages after it. From here
    // on the store is full, so the outcomes of p2 to p5 also show that those checks come before
    // the search for a free slot.
    folder.Write("p1.htm", TurnPage(1, "56", "Brand: killing 1 Orc"));
    folder.Write("p2.htm", TurnPage(1, "56", "Brand: killing 1 Orc"));  // the same page again
    folder.Write("p3.htm", TurnPage(3, "57", "Brand: killing 1 Orc"));
    folder.Write("p4.htm", "Party# 9999 of game # 56\r\nTurn# :4\r\n");
    folder.Write("p5.htm", TurnPage(99, "56", "Brand: killing 1 Orc"));
    // Nothing is wrong with this page itself. It fails only because p1 used the last slot.
    folder.Write("p6.htm", TurnPage(6, "56", "Brand: killing 1 Orc"));
    // The link's target does not exist, so the path is there in the folder but opening it fails.
    std::filesystem::create_symlink(folder.path() / "nowhere", folder.path() / "p7.htm");
    const std::vector<std::filesystem::path> pages = {
        folder.path() / "p1.htm", folder.path() / "p2.htm", folder.path() / "p3.htm",
        folder.path() / "p4.htm", folder.path() / "p5.htm", folder.path() / "p6.htm",
        folder.path() / "p7.htm"};
    // There is no dialog to cancel here, so the report comes back directly and not as an optional.
    const auto report = ImportPathsCommand(*store, desktop, pages);
    std::vector<std::string> outcomes;
    for (const auto& page : report.pages) {
        outcomes.push_back(OutcomeText(page.outcome));
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>{"counted", "imported before", "other game",
                                                  "other party", "outside the turn range",
                                                  "fingerprint store full", "could not be read"}));
    EXPECT_EQ(report.pages[0].outcome.turn, 1);
    EXPECT_EQ(report.pages[0].outcome.killItems, 1);
    // Only checks that a reason is given, without fixing its wording.
    EXPECT_FALSE(report.pages[6].outcome.error.empty());
    EXPECT_EQ(ImportSummary(report),
              "7 pages: 1 counted, 1 imported before, 1 other game, 1 other party, "
              "1 outside the turn range, 1 fingerprint store full, 1 could not be read");
}

TEST_F(ImportCommandsTest, PagesThatCannotBeReadOrTakenAreToldInOneMessage) {
    const auto missing = folder.path() / "missing.htm";
    const auto outOfRange = folder.Write("big.htm", "Party# 9e99 of game # 56\r\n");
    const auto outOfRangeToo = folder.Write("bigger.htm", "Party# 8e99 of game # 56\r\n");
    const std::vector<std::filesystem::path> pages = {missing, outOfRange, outOfRangeToo};
    const auto report = ImportPathsCommand(*store, desktop, pages);
    EXPECT_EQ(OutcomeText(report.pages[1].outcome), "its party line holds a number out of range");
    // The outcome text already says why the page was refused, so the extra reason stays empty and
    // the cause is not told twice.
    EXPECT_EQ(OutcomeReason(report.pages[1].outcome), "");
    ASSERT_EQ(desktop.dialogs.shown.size(), 1u);
    // Unreadable pages come first and refused ones second, each group under its own heading. The
    // heading is singular for the one missing page and plural for the two refused.
    EXPECT_EQ(desktop.dialogs.shown[0].text,
              "This turn page could not be read:\n" + missing.string() + ": " +
                  report.pages[0].outcome.error + "\nThese turn pages were refused:\n" +
                  outOfRange.string() + ": its party line holds a number out of range\n" +
                  outOfRangeToo.string() + ": its party line holds a number out of range");
    // Both refused pages name game 56 in readable form, yet a refused page must not settle the
    // game for the store.
    EXPECT_EQ(store->GameNumber(), 0);

    // A desktop that shows them otherwise gets each page with why, in the order imported.
    EXPECT_EQ(
        desktop.importErrors,
        (std::vector<ImportError>{{missing, report.pages[0].outcome.error},
                                  {outOfRange, "its party line holds a number out of range"},
                                  {outOfRangeToo, "its party line holds a number out of range"}}));
    EXPECT_EQ(ImportErrors(report), desktop.importErrors);
}

TEST_F(ImportCommandsTest, TheErrorsOfAnImportAreTheFoldersUnlistedThenThePagesInOrder) {
    ImportReport report;
    PageOutcome unreadable;
    unreadable.status = PageStatus::Unreadable;
    unreadable.error = "Is a directory";
    PageOutcome refused;
    refused.status = PageStatus::PartyLineOutOfRange;
    // A page with a default outcome stands between the two failures, to show that it is passed
    // over without upsetting their order.
    for (const auto& [name, outcome] : std::vector<std::pair<std::string, PageOutcome>>{
             {"a.htm", refused}, {"b.htm", {}}, {"c.htm", unreadable}}) {
        report.pages.push_back({name, outcome, 0, {}});
    }
    // Filled in after the pages but expected first in the list, so the order comes from
    // ImportErrors and not from the order of filling.
    report.folderErrors = {{"turns", "Permission denied"}};
    EXPECT_EQ(ImportErrors(report),
              (std::vector<ImportError>{{"turns", "Permission denied"},
                                        {"a.htm", "its party line holds a number out of range"},
                                        {"c.htm", "Is a directory"}}));
    EXPECT_TRUE(ImportErrors(ImportReport{{{"b.htm", {}, 0, {}}}, {}}).empty());
}

TEST_F(ImportCommandsTest, AReportNamesTheKillItemsThatDoNotFitInTheTallies) {
    // A tally is a 32-bit signed number, at most 2,147,483,647. The first 2,000,000,000 fits. Page
    // b's Orcs would make 4,000,000,000 and are refused, while its Rat still counts. On page c the
    // Orcs fail again and 3e9 is too large by itself.
    const std::vector<std::filesystem::path> pages = {
        folder.Write("a.htm", TurnPage(1, "56", "Brand: killing 2000000000 Orcs")),
        folder.Write("b.htm", TurnPage(2, "56", "Brand: killing 2000000000 Orcs and 1 Rat")),
        folder.Write("c.htm", TurnPage(3, "56", "Brand: killing 2000000000 Orcs, 3e9 Imps"))};
    const auto report = ImportPathsCommand(*store, desktop, pages);
    EXPECT_EQ(report.pages[0].outcome.killItems, 1);
    EXPECT_EQ(OutcomeReason(report.pages[0].outcome), "");
    // A page stays counted even when every one of its kill items is refused.
    EXPECT_EQ(report.pages[2].outcome.status, PageStatus::Counted);
    EXPECT_EQ(report.pages[2].outcome.killItems, 0);
    EXPECT_EQ(OutcomeReason(report.pages[1].outcome),
              "1 kill item refused: it does not fit in the tallies");
    EXPECT_EQ(OutcomeReason(report.pages[2].outcome),
              "2 kill items refused: they do not fit in the tallies");
    // The refused items are added up over the pages: 1 from b and 2 from c.
    EXPECT_EQ(ImportSummary(report),
              "3 pages: 3 counted; 3 kill items refused: they do not fit in the tallies");
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 2000000001);
}

// Leaves `free` fingerprint slots of the store free.
void FillFingerprints(TallyStore& store, int free) {
    // Slots run from 1 to kTurnSlots inclusive, so with free at 1 the loop ends at kTurnSlots - 1
    // and the last slot stays open.
    for (int i = 1; i <= kTurnSlots - free; ++i) {
        store.SetTurn(TurnSlot(i), 1'000'000 + i, "");
    }
}

TEST_F(ImportCommandsTest, ABatchTellsEachLimitOnceWithHowMuchItAffected) {
    FillFingerprints(*store, 1);
    std::vector<std::filesystem::path> pages;
    for (int turn = 1; turn <= 20; ++turn) {
        // Each page has its own turn number and so its own bytes. None can pass for a copy of
        // another, and pages 2 to 20 all run into the full store.
        pages.push_back(folder.Write("t" + std::to_string(turn) + ".htm",
                                     TurnPage(turn, "56", "Brand: killing 1 Orc")));
    }
    const auto report = ImportPathsCommand(*store, desktop, pages);
    EXPECT_EQ(desktop.dialogs.texts(),
              std::vector<std::string>{std::string(kTurnLimitMessage) +
                                       "\n\nIn this import it affected 19 pages."});
    EXPECT_EQ(desktop.dialogs.shown[0].title, kProgramTitle);
    EXPECT_EQ(ImportSummary(report), "20 pages: 1 counted, 19 fingerprint store full");
    EXPECT_EQ(report.pages[1].outcome.status, PageStatus::FingerprintStoreFull);
    EXPECT_EQ(report.pages[19].outcome.status, PageStatus::FingerprintStoreFull);

    // The next command tells it again, with its own count; a limit met once is told as ever.
    desktop.dialogs.shown.clear();
    // The fifth page was turned away before, so it was never recorded as imported and meets the
    // same limit again.
    desktop.files = {pages[4]};
    ImportTurnCommand(*store, desktop);
    EXPECT_EQ(desktop.dialogs.texts(), std::vector<std::string>{std::string(kTurnLimitMessage)});
}

TEST_F(ImportCommandsTest, EveryLimitIsToldOnceInTheOrderItWasFirstMet) {
    for (int m = 1; m <= kMonsterSlots; ++m) {
        // Every monster slot is taken, so a kill of a new type finds no room while M1 and M2 can
        // still be booked.
        store->SetMonsterName(MonsterSlot(m), "M" + std::to_string(m));
    }
    const std::vector<std::filesystem::path> pages = {
        folder.Write("a.htm", TurnPage(1, "56", "Brand: killing 1 Orc, 2 Imps and 3e9 M1")),
        folder.Write("b.htm", TurnPage(2, "56", "Brand: killing 1 Elf")),
        folder.Write("c.htm", TurnPage(3, "56", "Brand: killing 4 M2"))};
    ImportPathsCommand(*store, desktop, pages);
    EXPECT_EQ(desktop.dialogs.texts(),
              (std::vector<std::string>{std::string(kMonsterLimitMessage) +
                                            "\n\nIn this import it affected 3 kill items on 2 "
                                            "pages.",
                                        KillCountTooLargeMessage(3e9, "M1")}));
    // The limits stop single kill items and not the import: M2 already has its slot, so the last
    // page books normally.
    EXPECT_EQ(store->KillCount(CharacterSlot(1), MonsterSlot(2)), 4);
}

TEST_F(ImportCommandsTest, DroppedPathsImportFilesAndFolders) {
    const auto sub = folder.path() / "sub";
    testing::TempFolder::Read(folder.Write("sub/a.htm", TurnPage(1, "56", "Brand: killing 1 Orc")));
    const auto single = folder.Write("b.htm", TurnPage(2, "56", "Cara: killing 3 Rats"));
    const std::vector<std::filesystem::path> paths = {sub, single};
    const auto report = ImportPathsCommand(*store, desktop, paths);
    EXPECT_EQ(ImportSummary(report), "2 pages: 2 counted");
    // The folder is listed first, so Brand from sub/a.htm takes slot 1 and Cara slot 2.
    EXPECT_EQ(store->CharacterName(CharacterSlot(2)), "Cara");
    // The first event is the status text of a batch, with no open dialog before it.
    EXPECT_EQ(desktop.events[0], "status: Please wait, batch importing turns...");
}

}  // namespace
}  // namespace brennock

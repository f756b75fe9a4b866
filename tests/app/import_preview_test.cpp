// SPDX-License-Identifier: MIT
#include "import_preview.h"

#include <gtest/gtest.h>

#include <memory>

#include "data_file.h"
#include "ledger_rows.h"
#include "scripted_desktop.h"
#include "store_comparison.h"
#include "temp_folder.h"

namespace brennock {
namespace {

// Checks the import preview by comparing it with real imports of the same pages. SetUp imports
// turn 1 and writes a batch that mixes a new page, a copy, another party's page, near-miss names
// and gaps in the turns. A preview is built on that store and history, pages are switched in or
// out with SetIncluded, and the rows are worked out again after each switch. Only Apply books
// anything, and what it books must match ImportPathsCommand. The name comparison and the warnings
// about kill lines are tested beside it.
std::string Page(int party, int turn, std::string_view kills) {
    return "Party# " + std::to_string(party) + " of game # 56\r\nTurn# :" + std::to_string(turn) +
           "\r\n" + std::string(kills) + "\r\n";
}

class ImportPreviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The starting point for each test: party 1234, turn 1 and the name Aldric are known to
        // both the store and the history.
        desktop.files = {folder.Write("old/t1.htm", Page(1234, 1, "Aldric: killing 3 Orcs"))};
        ImportTurnCommand(*store, desktop, &history);
        // Written to two files from one string, so the copy matches byte for byte.
        const std::string t2 = Page(1234, 2, "Borin: killing 2 Rats");
        // Tests refer to these by position, so rows[2] is the other party's page. Turn 4 comes
        // twice with different spellings, and the jump from 4 to 7 leaves a gap of two turns.
        pages = {folder.Write("new/t2.htm", t2),
                 folder.Write("new/t2-copy.htm", t2),
                 folder.Write("new/t3.htm", Page(9999, 3, "Cara: killing 1 Rat")),
                 folder.Write("new/t4.htm", Page(1234, 4, "aldric: killing 1 Wolf")),
                 folder.Write("new/t4-saved-again.htm", Page(1234, 4, "Aldrik: killing 1 Wolf")),
                 folder.Write("new/t7.htm", Page(1234, 7, "Borin: killing 1 Orc"))};
    }

    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    Ledger history;
    testing::ScriptedDesktop desktop;
    testing::TempFolder folder;
    std::vector<std::filesystem::path> pages;
};

// Unapplied, the preview leaves the tables and the history as they were.
TEST_F(ImportPreviewTest, TellsWhatEachPageWillDoAndChangesNothing) {
    const auto before = testing::CopyOfStore(*store);
    const std::string historyBefore = testing::LedgerRows(history);
    std::vector<PreviewRow> rows;
    {
        // The preview lives in a block of its own, so the comparisons below run after its
        // destruction and would also notice anything it changed on the way out.
        ImportPreview preview(*store, &history, pages, "", "");
        EXPECT_EQ(preview.IncludedCount(), 6U);
        // Leaving a page out and taking it back must lead to the same rows as never touching it.
        preview.SetIncluded(2, false);
        preview.SetIncluded(2, true);
        rows = preview.rows();
    }
    EXPECT_TRUE(testing::SameStore(*store, *before));
    EXPECT_EQ(store->DataDirty(), before->DataDirty());
    EXPECT_EQ(testing::LedgerRows(history), historyBefore);

    ASSERT_EQ(rows.size(), 6U);
    EXPECT_EQ(PreviewOutcomeText(rows[0]), "counted");
    EXPECT_EQ(rows[0].outcome.killItems, 1);
    EXPECT_EQ(rows[0].newCharacters, std::vector<std::string>{"Borin"});
    EXPECT_EQ(rows[0].newMonsters, std::vector<std::string>{"Rats"});
    EXPECT_EQ(PreviewOutcomeText(rows[1]), "imported before: a copy of t2.htm in this batch");
    EXPECT_EQ(PreviewOutcomeText(rows[2]), "other party");
    // Turn 3 is another party's.
    EXPECT_EQ(rows[3].flags, (std::vector<std::string>{"name close to Aldric", "turn 3 missing"}));
    // Aldrik differs from the known Aldric by one letter. The page is not a copy of t4.htm because
    // that one letter changes its bytes.
    EXPECT_EQ(rows[4].flags, (std::vector<std::string>{"name close to Aldric",
                                                       "turn 4 also on t4.htm, with other bytes"}));
    EXPECT_EQ(rows[5].flags, std::vector<std::string>{"turns 5 to 6 missing"});
}

// With nothing left out, the import is the one made without a preview, to the byte.
TEST_F(ImportPreviewTest, ApplyingBooksExactlyWhatAnImportWould) {
    auto plain = std::make_unique<TallyStore>();
    Ledger plainHistory;
    desktop.files = {folder.path() / "old/t1.htm"};
    // Repeats the import of SetUp on a second store, so both start from the same state before the
    // batch.
    ImportTurnCommand(*plain, desktop, &plainHistory);
    const ImportReport expected = ImportPathsCommand(*plain, desktop, pages, &plainHistory);

    ImportPreview preview(*store, &history, pages, "", "");
    const ImportReport report = preview.Apply(desktop);
    // Comparing the saved bytes covers the whole data file, including tables no other check here
    // looks at.
    EXPECT_EQ(DataFileBytes(*store), DataFileBytes(*plain));
    EXPECT_EQ(ImportSummary(report), ImportSummary(expected));
    EXPECT_EQ(history.KillsByTurn(), plainHistory.KillsByTurn());
    EXPECT_EQ(history.ItemCount(), plainHistory.ItemCount());
}

TEST_F(ImportPreviewTest, APageLeftOutBooksNothingAndTheOthersAreWorkedOutAgain) {
    ImportPreview preview(*store, &history, pages, "", "");
    preview.SetIncluded(0, false);
    EXPECT_EQ(PreviewOutcomeText(preview.rows()[0]), "left out");
    EXPECT_EQ(PreviewOutcomeText(preview.rows()[1]), "counted");  // the copy stands in for it
    EXPECT_EQ(preview.IncludedCount(), 5U);
    // The report covers only the pages still included, so the copy moves up to position 0.
    const ImportReport report = preview.Apply(desktop);
    ASSERT_EQ(report.pages.size(), 5U);
    EXPECT_EQ(report.pages[0].page.filename(), "t2-copy.htm");
    // 2 Rats from the copy and 1 Orc from turn 7.
    EXPECT_EQ(store->CharacterTotal(store->FindOrAddCharacter("Borin", desktop)), 3);
}

TEST(NamesCloseTest, CaseBlanksMarkupAndOneLetter) {
    struct Case {
        const char* newName;
        const char* known;
        bool close;
    };
    // Close means equal after case, blanks and markup are set aside, or one letter replaced,
    // dropped or added. Identical names are not close, since nothing needs asking. Bo and Bob are
    // one letter apart but too short to tell, and Alric needs two changes to become Aldrik.
    for (const Case& c : {Case{"aldric", "Aldric", true}, Case{" Aldric", "Aldric", true},
                          Case{"<b>Aldric</b>", "Aldric", true}, Case{"Aldrik", "Aldric", true},
                          Case{"Aldri", "Aldric", true}, Case{"Aldricc", "Aldric", true},
                          Case{"Aldric", "Aldric", false}, Case{"Borin", "Aldric", false},
                          Case{"Bo", "Bob", false}, Case{"Alric", "Aldrik", false}}) {
        EXPECT_EQ(NamesClose(c.newName, c.known), c.close) << c.newName << " / " << c.known;
    }
}

// The lines that hold "killing" and booked nothing are told, and a page that looks like a turn
// but has no kill line, after pages that had some, is warned of.
TEST_F(ImportPreviewTest, LinesThatBookedNothingAndPagesWithoutKillLinesAreTold) {
    // 129 characters long, so the report has to cut it to 80.
    const std::string longLine = "The guards were killing time " + std::string(100, '.');
    const std::vector<std::filesystem::path> batch = {
        folder.Write("b/t2.htm", Page(1234, 2,
                                      "Borin: killing 2 Rats\r\n" + longLine +
                                          "\r\nDane: killing 1 Orc\r\n  : killing 3 Orcs")),
        folder.Write("b/t3.htm", Page(1234, 3, "Nothing happened."))};
    const ImportReport report = ImportPathsCommand(*store, desktop, batch, &history);
    ASSERT_EQ(report.pages.size(), 2U);
    const auto& unused = report.pages[0].outcome.unusedLines;
    ASSERT_EQ(unused.size(), 2U);
    EXPECT_EQ(unused[0].line, 4U);
    EXPECT_EQ(unused[0].text, longLine.substr(0, 80));
    EXPECT_EQ(unused[1].line, 6U);  // no killer
    // The blanks before the colon are trimmed off.
    EXPECT_EQ(unused[1].text, ": killing 3 Orcs");
    EXPECT_EQ(report.pages[1].outcome.warning, "no kill lines found: has the page format changed?");
    EXPECT_EQ(OutcomeReason(report.pages[1].outcome),
              "no kill lines found: has the page format changed?");

    // Clears messages from the first import, so the count below is that of the quiet batch alone.
    desktop.dialogs.shown.clear();
    const std::vector<std::filesystem::path> quiet = {
        folder.Write("c/t5.htm", Page(1234, 5, "Rest.")),
        folder.Write("c/t6.htm", Page(1234, 6, "Rest."))};
    ImportPathsCommand(*store, desktop, quiet, &history);
    // When no page of the batch has a kill line, one message speaks for all of them.
    ASSERT_EQ(desktop.dialogs.texts().size(), 1U);
    EXPECT_EQ(desktop.dialogs.texts()[0],
              "No kill lines were found on any of the 2 pages: has the page format changed?");
}

}  // namespace
}  // namespace brennock

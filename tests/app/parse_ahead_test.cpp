// SPDX-License-Identifier: MIT
#include "parse_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data_file.h"
#include "import_commands.h"
#include "kill_report.h"
#include "limit_notices.h"
#include "made_up_pages.h"
#include "recording_dialogs.h"
#include "scripted_desktop.h"
#include "temp_folder.h"
#include "turn_folder.h"
#include "turn_reader.h"

namespace brennock {
namespace {

// Both ways of importing must get the same range, so the batch test copies these texts into its
// desktop.
constexpr TurnRangeTexts kRange{"3", "50"};
// Fingerprint slots left free: the store fills up during the batch.
constexpr int kFreeFingerprints = 30;

using testing::MadeUpPages;

// Takes up all but the last kFreeFingerprints slots, each with a file size of its own. Every run
// gets a new store in this same state, which is what makes the data files comparable byte for
// byte.
std::unique_ptr<TallyStore> NearlyFullStore() {
    auto store = std::make_unique<TallyStore>();
    for (int i = 1; i <= kTurnSlots - kFreeFingerprints; ++i) {
        store->SetTurn(TurnSlot(i), 1'000'000 + i, "");
    }
    return store;
}

// Writes to the same path on each call, so a caller keeps the returned bytes for later comparison,
// not the file.
std::string DataFileBytes(const TallyStore& store, const testing::TempFolder& folder) {
    const auto path = folder.path() / "tallies.mvk";
    // An EXPECT, since GoogleTest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(WriteDataFile(store, path).ok());
    return testing::TempFolder::Read(path);
}

// What one page did, as the comparisons see it.
struct PageRecord {
    PageOutcome outcome;
    std::vector<BookedItem> items;
    std::vector<std::string> messages;  // shown while the page was booked

    friend bool operator==(const PageRecord& a, const PageRecord& b) {
        // Ties references to the compared fields, and the tuples are used up within the expression
        // below. A field not named here, such as the warning, does not count; a new one has to be
        // added to be compared.
        const auto fields = [](const PageOutcome& o) {
            return std::tie(o.status, o.error, o.turn, o.killItems, o.refusedItems, o.gameAdopted,
                            o.partyAdopted);
        };
        return fields(a.outcome) == fields(b.outcome) && a.items == b.items &&
               a.messages == b.messages;
    }
};

void PrintTo(const PageRecord& r, std::ostream* os) {
    *os << "status " << static_cast<int>(r.outcome.status) << ", " << r.items.size() << " items, "
        << r.messages.size() << " messages";
}

class ParseAheadTest : public ::testing::Test {
  protected:
    testing::TempFolder pages;
    // Apart from the pages, because the batch test drops the whole pages folder and the data file
    // must not lie in it.
    testing::TempFolder output;
};

TEST_F(ParseAheadTest, BooksAsTheTurnReaderDoesPageByPageWhateverTheThreads) {
    const std::vector<std::filesystem::path> listed = MadeUpPages(7).Write(pages, 80);

    auto expectedStore = NearlyFullStore();
    testing::RecordingDialogs expectedDialogs;
    std::vector<PageRecord> expected;
    for (const auto& page : listed) {
        // The yardstick: each page is read, parsed and booked before the next one is touched, so
        // nothing is read ahead.
        BookedPage booked =
            BookParsedPage(*expectedStore, expectedDialogs, ReadAndParsePage(page), kRange);
        expected.push_back(
            {std::move(booked.outcome), std::move(booked.items), expectedDialogs.texts()});
        // Cleared after the texts were copied, so each record holds only its own page's messages.
        expectedDialogs.shown.clear();
    }
    const std::string expectedFile = DataFileBytes(*expectedStore, output);
    // Makes sure the pages do run into the full store. Without such a page the comparisons below
    // would pass without having tried that case.
    ASSERT_NE(std::count_if(expected.begin(), expected.end(),
                            [](const PageRecord& r) {
                                return r.outcome.status == PageStatus::FingerprintStoreFull;
                            }),
              0);

    // 0 asks for no reading threads at all and must give the same result as any other number.
    for (const unsigned threads : {0U, 1U, 3U, 8U}) {
        auto store = NearlyFullStore();
        testing::RecordingDialogs dialogs;
        ParseAhead parsed(listed, threads);
        // One booker serves the whole batch, while the yardstick calls BookParsedPage anew for
        // each page. Whatever the booker carries from page to page must not show in the records.
        PageBooker booker(*store, dialogs);
        std::vector<PageRecord> records;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            // Pages are booked one at a time in list order, however the threads finish. The order
            // matters because the last free fingerprint slots go to whichever pages come first.
            BookedPage booked = booker.Book(parsed.Next(), kRange);
            records.push_back(
                {std::move(booked.outcome), std::move(booked.items), dialogs.texts()});
            dialogs.shown.clear();
        }
        EXPECT_EQ(records, expected) << threads << " threads";
        EXPECT_EQ(DataFileBytes(*store, output), expectedFile) << threads << " threads";
    }

    // And the turn reader itself, page by page.
    auto store = NearlyFullStore();
    testing::RecordingDialogs dialogs;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // ImportTurn hands back an outcome without the booked items, so only status, item count
        // and messages are compared per page; the data file at the end covers the totals.
        const PageOutcome outcome = ImportTurn(*store, dialogs, listed[i], kRange);
        EXPECT_EQ(outcome.status, expected[i].outcome.status) << i;
        EXPECT_EQ(outcome.killItems, expected[i].outcome.killItems) << i;
        EXPECT_EQ(dialogs.texts(), expected[i].messages) << i;
        dialogs.shown.clear();
    }
    EXPECT_EQ(DataFileBytes(*store, output), expectedFile);
}

TEST_F(ParseAheadTest, ABatchImportGivesTheFileReportAndMessagesOfOnePageAfterAnother) {
    MadeUpPages(11).Write(pages, 120);
    std::vector<std::filesystem::path> listed;
    // Outcomes are compared place by place, so the yardstick must take the pages in the order in
    // which the command books the dropped folder.
    ASSERT_TRUE(ListTurnPages(pages.path(), listed).ok());

    // One page after another, the messages gathered as the command gathers them.
    auto expectedStore = NearlyFullStore();
    testing::RecordingDialogs expectedDialogs;
    // Stands between the import and the dialogs and holds limit messages back, so expectedDialogs
    // is complete only after ShowGathered.
    LimitNotices limits(expectedDialogs);
    std::vector<std::string> expectedOutcomes;
    ImportReport expectedReport;
    for (const auto& page : listed) {
        // Called before each page's import, so that the notices know where one page ends and the
        // next begins.
        limits.StartPage();
        expectedReport.pages.push_back(
            {page, ImportTurn(*expectedStore, limits, page, kRange), 0, {}});
        expectedOutcomes.push_back(OutcomeText(expectedReport.pages.back().outcome) + " " +
                                   OutcomeReason(expectedReport.pages.back().outcome));
    }
    limits.ShowGathered();

    auto store = NearlyFullStore();
    testing::ScriptedDesktop desktop;
    desktop.turnStart = std::string(kRange.start);
    desktop.turnEnd = std::string(kRange.end);
    const std::vector<std::filesystem::path> drop = {pages.path()};
    const ImportReport report = ImportPathsCommand(*store, desktop, drop);

    std::vector<std::string> outcomes;
    for (const ImportedPage& page : report.pages) {
        // A copy, so that clearing the warning leaves the report as it was for ImportSummary
        // below.
        PageOutcome outcome = page.outcome;
        outcome.warning.clear();  // a batch's own, of a page without kill lines after others
        outcomes.push_back(OutcomeText(outcome) + " " + OutcomeReason(outcome));
    }
    EXPECT_EQ(outcomes, expectedOutcomes);
    EXPECT_EQ(ImportSummary(report), ImportSummary(expectedReport));
    EXPECT_EQ(desktop.dialogs.texts(), expectedDialogs.texts());
    EXPECT_EQ(KillReport(*store), KillReport(*expectedStore));
    EXPECT_EQ(DataFileBytes(*store, output), DataFileBytes(*expectedStore, output));
}

// Rewrites a page of the batch when the progress reaches a given page.
class RewritingDesktop : public testing::ScriptedDesktop {
  public:
    std::size_t when = 0;
    std::filesystem::path page;
    std::string bytes;
    void ShowProgress(std::size_t done, std::size_t total) override {
        ScriptedDesktop::ShowProgress(done, total);
        // A call with a total of 0 is passed over; with the default of 0 for when, it would
        // otherwise match and write to whatever page names.
        if (done == when && total != 0) {
            // The stream is a temporary and closes at the end of the statement, so the new bytes
            // are in the file before the import goes on.
            std::ofstream(page, std::ios::binary | std::ios::trunc) << bytes;
        }
    }
};

TEST_F(ParseAheadTest, APageChangedAfterItWasReadAheadIsBookedAsItIsAtItsTurn) {
    for (int i = 1; i <= 8; ++i) {
        pages.Write("turn" + std::to_string(i) + ".htm",
                    "Turn# :" + std::to_string(i) + "\r\nBrand: killing 1 Orc\r\n");
    }
    auto store = std::make_unique<TallyStore>();
    RewritingDesktop desktop;
    // Early enough that turn6.htm is not yet booked, though its old content may already have been
    // read ahead.
    desktop.when = 2;
    desktop.page = pages.path() / "turn6.htm";
    desktop.bytes = "Turn# :6\r\nBrand: killing 50 Rats\r\n";
    const std::vector<std::filesystem::path> drop = {pages.path()};
    const ImportReport report = ImportPathsCommand(*store, desktop, drop);
    EXPECT_EQ(ImportSummary(report), "8 pages: 8 counted");
    EXPECT_EQ(store->MonsterName(MonsterSlot(2)), "Rats");
    // Seven untouched pages give 1 Orc each, and the rewritten one gives 50 Rats. Booked from its
    // old content it would make 8 Orcs and no Rats.
    EXPECT_EQ(store->KillCount(CharacterSlot(1), MonsterSlot(1)), 7);
    EXPECT_EQ(store->KillCount(CharacterSlot(1), MonsterSlot(2)), 50);
}

TEST(ParseAhead, HandsOverEveryListedPageOnceInOrder) {
    testing::TempFolder folder;
    std::vector<std::filesystem::path> listed;
    for (int i = 0; i < 50; ++i) {
        // The turn number is the page's index, so the turn read back tells which page was handed
        // over.
        listed.push_back(
            folder.Write("p" + std::to_string(i) + ".htm", "Turn# :" + std::to_string(i) + "\r\n"));
    }
    // The first page listed again, at index 50. It must be handed over a second time, and 50 % 50
    // gives its turn 0.
    listed.push_back(listed.front());
    listed.push_back(folder.path() / "missing.htm");
    for (const unsigned threads : {0U, 2U, 16U}) {
        ParseAhead parsed(listed, threads);
        EXPECT_EQ(parsed.threads(), threads);
        // Limits how many pages are held ahead of the booking. With 0 threads the window is 0 as
        // well.
        EXPECT_LE(parsed.window(), 2 * std::size_t{threads});
        // Stops one short of the end, since the last path has no file and is looked at on its own.
        for (std::size_t i = 0; i + 1 < listed.size(); ++i) {
            const ParsedPage& page = parsed.Next();
            ASSERT_EQ(page.turnLines.size(), 1u) << i;
            EXPECT_EQ(page.turnLines[0].turn, static_cast<double>(i % 50)) << i;
        }
        // A page that cannot be read keeps its place and brings the system's text for a missing
        // file, instead of being skipped or ending the batch.
        EXPECT_EQ(parsed.Next().error, "No such file or directory");
    }
    // A batch stopped part way leaves its threads no work.
    ParseAhead stopped(listed, 4);
    // Takes 1 of 52 pages and lets the destructor run with the rest outstanding. The test passes
    // only if that returns.
    stopped.Next();
}

}  // namespace
}  // namespace brennock

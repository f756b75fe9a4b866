// SPDX-License-Identifier: MIT
#include "page_removal.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "import_commands.h"
#include "kill_report.h"
#include "scripted_desktop.h"
#include "temp_folder.h"

namespace brennock {
namespace {

// Gives each page the same party and game line, so pages of one test differ only in turn and
// kills. Only the last kill line gets its line end here; a caller with several lines puts "\r\n"
// between them.
std::string TurnPage(int turn, std::string_view kills) {
    return "Party# 1234 of game # 56\r\nTurn# :" + std::to_string(turn) + "\r\n" +
           std::string(kills) + "\r\n";
}

// The report with its lines as sets: each character's line with the set of its monster lines,
// and the set of the party's lines. Slots, and so the order of the lines, are left out.
struct ReportSets {
    std::string heading;
    std::map<std::string, std::set<std::string>> characters;
    std::set<std::string> party;

    friend bool operator==(const ReportSets&, const ReportSets&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReportSets. The heading is not printed: two values that differ only there look alike in a
// failure message.
void PrintTo(const ReportSets& sets, std::ostream* out) {
    for (const auto& [character, lines] : sets.characters) {
        *out << "\n" << character;
        for (const auto& line : lines) {
            *out << "\n" << line;
        }
    }
    for (const auto& line : sets.party) {
        *out << "\n" << line;
    }
}

// Reads the report in one pass. What a line means depends on its place: the first four are the
// heading, then come characters with their indented lines, and after the group heading the party's
// part.
ReportSets SetsOf(const std::string& report) {
    ReportSets sets;
    std::istringstream lines(report);
    std::string line;
    std::string character;
    bool partyPart = false;
    for (int n = 0; std::getline(lines, line); ++n) {
        // getline drops only the "\n". With the "\r" left on, a blank line would not be empty and
        // would be taken for a character further down.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Tested before the other cases, so that no heading line is filed as a character. The
        // heading is kept as text, so its order and blank lines do count in the comparison.
        if (n < 4) {
            sets.heading += line + "\n";
        } else if (line.starts_with("Overall group kill stats:")) {
            partyPart = true;
        } else if (partyPart) {
            // Blank lines go in as well, and equal lines fall together, since this is a set.
            sets.party.insert(line);
        } else if (line.starts_with("  ")) {
            // Belongs to the character line read last, so this test has to come before the one
            // that takes a non-empty line for a name.
            sets.characters[character].insert(line);
        } else if (!line.empty()) {
            character = line;
            // The subscript alone makes the entry, so a character without monster lines still
            // takes part in the comparison.
            sets.characters[character];
        }
    }
    return sets;
}

class PageRemovalTest : public ::testing::Test {
  protected:
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // whatever was imported.
    void Import(const std::filesystem::path& page) {
        // Replaces the list, so a second call does not offer the earlier page again.
        desktop.files = {page};
        ASSERT_TRUE(ImportTurnCommand(*store, desktop, &history));
    }

    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    // Has to go through the same changes as the store, since the tests hold the two against each
    // other with CheckAgainst.
    Ledger history;
    testing::ScriptedDesktop desktop;
    testing::TempFolder folder;
};

// Brand's first page and Cara's: what only the removed page used is freed, what others use
// stays, and the page can be counted again.
TEST_F(PageRemovalTest, TakesOffThePageAndFreesWhatOnlyItUsed) {
    Import(folder.Write("t1.htm", TurnPage(1, "Brand: killing 3 Orcs and 1 Rat")));
    // Brand's page has put Orcs in slot 1 and Rat in slot 2. This page adds Cara as character 2,
    // Wolves as monster 3 and Troll as monster 4, and shares the Rat.
    const auto second = folder.Write("t2.htm", TurnPage(2,
                                                        "Cara: killing 2 Wolves and 1 Rat\r\n"
                                                        "Brand: killing 1 Troll"));
    Import(second);
    // An ASSERT, because the next step indexes the second page.
    ASSERT_EQ(history.CountedPages().size(), 2U);

    RemovePageKills(*store, history, history.CountedPages()[1]);
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "Brand");
    // 3 Orcs and 1 Rat of the first page; the Troll of the second would make it 5.
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 4);
    EXPECT_EQ(store->CharacterName(CharacterSlot(2)), "");  // Cara had only that page
    EXPECT_EQ(store->MonsterName(MonsterSlot(2)), "Rat");   // Brand's rat stays
    EXPECT_EQ(store->KillCount(CharacterSlot(1), MonsterSlot(2)), 1);
    EXPECT_EQ(store->MonsterName(MonsterSlot(3)), "");  // Wolves
    EXPECT_EQ(store->MonsterName(MonsterSlot(4)), "");  // Troll
    EXPECT_EQ(store->TurnFileSize(TurnSlot(2)), 0);
    EXPECT_EQ(store->DataDirty(), 1);
    EXPECT_TRUE(history.CheckAgainst(*store).ok());
    EXPECT_EQ(history.CountedPages().size(), 1U);
    EXPECT_EQ(history.PagesByTurn().size(), 1U);

    // The same file, unchanged. Cara comes back into the slot the removal freed, with 2 Wolves and
    // 1 Rat, so 3 in all.
    Import(second);
    EXPECT_EQ(store->CharacterName(CharacterSlot(2)), "Cara");
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(2)), 3);
    EXPECT_EQ(history.CountedPages().size(), 2U);
    EXPECT_TRUE(history.CheckAgainst(*store).ok());
}

// A character whose kills of the page were deleted before: nothing stands to take off, and the
// deletion keeps what it took.
TEST_F(PageRemovalTest, KillsTakenAwayBeforeAreNotTakenTwice) {
    Import(folder.Write("t1.htm", TurnPage(1, "Brand: killing 3 Orcs\r\nCara: killing 1 Orc")));
    Import(folder.Write("t2.htm", TurnPage(2, "Brand: killing 2 Orcs")));
    // Store and history are both told of the deletion. Brand's 3 and 2 Orcs are gone after it, and
    // Cara's single Orc is all that still stands.
    history.RecordCharacterDeletion(CharacterSlot(1));
    store->DeleteCharacter(CharacterSlot(1));

    // Of this page's 4 Orcs only Cara's 1 is left to take off. The second page stays counted, but
    // Brand's kills on it were deleted, so the monster's slot empties too.
    RemovePageKills(*store, history, history.CountedPages()[0]);
    EXPECT_EQ(store->CharacterName(CharacterSlot(2)), "");
    EXPECT_EQ(store->MonsterName(MonsterSlot(1)), "");
    EXPECT_TRUE(history.CheckAgainst(*store).ok());
}

TEST_F(PageRemovalTest, APageIsFoundByItsFileOrToldWhyNot) {
    const auto page = folder.Write("t1.htm", TurnPage(1, "Brand: killing 3 Orcs"));
    // Never imported. It has the length and the kills of t1.htm and differs in the turn digit, so
    // neither size nor kills alone can tell the two apart.
    const auto other = folder.Write("t2.htm", TurnPage(2, "Brand: killing 3 Orcs"));
    Import(page);
    const FoundPage found = FindPageOfFile(history, page);
    // An ASSERT, because found.page is dereferenced below.
    ASSERT_EQ(found.lookup, PageLookup::Found);
    EXPECT_EQ(found.page->page.file, "t1.htm");
    EXPECT_EQ(PageRemovalText(*found.page), "removal of t1.htm's kills");
    EXPECT_EQ(FindPageOfFile(history, other).lookup, PageLookup::NotInHistory);
    EXPECT_EQ(FindPageOfFile(history, folder.path() / "missing.htm").lookup, PageLookup::NotRead);
}

// Removing any one page of a campaign gives the report of the campaign imported without it.
TEST(PageRemovalPropertyTest, RemovingAPageIsImportingTheCampaignWithoutIt) {
    const std::vector<std::string> characters = {"Brand", "Cara", "Dane", "Eryn", "Fen"};
    const std::vector<std::string> monsters = {"Orcs", "Wolves", "Rats", "Harpies", "Trolls"};
    // A fixed seed repeats the same campaigns on each run with one standard library. The
    // distribution's results are left to the library, so another one may draw other campaigns.
    std::mt19937 random(20261219);
    // Gives 0 to below - 1: pick(5) is a valid index into the five names, and 1 + pick(3) is 1 to
    // 3.
    const auto pick = [&](int below) {
        return std::uniform_int_distribution<int>(0, below - 1)(random);
    };
    for (int campaign = 0; campaign < 6; ++campaign) {
        const testing::TempFolder folder;
        std::vector<std::filesystem::path> pages;
        for (int turn = 1; turn <= 6; ++turn) {
            std::string lines;
            // The count is drawn once, in the initializer; drawn in the condition it would change
            // on each round. A character can come up on several lines of a page, and a monster
            // twice in one line.
            for (int line = 0, count = 1 + pick(3); line < count; ++line) {
                lines += characters[static_cast<std::size_t>(pick(5))] + ": killing ";
                for (int item = 0, items = 1 + pick(3); item < items; ++item) {
                    // One item gets no separator, two are joined by " and ", and three read like
                    // "2 Orcs, 1 Rats and 4 Trolls". The test for the first item comes first,
                    // because a single item is also the last.
                    lines += (item == 0           ? ""
                              : item + 1 == items ? " and "
                                                  : ", ") +
                             std::to_string(1 + pick(5)) + " " +
                             monsters[static_cast<std::size_t>(pick(5))];
                }
                lines += "\r\n";
            }
            pages.push_back(
                folder.Write("t" + std::to_string(turn) + ".htm", TurnPage(turn, lines)));
        }
        // Each removal starts from a new store and history with all six pages imported, so no
        // removal builds on an earlier one.
        for (std::size_t removed = 0; removed < pages.size(); ++removed) {
            testing::ScriptedDesktop desktop;
            auto whole = std::make_unique<TallyStore>();
            Ledger history;
            ImportPathsCommand(*whole, desktop, pages, &history);
            // Needs all six pages counted, and in the order of the list; only then does the index
            // name the same page here and in the erase below.
            RemovePageKills(*whole, history, history.CountedPages()[removed]);

            std::vector<std::filesystem::path> without = pages;
            without.erase(without.begin() + static_cast<std::ptrdiff_t>(removed));
            auto expected = std::make_unique<TallyStore>();
            ImportPathsCommand(*expected, desktop, without);
            // Compared as sets because the slots may differ. If Cara comes first on page 1 and
            // again on page 3, she keeps her slot when page 1 goes, while an import without it
            // gives that slot to whoever comes first on page 2.
            ASSERT_EQ(SetsOf(KillReport(*whole)), SetsOf(KillReport(*expected)))
                << "campaign " << campaign << " without page " << removed;
        }
    }
}

}  // namespace
}  // namespace brennock

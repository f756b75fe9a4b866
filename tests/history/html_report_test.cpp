// SPDX-License-Identifier: MIT
#include "html_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "windows1252.h"

namespace brennock {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The body rows of the first table after `marker`, each cell's text with its tags taken out.
Rows BodyRows(const std::string& page, std::string_view marker) {
    // A failed find returns npos, and a search from npos fails too, so a missing marker ends in
    // the check below. The search does not stop at the end of a section, so the marker has to
    // stand ahead of its own table.
    const std::size_t table = page.find(marker);
    const std::size_t begin = page.find("<tbody>", table);
    const std::size_t end = page.find("</tbody>", begin);
    if (table == std::string::npos || begin == std::string::npos || end == std::string::npos) {
        return {};
    }
    // 7 is the length of "<tbody>".
    const std::string body = page.substr(begin + 7, end - begin - 7);
    // The report writes each row on a line of its own and leaves out the closing tags of rows and
    // cells. A row therefore ends at the newline, and a cell at the next tag, except that one link
    // inside the cell is taken along. "<td>1<td>3" gives "1" and "3".
    static const std::regex row("<tr>([^\n]*)\n");
    static const std::regex cell("<t[hd][^>]*>([^<]*(?:<a [^>]*>[^<]*</a>)?)");
    static const std::regex tag("<[^>]*>");
    Rows rows;
    for (auto r = std::sregex_iterator(body.begin(), body.end(), row); r != std::sregex_iterator();
         ++r) {
        // The inner iterator keeps positions within this string, so it needs a named copy that
        // outlives the loop.
        const std::string text = (*r)[1];
        std::vector<std::string> cells;
        for (auto c = std::sregex_iterator(text.begin(), text.end(), cell);
             c != std::sregex_iterator(); ++c) {
            // Only real tags are removed. Escaped markup such as "&lt;b&gt;" stays, so the
            // expected rows spell it that way.
            cells.push_back(std::regex_replace((*c)[1].str(), tag, ""));
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

std::size_t Occurrences(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    // The search moves on by one character, so overlapping matches count too: "aa" occurs twice in
    // "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Ariel (written with markup), José and Borin over turns 1, 2 and 10, a turn of a page without
// kills, and a page without a turn line; Orcs, Ogres and Wolves.
class HtmlReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store->SetPartyNumber(1234);
        store->SetGameNumber(56);
        store->SetCharacterName(CharacterSlot(1), "<b>Ariel</b>");
        // The store holds names in Windows-1252, where é is the single byte E9. Copied unchanged
        // into the page it would not be valid UTF-8.
        store->SetCharacterName(CharacterSlot(2), "Jos\xE9");
        // Slot 3 stays empty, so the report has to pass over a gap between the characters.
        store->SetCharacterName(CharacterSlot(4), "Borin");
        store->SetMonsterName(MonsterSlot(1), "Orc");
        // Byte 80 is the euro sign in Windows-1252 but a control character in Latin-1, so this
        // name tells the two conversions apart.
        store->SetMonsterName(MonsterSlot(2), "Ogre \x80");
        store->SetMonsterName(MonsterSlot(3), "Wolf");
        Page(1,
             {{1, CharacterSlot(1), MonsterSlot(1), 3}, {2, CharacterSlot(4), MonsterSlot(1), 1}});
        Page(2,
             {{1, CharacterSlot(2), MonsterSlot(2), 4}, {2, CharacterSlot(4), MonsterSlot(3), 2}});
        // A page without items still gives the history a turn, which the per-turn table leaves out
        // and mentions in a note.
        Page(5, {});
        // Turn 10 shows that turns are ordered as numbers: as text, "10" would come before "2".
        Page(10,
             {{1, CharacterSlot(1), MonsterSlot(2), 1}, {1, CharacterSlot(4), MonsterSlot(3), 6}});
        Page(std::nullopt, {{1, CharacterSlot(2), MonsterSlot(1), 2}});
    }
    void Page(std::optional<double> turn, std::vector<BookedItem> items) {
        for (const BookedItem& item : items) {
            // A failed assertion leaves only this function, before the page is recorded; the test
            // itself runs on.
            ASSERT_TRUE(
                store->AddKills(item.character, item.monster, static_cast<double>(item.kills)));
        }
        history.RecordPage(*store, {"t.htm", 1, "d", 56, 1234, turn}, items);
    }
    [[nodiscard]] std::string Report() const {
        using namespace std::chrono;
        // The date is passed in, so the tests can look for a fixed one. The page is built anew at
        // each call and includes what a test has added since SetUp.
        return HtmlReport(*store, history, year_month_day{year(2026), month(12), day(19)});
    }

    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    Ledger history;
};

TEST_F(HtmlReportTest, NamesShowAsWrittenInUtf8AndNothingComesFromElsewhere) {
    const std::string page = Report();
    EXPECT_TRUE(IsValidUtf8(page));
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=en>\n<head>\n<meta charset=utf-8>"));
    EXPECT_NE(page.find("<title>Kills of party #1234 in game #56</title>"), std::string::npos);
    EXPECT_NE(page.find("2026-12-19"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;Ariel&lt;/b&gt;"), std::string::npos);
    // The escaped name being present does not rule out a raw copy elsewhere in the page, so that
    // is checked separately.
    EXPECT_EQ(page.find("<b>Ariel"), std::string::npos);
    EXPECT_NE(page.find(">Jos\xC3\xA9<"), std::string::npos);
    EXPECT_NE(page.find(">Ogre \xE2\x82\xAC<"), std::string::npos);

    // Links only within the page, and a policy that lets the browser load nothing else.
    EXPECT_NE(page.find("<meta http-equiv=Content-Security-Policy content=\"default-src 'none';"),
              std::string::npos);
    static const std::regex link("href=\"([^\"]*)\"");
    for (auto l = std::sregex_iterator(page.begin(), page.end(), link); l != std::sregex_iterator();
         ++l) {
        EXPECT_TRUE((*l)[1].str().starts_with("#")) << (*l)[0];
    }
    // These are plain text searches over the whole page, so its styles, script and names must not
    // contain such a string either.
    for (const char* loads :
         {"src=", "url(", "@import", "<link", "<img", "<iframe", "@font-face"}) {
        EXPECT_EQ(page.find(loads), std::string::npos) << loads;
    }
}

TEST_F(HtmlReportTest, EveryHeaderCellHasAScopeAndTheChartATextAlternative) {
    const std::string page = Report();
    // Without a lower bound, the equal counts below would also hold for a page with no header
    // cells.
    EXPECT_GT(Occurrences(page, "<th "), 20u);
    EXPECT_EQ(Occurrences(page, "<th>"), 0u);
    // Both scoped forms are also counted by "<th ", so equal sums mean that no header cell lacks a
    // scope. A bare "<th>" escapes that count, hence the check above.
    EXPECT_EQ(Occurrences(page, "<th "),
              Occurrences(page, "<th scope=col") + Occurrences(page, "<th scope=row"));
    // The label refers to the ids of the title and the description, so all three have to change
    // together.
    EXPECT_NE(page.find("role=img aria-labelledby=\"cht chd\"><title id=cht>"), std::string::npos);
    EXPECT_NE(page.find("<desc id=chd>Stacked bars, one a turn, from turn 1 to turn 10"),
              std::string::npos);
}

TEST_F(HtmlReportTest, ThePerTurnTableHoldsTheKillsOfEachTurnWithKills) {
    const std::string page = Report();
    // Turn, pages, party, then Ariel, José and Borin in slot order.
    EXPECT_EQ(BodyRows(page, "id=pt>"), (Rows{
                                            {"1", "1", "4", "3", "", "1"},
                                            {"2", "1", "6", "", "4", "2"},
                                            {"10", "1", "7", "1", "", "6"},
                                            {"none", "1", "2", "", "2", ""},
                                        }));
    // This is turn 5, whose only page has no items.
    EXPECT_NE(page.find("1 turn with pages but no kills left out"), std::string::npos);
    EXPECT_NE(page.find("pages without a turn line are under \"none\""), std::string::npos);
    // The fixture records no baseline, so there are no kills from before to explain.
    EXPECT_EQ(page.find("under the turn \"before\""), std::string::npos);
}

// In a large party most cells of a turn are empty: a run of four or more is one cell.
TEST_F(HtmlReportTest, ARunOfEmptyCellsInATurnIsOneCellThatSpansThem) {
    // With slots 5 to 9 named there are eight character columns, enough for runs on both sides of
    // the limit of four.
    for (int c = 5; c <= 9; ++c) {
        store->SetCharacterName(CharacterSlot(c), "C" + std::to_string(c));
    }
    Page(3, {{1, CharacterSlot(1), MonsterSlot(1), 2}, {1, CharacterSlot(9), MonsterSlot(1), 1}});
    // Ariel, José and Borin have no kills here. That run of three is one short of the limit, so it
    // stays as three empty cells.
    Page(4, {{1, CharacterSlot(5), MonsterSlot(1), 1},
             {1, CharacterSlot(6), MonsterSlot(1), 1},
             {1, CharacterSlot(7), MonsterSlot(1), 1},
             {1, CharacterSlot(8), MonsterSlot(1), 1},
             {1, CharacterSlot(9), MonsterSlot(1), 5}});
    // Columns: Ariel, José, Borin, C5 to C9.
    const std::string page = Report();
    // The six columns from José to C8 are empty and become one cell, between Ariel's 2 and the 1
    // of C9.
    EXPECT_NE(page.find("<tr><th scope=row>3<td>1<td>3<td>2<td colspan=6><td>1\n"),
              std::string::npos);
    EXPECT_NE(page.find("<tr><th scope=row>4<td>1<td>9<td><td><td><td>1<td>1<td>1<td>1<td>5\n"),
              std::string::npos);
    // The single gap at José stays a cell of its own, while C5 to C9 form a run of five that
    // reaches the end of the row.
    EXPECT_NE(page.find("<tr><th scope=row>10<td>1<td>7<td>1<td><td>6<td colspan=5>\n"),
              std::string::npos);
}

TEST_F(HtmlReportTest, CharactersTypesAndEachCharactersKillsWithBestTurnsAndFirstKills) {
    const std::string page = Report();
    // Most kills first: Borin 9, José 6, Ariel 4; their best numbered turns.
    EXPECT_EQ(BodyRows(page, "<section id=characters>"),
              (Rows{{"Borin", "9", "2", "10", "6"},
                    {"Jos\xC3\xA9", "6", "2", "2", "4"},
                    {"&lt;b&gt;Ariel&lt;/b&gt;", "4", "2", "1", "3"}}));
    // Orcs were first killed by two characters in the same turn.
    EXPECT_EQ(BodyRows(page, "<section id=types>"),
              (Rows{{"Wolf", "8", "1", "2", "Borin"},
                    {"Orc", "6", "3", "1", "&lt;b&gt;Ariel&lt;/b&gt;, Borin"},
                    {"Ogre \xE2\x82\xAC", "5", "2", "2", "Jos\xC3\xA9"}}));
    // The section id is "c" and the slot number, not the place in the list: Borin is the third
    // character but has slot 4. The Wolves are 2 + 6 = 8.
    EXPECT_EQ(BodyRows(page, "<section id=c4>"), (Rows{{"Wolf", "8"}, {"Orc", "1"}}));
    EXPECT_EQ(BodyRows(page, "<section id=c2>"), (Rows{{"Ogre \xE2\x82\xAC", "4"}, {"Orc", "2"}}));
    EXPECT_NE(
        page.find("<h3>Borin</h3>\n<p>9 kills of 2 monster types; best turn 10, with 6 kills."),
        std::string::npos);
}

// A data file opened without its history: the ledger holds its tallies as kills from before.
TEST_F(HtmlReportTest, WithoutAHistoryTheTotalsStayAndThePageSaysWhatNeedsOne) {
    // The fixture's own history is left aside. This ledger gets the full tallies with no turns, so
    // the totals match those of the other tests.
    Ledger baselineOnly;
    baselineOnly.RecordBaseline(*store);
    using namespace std::chrono;
    const std::string page =
        HtmlReport(*store, baselineOnly, year_month_day{year(2026), month(12), day(19)});
    EXPECT_EQ(Occurrences(page, "The per-turn parts of this report"), 2u);
    EXPECT_EQ(page.find("<svg"), std::string::npos);
    EXPECT_EQ(page.find("id=pt"), std::string::npos);
    // The columns that need turns are dropped rather than left blank, so a character's row shrinks
    // from five cells to three.
    EXPECT_EQ(page.find("Best turn"), std::string::npos);
    EXPECT_EQ(page.find("First kill"), std::string::npos);
    EXPECT_EQ(BodyRows(page, "<section id=characters>"),
              (Rows{{"Borin", "9", "2"},
                    {"Jos\xC3\xA9", "6", "2"},
                    {"&lt;b&gt;Ariel&lt;/b&gt;", "4", "2"}}));
    EXPECT_EQ(BodyRows(page, "<section id=types>"),
              (Rows{{"Wolf", "8", "1"}, {"Orc", "6", "3"}, {"Ogre \xE2\x82\xAC", "5", "2"}}));
    EXPECT_EQ(BodyRows(page, "<section id=c4>"), (Rows{{"Wolf", "8"}, {"Orc", "1"}}));
}

TEST(HtmlReport, AnEmptyStoreMakesAPageOfNothingButItsFrame) {
    const auto store = std::make_unique<TallyStore>();
    using namespace std::chrono;
    const std::string page =
        HtmlReport(*store, Ledger(), year_month_day{year(2026), month(1), day(2)});
    EXPECT_NE(page.find("<dd>0</div>"), std::string::npos);
    // Month and day are padded to two digits.
    EXPECT_NE(page.find("2026-01-02"), std::string::npos);
    // BodyRows gives no rows both for a missing table and for an empty one, so either form passes.
    EXPECT_TRUE(BodyRows(page, "<section id=characters>").empty());
    EXPECT_TRUE(page.ends_with("</script>\n</body>\n</html>\n"));
}

}  // namespace
}  // namespace brennock

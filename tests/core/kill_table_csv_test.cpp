// SPDX-License-Identifier: MIT
#include "kill_table_csv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace brennock {
namespace {

// Checks the CSV text made from a tally store: a heading with the monster names, a row for each
// character shown and a party total, with CRLF line ends. The first test compares with a stored
// fixture read as raw bytes, and the others spell out the expected text. A missing fixture reads
// as an empty string, so it shows up as a mismatch.
std::string Fixture(const char* name) {
    std::ifstream in(std::string(BRENNOCK_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(KillTableCsv, QuotesNamesAsSpreadsheetsWantAndDecodesWindows1252) {
    auto store = std::make_unique<TallyStore>();
    store->SetCharacterName(CharacterSlot(2), "Cara \"the\" Bold");
    store->SetCharacterName(CharacterSlot(3), "Dane, Jr.");
    store->SetCharacterName(CharacterSlot(5), "<font face=\"Arial, Helvetica\">Eve</font>");
    store->SetCharacterName(CharacterSlot(9), "Jos\xE9");
    store->SetMonsterName(MonsterSlot(1), "Orc");
    store->SetMonsterName(MonsterSlot(2), "Bat");  // nobody listed killed one
    store->SetMonsterName(MonsterSlot(4), "Giant \"rat\"");
    store->SetMonsterName(MonsterSlot(6), "Ogre \x80");
    // The assertion returns from the lambda only, so a refused kill fails the test but the calls
    // after it still run.
    const auto kill = [&](int c, int m, int count) {
        ASSERT_TRUE(store->AddKills(CharacterSlot(c), MonsterSlot(m), count));
    };
    kill(2, 1, 3);
    kill(3, 4, 7);
    kill(5, 6, 1);
    kill(9, 1, 2);
    EXPECT_EQ(KillTableCsv(*store), Fixture("csv/tallies.csv"));
}

TEST(KillTableCsv, NamesThatASpreadsheetWouldRunAsFormulasStayText) {
    struct Case {
        std::string_view name;
        std::string_view field;
    };
    // The apostrophe goes inside the quotes, and only quotes, commas and line breaks bring
    // quoting: the tab stays bare, the CR does not. A sign further in, or behind a blank, changes
    // nothing.
    const Case cases[] = {
        {"=1+2", "'=1+2"},
        {"+SUM(A1:A9)", "'+SUM(A1:A9)"},
        {"-2+3", "'-2+3"},
        {"@cmd", "'@cmd"},
        {"\tTab", "'\tTab"},
        {"\rCR", "\"'\rCR\""},
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"Ann=Bob-Cy", "Ann=Bob-Cy"},
        {" =1", " =1"},
        {"'Eve", "'Eve"},
    };
    for (const Case& c : cases) {
        auto store = std::make_unique<TallyStore>();
        store->SetCharacterName(CharacterSlot(1), std::string(c.name));
        store->SetMonsterName(MonsterSlot(1), std::string(c.name));
        // A count below zero must stay a plain -2: only names get the apostrophe. With Borin's 5
        // the party total is -2 + 5 = 3.
        store->SetKillCount(CharacterSlot(1), MonsterSlot(1), -2);
        store->SetCharacterTotal(CharacterSlot(1), -2);
        store->SetCharacterName(CharacterSlot(2), "Borin");
        store->SetKillCount(CharacterSlot(2), MonsterSlot(1), 5);
        store->SetCharacterTotal(CharacterSlot(2), 5);
        const std::string field(c.field);
        EXPECT_EQ(KillTableCsv(*store), "Character," + field + ",Total\r\n" + field +
                                            ",-2,-2\r\nBorin,5,5\r\nParty total,3,3\r\n")
            << ::testing::PrintToString(std::string(c.name));
    }
}

TEST(KillTableCsv, AnEmptyStoreGivesTheHeadingAndTheTotalRow) {
    EXPECT_EQ(KillTableCsv(TallyStore()), "Character,Total\r\nParty total,0\r\n");
}

}  // namespace
}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "party_markdown.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

namespace brennock {
namespace {

// Checks the text that PartyMarkdown makes of a TallyStore: a heading line, then a table fenced as
// a code block. Each test fills the fixture's store through its setters and Kill, then compares
// either the whole text or just the rows that TableLines cuts out of it. GoogleTest builds a new
// fixture for each test, so the store starts empty every time. Within one test the kills add up,
// so a test that runs several cases has to blank the store between them.
class PartyMarkdownTest : public ::testing::Test {
  protected:
    void Kill(int c, int m, int count) {
        // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(store->AddKills(CharacterSlot(c), MonsterSlot(m), count));
    }
    // The lines of the code block, fences left out.
    std::vector<std::string> TableLines() {
        std::istringstream text(PartyMarkdown(*store));
        std::vector<std::string> lines;
        std::string line;
        std::getline(text, line);  // the heading
        std::getline(text, line);  // the fence
        // A fence of four backticks also starts with three, so this stops at longer closing fences
        // too. Table lines start with a bar, so backticks inside a name cannot end the loop early.
        while (std::getline(text, line) && !line.starts_with("```")) {
            lines.push_back(line);
        }
        return lines;
    }

    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
};

TEST_F(PartyMarkdownTest, MostKillsFirstWithTheFiveMostKilledTypesAndThePartysRow) {
    store->SetPartyNumber(12);
    store->SetGameNumber(3);
    store->SetCharacterName(CharacterSlot(1), "Ariel");
    store->SetCharacterName(CharacterSlot(2), "Borin");
    store->SetCharacterName(CharacterSlot(4), "Cara");  // no kills yet
    const char* types[] = {"Orc", "Wolf", "Troll", "Bat", "Rat", "Imp"};
    for (int m = 1; m <= 6; ++m) {
        store->SetMonsterName(MonsterSlot(m), types[m - 1]);
    }
    Kill(1, 1, 3);
    // Wolf needs kills from both characters so that the party's row has to add them up: 2 + 4 = 6.
    Kill(1, 2, 2);
    // Borin's six types: the two of one kill that come last in slot order are left out.
    Kill(2, 6, 9);
    Kill(2, 1, 1);
    Kill(2, 2, 4);
    Kill(2, 3, 1);
    Kill(2, 4, 1);
    Kill(2, 5, 1);
    // Borin has four types with one kill each, and the lower slots win the three places left after
    // Imp and Wolf, so Rat in slot 5 is dropped. Its kill still counts in the 17 and in the
    // party's 22.
    EXPECT_EQ(PartyMarkdown(*store),
              "Kills of party #12 in game #3\n"
              "```\n"
              "| Character   | Kills | Top monster types                    |\n"
              "|-------------|------:|--------------------------------------|\n"
              "| Borin       |    17 | Imp 9, Wolf 4, Orc 1, Troll 1, Bat 1 |\n"
              "| Ariel       |     5 | Orc 3, Wolf 2                        |\n"
              "| Cara        |     0 |                                      |\n"
              "| Party total |    22 | Imp 9, Wolf 6, Orc 4, Troll 1, Bat 1 |\n"
              "```\n");
}

TEST_F(PartyMarkdownTest, AnEmptyPartyIsATableOfItsTotalOnly) {
    EXPECT_EQ(TableLines(), (std::vector<std::string>{
                                "| Character   | Kills | Top monster types |",
                                "|-------------|------:|-------------------|",
                                "| Party total |     0 |                   |",
                            }));
}

// Whatever a name holds, every line of the table is as wide as the others in characters, and
// the code block ends only at its own fence.
TEST_F(PartyMarkdownTest, NamesKeepTheColumnsAndTheCodeBlock) {
    struct Case {
        const char* name;  // Windows-1252
        const char* cell;  // as the table writes it
        const char* fence;
    };
    const Case cases[] = {
        {"Jos\xE9 \xC6thelred", "Jos\xC3\xA9 \xC3\x86thelred", "```"},  // two bytes a letter
        {"Pipe|Dream", "Pipe|Dream", "```"},
        {"Tick`Tock", "Tick`Tock", "```"},
        {"Fence```Breaker", "Fence```Breaker", "````"},
        {"Tab\tand\x1B"
         "Esc",
         "Tab and Esc", "```"},
    };
    for (const Case& c : cases) {
        // Without this the kills of the previous case would be added to those of the next one.
        store->BlankAllData();
        store->SetCharacterName(CharacterSlot(1), c.name);
        store->SetCharacterName(CharacterSlot(2), "Al");
        // The same name also stands as a monster type, so it is tested in the last column as well.
        store->SetMonsterName(MonsterSlot(1), c.name);
        Kill(1, 1, 2);
        const std::string text = PartyMarkdown(*store);
        // The newline before the fence and the bar after it pin its exact length: three backticks
        // would otherwise be found inside a run of four.
        EXPECT_NE(text.find(std::string("\n") + c.fence + "\n|"), std::string::npos) << c.name;
        EXPECT_TRUE(text.ends_with(std::string("|\n") + c.fence + "\n")) << c.name;
        const std::vector<std::string> lines = TableLines();
        // Header, rule, two characters and the party's total. The named character has 2 kills and
        // Al none, so it comes first, at index 2.
        ASSERT_EQ(lines.size(), 5u) << c.name;
        EXPECT_TRUE(lines[2].starts_with(std::string("| ") + c.cell + ' ')) << lines[2];
        // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): C3 A9
        // counts once.
        const auto width = [](const std::string& line) {
            return std::count_if(line.begin(), line.end(), [](char ch) {
                return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
            });
        };
        for (const std::string& line : lines) {
            EXPECT_EQ(width(line), width(lines[0])) << c.name << ": " << line;
        }
    }
}

}  // namespace
}  // namespace brennock

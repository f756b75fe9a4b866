// SPDX-License-Identifier: MIT
#include "monster_lookup_memo.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "monster_scan.h"
#include "monster_types.h"
#include "recording_dialogs.h"

namespace brennock {
namespace {

// Monster names and the forms that fold with them: plurals in -s, -es, -ies and -ves, -en for
// -an, a first word one letter longer or in -en, a rest in the plural.
std::vector<std::string> NamesAndForms(std::mt19937& random, int count) {
    // The text must not be empty: the distribution includes both its ends, so the last index is
    // size - 1.
    const auto pick = [&](std::string_view from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    // The endings f, y and an are there so that the -ves, -ies and -en forms below have words to
    // work on.
    const std::vector<std::string> endings = {"", "f", "y", "an", "en", "s", "es", "ch"};
    const std::vector<std::string> rests = {"",      "of the hill", "warrior", "lord",
                                            "lords", "wolf",        "wolves",  "man"};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        std::string word(1, static_cast<char>(pick("BCDFGKLMNPRSTVWY")));
        // One to three vowel and consonant pairs follow the capital, so a word has at least three
        // letters and the cuts of one or two letters below cannot run past its start.
        for (int s = std::uniform_int_distribution<int>(1, 3)(random); s > 0; --s) {
            word += pick("aeiou");
            word += pick("bcdfgklmnprstvwy");
        }
        word += endings[random() % endings.size()];
        const std::string& rest = rests[random() % rests.size()];
        const std::string name = rest.empty() ? word : word + " " + rest;
        names.push_back(name);
        names.push_back(name + "s");
        names.push_back(name + "es");
        if (name.ends_with('y')) {
            names.push_back(name.substr(0, name.size() - 1) + "ies");
        }
        if (name.ends_with('f')) {
            names.push_back(name.substr(0, name.size() - 1) + "ves");
        }
        // Looks at the first word and not at the whole name: "Boran lord" gives "Boren lord",
        // where the substr from word.size() brings back the blank and the rest.
        if (word.ends_with("an")) {
            names.push_back(word.substr(0, word.size() - 2) + "en" + name.substr(word.size()));
        }
        // "Boran lord" gives "Borans lord" and "Bora lords", so the first word is one letter
        // longer or shorter than in the base name.
        if (!rest.empty()) {
            names.push_back(word + "s " + rest);
            names.push_back(word.substr(0, word.size() - 1) + " " + rest + "s");
        }
    }
    names.emplace_back("");
    return names;
}

// The field what also becomes the end of the test's name, so it may hold only letters, digits and
// underscores and must differ from case to case.
struct MemoCase {
    const char* what;
    int names;  // names to make forms of
    int lookups;
    int takenSlots;  // monster slots taken before the first lookup
};

void PrintTo(const MemoCase& c, std::ostream* os) {
    *os << c.what;
}

class MemoAnswers : public ::testing::TestWithParam<MemoCase> {};

// Two stores get the same lookups, one through the plain scan and one through FindOrAddMonster.
// Each answer is compared at once, because a wrong slot would change the table and with it the
// later answers. The names of all slots and the messages are compared at the end of each seed.
TEST_P(MemoAnswers, AreTheLookupsAnswersWithTheSameChangesAndMessages) {
    const MemoCase& c = GetParam();
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 random(seed);
        const std::vector<std::string> names = NamesAndForms(random, c.names);
        // The plain scan never asks the memo: its answers are the reference.
        auto looked = std::make_unique<TallyStore>();
        auto remembered = std::make_unique<TallyStore>();
        for (int m = 1; m <= c.takenSlots; ++m) {
            looked->SetMonsterName(MonsterSlot(m), "Taken " + std::to_string(m));
            remembered->SetMonsterName(MonsterSlot(m), "Taken " + std::to_string(m));
        }
        // Each store has its own recorder, so a message given once too often or left out on one
        // side shows.
        testing::RecordingDialogs lookedDialogs;
        testing::RecordingDialogs rememberedDialogs;
        for (int i = 0; i < c.lookups; ++i) {
            // Names are drawn with repeats. Ten base names give at most 71 texts, so 2000 lookups
            // ask for the same ones many times, with the table changing in between.
            const std::string& name = names[random() % names.size()];
            const MonsterSlot expected =
                testing::FindOrAddMonsterByScan(*looked, name, lookedDialogs);
            ASSERT_EQ(FindOrAddMonster(*remembered, name, rememberedDialogs), expected)
                << "seed " << seed << ", lookup " << i << ": " << name;
        }
        for (int m = 1; m <= kMonsterSlots; ++m) {
            ASSERT_EQ(remembered->MonsterName(MonsterSlot(m)), looked->MonsterName(MonsterSlot(m)))
                << m;
        }
        EXPECT_EQ(rememberedDialogs.texts(), lookedDialogs.texts());
    }
}

// The last case starts with 9950 of the 9999 slots taken. That leaves 49 for new names, so the
// lookups can reach the full table and its message.
INSTANTIATE_TEST_SUITE_P(Cases, MemoAnswers,
                         ::testing::Values(MemoCase{"FewNames", 10, 2000, 0},
                                           MemoCase{"ManyNames", 600, 20000, 0},
                                           MemoCase{"ATableThatFillsUp", 200, 5000, 9950}),
                         [](const ::testing::TestParamInfo<MemoCase>& param) {
                             return std::string(param.param.what);
                         });

// Each step changes the table after a text was looked up, so that an answer kept too long gives
// the wrong slot.
TEST(MonsterLookupMemo, ForgetsWhatAChangeOfTheTableCanTouch) {
    auto store = std::make_unique<TallyStore>();
    testing::RecordingDialogs dialogs;
    EXPECT_EQ(FindOrAddMonster(*store, "Orcs", dialogs), MonsterSlot(1));
    EXPECT_EQ(FindOrAddMonster(*store, "Orcs", dialogs), MonsterSlot(1));  // remembered now
    // Slot 1 no longer folds with "Orcs", so the remembered 1 must go and the name is added in
    // slot 2.
    store->SetMonsterName(MonsterSlot(1), "Troll");
    EXPECT_EQ(FindOrAddMonster(*store, "Orcs", dialogs), MonsterSlot(2));
    EXPECT_EQ(FindOrAddMonster(*store, "Orcs", dialogs), MonsterSlot(2));
    // A lower slot that takes a name the text folds with answers it from then on.
    store->SetMonsterName(MonsterSlot(1), "Orc");
    EXPECT_EQ(FindOrAddMonster(*store, "Orcs", dialogs), MonsterSlot(1));
    // Slot 1 is free now, but a match comes before a free slot, so the answer is 2.
    store->SetMonsterName(MonsterSlot(1), "");
    EXPECT_EQ(FindOrAddMonster(*store, "Orcs", dialogs), MonsterSlot(2));
    store->BlankAllData();
    EXPECT_EQ(FindOrAddMonster(*store, "Rat", dialogs), MonsterSlot(1));
    EXPECT_EQ(FindOrAddMonster(*store, "Orcs", dialogs), MonsterSlot(2));

    // Contents taken over from another store bring their own answers.
    auto other = std::make_unique<TallyStore>();
    other->SetMonsterName(MonsterSlot(1), "Orc");
    // The two stores trade contents: this one now has "Orc" in slot 1, and the other has "Rat" and
    // "Orcs" in slots 1 and 2.
    store->ReplaceContentsWith(*other);
    EXPECT_EQ(FindOrAddMonster(*store, "Orcs", dialogs), MonsterSlot(1));
    EXPECT_EQ(FindOrAddMonster(*other, "Orcs", dialogs), MonsterSlot(2));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(MonsterLookupMemo, ATextWhoseSlotWasFreedAddsItsNameAgain) {
    auto store = std::make_unique<TallyStore>();
    testing::RecordingDialogs dialogs;
    ASSERT_EQ(FindOrAddMonster(*store, "s", dialogs), MonsterSlot(1));
    ASSERT_EQ(FindOrAddMonster(*store, "s", dialogs), MonsterSlot(1));  // remembered now
    // "s" is "" plus "s": the empty text folds onto it and leaves the slot nameless.
    ASSERT_EQ(FindOrAddMonster(*store, "", dialogs), MonsterSlot(1));
    ASSERT_EQ(store->MonsterName(MonsterSlot(1)), "");
    EXPECT_EQ(FindOrAddMonster(*store, "s", dialogs), MonsterSlot(1));
    // The slot number alone would not tell: a remembered 1 equals the right answer, but the name
    // would not have been written back.
    EXPECT_EQ(store->MonsterName(MonsterSlot(1)), "s");
    // Slot 2 shows that slot 1 counts as taken again.
    EXPECT_EQ(FindOrAddMonster(*store, "Rat", dialogs), MonsterSlot(2));
}

}  // namespace
}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "monster_types.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "monster_scan.h"
#include "recording_dialogs.h"
#include "store_comparison.h"
#include "tally_store.h"

namespace brennock {
namespace {

// Checks how a monster name finds its slot. A lookup answers the lowest slot whose name is the
// same or folds with it as singular and plural, else it puts the name in the lowest free slot, and
// on a full table it gives a message and answers 0. A fold can rewrite the stored name, so lookups
// change the table and their order matters. The fixture's helpers share one store and one dialog
// recorder. The random tests at the end run the same operations on a second store through a plain
// scan and expect equal results.
class MonsterTypesTest : public ::testing::Test {
  protected:
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    testing::RecordingDialogs dialogs;

    int Find(std::string_view name) { return FindOrAddMonster(*store, name, dialogs).value(); }
    const std::string& Name(int slot) { return store->MonsterName(MonsterSlot(slot)); }
    void Store(int slot, std::string name) { store->SetMonsterName(MonsterSlot(slot), name); }
};

// An empty test means that the names do not fold; the new name then goes to slot 2 and slot 1
// keeps its text.
struct WorkedExample {
    const char* stored;
    const char* newName;
    std::optional<FoldingTest> test;
    int slot;
    const char* slotOneAfterwards;
};

void PrintTo(const WorkedExample& e, std::ostream* os) {
    *os << e.stored << " <- " << e.newName;
}

class WorkedExamples : public MonsterTypesTest,
                       public ::testing::WithParamInterface<WorkedExample> {};

// Checks each pair twice: first the bare comparison and the rule it names, then a lookup in a
// table with the stored name in slot 1, which also shows the rewriting.
TEST_P(WorkedExamples, FoldOntoTheStoredTypeAndKeepTheSingular) {
    const WorkedExample& e = GetParam();
    const auto match = MatchMonsterName(e.newName, e.stored);
    // Has to stop the test on a difference, since the next check reads the expected rule and may
    // only do so when there is one.
    ASSERT_EQ(match.has_value(), e.test.has_value());
    if (match) {
        EXPECT_EQ(match->test, *e.test);
    }
    Store(1, e.stored);
    EXPECT_EQ(Find(e.newName), e.slot);
    EXPECT_EQ(Name(1), e.slotOneAfterwards);
    if (e.slot == 2) {
        EXPECT_EQ(Name(2), e.newName);
    }
}

using T = FoldingTest;
// "Orcs" in the table becomes "Orc" when "Orc" arrives, while a stored "Orc" stays as it is when
// "Orcs" arrives. "Swordsmen guard" and "Swordsman guards" give "Swordsman guard", which neither
// side had. "Women warriors" differs from "Women warrior" by a final s only, yet counts as
// FirstWordEnRestPlural and keeps its stored text, whereas "Hill Giants" counts as PluralS: the
// order in which the rules are tried shows in the results.
INSTANTIATE_TEST_SUITE_P(
    SingularsPluralsAndNearMisses, WorkedExamples,
    ::testing::Values(
        WorkedExample{"Orcs", "Orc", T::PluralS, 1, "Orc"},
        WorkedExample{"Orc", "Orcs", T::PluralS, 1, "Orc"},
        WorkedExample{"Witches", "Witch", T::PluralEs, 1, "Witch"},
        WorkedExample{"Wolves", "Wolf", T::FToVes, 1, "Wolf"},
        WorkedExample{"Wolf", "Wolves", T::FToVes, 1, "Wolf"},
        WorkedExample{"Harpies", "Harpy", T::YToIes, 1, "Harpy"},
        WorkedExample{"Swordsmen", "Swordsman", T::AnToEn, 1, "Swordsman"},
        WorkedExample{"Hill Giants", "Hill Giant", T::PluralS, 1, "Hill Giant"},
        WorkedExample{"Giant wolves", "Giant wolf", T::FToVes, 1, "Giant wolf"},
        WorkedExample{"Swordsmen guards", "Swordsman guard", T::FirstWordEnRestPlural, 1,
                      "Swordsman guard"},
        WorkedExample{"Swordsman guard", "Swordsmen guards", T::FirstWordEnRestPlural, 1,
                      "Swordsman guard"},
        WorkedExample{"Swordsmen guard", "Swordsman guards", T::FirstWordEnRestPlural, 1,
                      "Swordsman guard"},
        WorkedExample{"Men at arms", "Man at arms", T::FirstWordEnRestPlural, 1, "Man at arms"},
        WorkedExample{"Women warriors", "Women warrior", T::FirstWordEnRestPlural, 1,
                      "Women warriors"},
        WorkedExample{"Goblins archer", "Goblin archer", T::FirstWordOneLonger, 1, "Goblin archer"},
        WorkedExample{"Knives", "Knife", std::nullopt, 2, "Knives"},
        WorkedExample{"Geese", "Goose", std::nullopt, 2, "Geese"},
        WorkedExample{"orc", "Orc", std::nullopt, 2, "orc"}));

struct FoldCase {
    const char* a;
    const char* b;
    bool fold;
};

void PrintTo(const FoldCase& f, std::ostream* os) {
    *os << f.a << " ~ " << f.b;
}

class Folding : public ::testing::TestWithParam<FoldCase> {};

// Asks only whether the names fold, in both orders; which rule applies is left to the worked
// examples.
TEST_P(Folding, PairsFoldOrStaySeparateEitherWayRound) {
    EXPECT_EQ(MatchMonsterName(GetParam().a, GetParam().b).has_value(), GetParam().fold);
    EXPECT_EQ(MatchMonsterName(GetParam().b, GetParam().a).has_value(), GetParam().fold);
}

// Case, a trailing blank and a dot each keep names apart here.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Folding,
    ::testing::Values(FoldCase{"Ox", "Oxen", false}, FoldCase{"Goose", "Geese", false},
                      FoldCase{"Knife", "Knives", false}, FoldCase{"Dwarf", "Dwarves", true},
                      FoldCase{"Thief", "Thieves", true}, FoldCase{"Fly", "Flies", true},
                      FoldCase{"Box", "Boxes", true}, FoldCase{"Man", "Men", true},
                      FoldCase{"Woman", "Women", true}, FoldCase{"Merman", "Mermen", true},
                      FoldCase{"Orc", "orc", false}, FoldCase{"Orc", "Orc ", false},
                      FoldCase{"Orc", "Orcs.", false},
                      // Cuts longer than the name do not hold.
                      FoldCase{"", "x", false}, FoldCase{"a", "en", false},
                      FoldCase{"a b", "aen b", false}, FoldCase{"", "ves", false}));

// "Rats" folds with "Rat" in slot 1, so the search ends there although slot 2 holds the exact
// text. Slot 2 is left alone.
TEST_F(MonsterTypesTest, TheLowestMatchingSlotWinsOverALaterExactMatch) {
    Store(1, "Rat");
    Store(2, "Rats");
    EXPECT_EQ(Find("Rats"), 1);
    EXPECT_EQ(Name(1), "Rat");
    EXPECT_EQ(Name(2), "Rats");
}

// The lookup turns "Orcs" in slot 1 into "Orc", the name slot 2 already has. Both slots must stay
// findable under that one name, because emptying slot 1 has to bring slot 2 to light.
TEST_F(MonsterTypesTest, ARewriteCanLeaveTwoSlotsWithOneNameAndTheLowerWins) {
    Store(1, "Orcs");
    Store(2, "Orc");
    EXPECT_EQ(Find("Orc"), 1);
    EXPECT_EQ(Name(1), "Orc");
    EXPECT_EQ(Name(2), "Orc");
    EXPECT_EQ(Find("Orc"), 1);
    store->SetMonsterName(MonsterSlot(1), "");
    EXPECT_EQ(Find("Orc"), 2);
}

// "Ogre" fills the gap at 2, "Ogres" then folds onto it, and "Imp" skips the taken slot 3.
TEST_F(MonsterTypesTest, ANewNameTakesTheLowestFreeSlotBetweenUsedOnes) {
    Store(1, "Orc");
    Store(3, "Troll");
    EXPECT_EQ(Find("Ogre"), 2);
    EXPECT_EQ(Find("Ogres"), 2);
    EXPECT_EQ(Find("Imp"), 4);
}

// Slot 1 is given as the free slot, but an empty name does not occupy it, so "Orc" gets the same
// slot next.
TEST_F(MonsterTypesTest, AnEmptyNameOnAnEmptyTableAnswersSlotOneAndLeavesItFree) {
    EXPECT_EQ(Find(""), 1);
    EXPECT_EQ(Name(1), "");
    EXPECT_EQ(Find("Orc"), 1);
}

TEST_F(MonsterTypesTest, AnEmptyNameFindsWhatWasStoredSinceItsLastLookup) {
    EXPECT_EQ(Find(""), 1);
    Store(2, "s");  // "" + "s" folds onto it
    // The earlier answer 1 must not be repeated, as slot 2 now matches. The fold keeps the
    // singular, here the empty text, and so frees slot 2.
    EXPECT_EQ(Find(""), 2);
    EXPECT_EQ(Name(2), "");
}

TEST_F(MonsterTypesTest, AFullTableGivesTheMessageButStillFoldsKnownNames) {
    for (int i = 1; i <= kMonsterSlots; ++i) {
        // All 9999 slots get a name of their own, "M1" to "M9999", with slot 5 in the plural so
        // that a rewrite can be tested on a full table.
        Store(i, std::string("M").append(std::to_string(i)).append(i == 5 ? "s" : ""));
    }
    EXPECT_EQ(Find("Newcomer"), 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "There was an error with processing - already hit maximum 9,999 monster types?");
    // Folding needs no free slot: "M5" still turns "M5s" into its singular, and "M9999s" finds the
    // last slot, both without a message.
    EXPECT_EQ(Find("M5"), 5);
    EXPECT_EQ(Name(5), "M5");
    EXPECT_EQ(Find("M9999s"), 9999);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(Find("Another"), 0);
    // The message comes with each new name that finds no room, not just with the first.
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST(MonsterTypes, RememberedAnswersDoNotOutliveAnEmptyingOrAReplacedTable) {
    testing::RecordingDialogs dialogs;
    MonsterTypes types;
    // A lookup that changes nothing is remembered.
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(types.FindOrAdd("Orc", dialogs).value(), 1);
        EXPECT_EQ(types.FindOrAdd("Rat", dialogs).value(), 2);
    }
    // "Rat" was in slot 2; in the emptied table it must get slot 1, so a remembered 2 would fail.
    types.Clear();
    EXPECT_EQ(types.FindOrAdd("Rat", dialogs).value(), 1);
    EXPECT_EQ(types.FindOrAdd("Rat", dialogs).value(), 1);

    MonsterTypes other;
    other.SetName(MonsterSlot(1), "Elf");
    other.SetName(MonsterSlot(3), "Orc");
    // The tables trade contents. This one now has "Elf" in 1 and "Orc" in 3, so "Rat" fills the
    // gap at 2; the other has "Rat" in 1, so "Elf" goes to 2.
    types.ReplaceContentsWith(other);
    EXPECT_EQ(types.FindOrAdd("Rat", dialogs).value(), 2);
    EXPECT_EQ(types.FindOrAdd("Orcs", dialogs).value(), 3);
    EXPECT_EQ(other.Name(MonsterSlot(1)), "Rat");
    EXPECT_EQ(other.FindOrAdd("Elf", dialogs).value(), 2);
    // The highest slot in use travels with the contents: 3 comes from "Orc", and 2 from the "Elf"
    // just added.
    EXPECT_EQ(types.HighWater(), 3);
    EXPECT_EQ(other.HighWater(), 2);
    EXPECT_TRUE(dialogs.shown.empty());
}

// Names built to collide: plural pairs, -en forms, multi-word names, short words, duplicates.
std::string RandomName(std::mt19937& random) {
    static const std::vector<std::string> kFirst = {
        "Orc", "Wolf", "Harpy", "Swordsman", "Woman", "Giant", "Hill", "Man",   "Box", "a",
        "",    "Fly",  "Ox",    "Goblin",    "Men",   "en",    "s",    "Thief", "Elf", "es"};
    static const std::vector<std::string> kEndings = {"",    "s",   "es", "en", "an",
                                                      "ves", "ies", "f",  "y",  "e"};
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    const auto word = [&] {
        std::string w = pick(kFirst);
        const int cut = std::uniform_int_distribution<int>(0, 2)(random);
        // Cuts up to two letters but never below nothing: "Wolf" less one letter plus "ves" gives
        // "Wolves", and "a" less two leaves just the ending.
        w.resize(w.size() > static_cast<std::size_t>(cut) ? w.size() - cut : 0);
        return w + pick(kEndings);
    };
    std::string name = word();
    // Words can come out empty, so a name may have doubled or trailing blanks or be empty
    // altogether, and lookups have to cope with that too.
    const int extraWords = std::uniform_int_distribution<int>(0, 2)(random);
    for (int i = 0; i < extraWords; ++i) {
        name.append(" ").append(word());
    }
    return name;
}

TEST(MonsterIndex, AgreesWithThePlainScanOnRandomTables) {
    testing::RecordingDialogs dialogs;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        auto indexed = std::make_unique<TallyStore>();
        auto scanned = std::make_unique<TallyStore>();
        // Writes to both stores alike, without any folding, so that they differ only if a lookup
        // does.
        const auto load = [&](int slot, const std::string& name) {
            indexed->SetMonsterName(MonsterSlot(slot), name);
            scanned->SetMonsterName(MonsterSlot(slot), name);
        };
        // Small tables keep the scan quick and fill up, so free slots and the limit matter.
        const bool wide = seed % 4 == 0;
        // Every fourth seed spreads its writes over all slots, with fewer steps because scanning a
        // wide table is slow.
        const int span = wide ? kMonsterSlots : 60;
        const int steps = wide ? 300 : 3000;
        for (int step = 0; step < steps; ++step) {
            const int op = std::uniform_int_distribution<int>(0, 99)(random);
            // Drawn even for steps that do not use it; moving or dropping a draw changes the
            // tables every seed stands for.
            const int slot = std::uniform_int_distribution<int>(1, span)(random);
            if (op < 8) {
                load(slot, "");  // a data file with free slots between used ones
            } else if (op < 16) {
                load(slot, RandomName(random));
            } else if (op == 16 && step % 500 == 0) {
                indexed->BlankAllData();
                scanned->BlankAllData();
            } else {
                const std::string name = RandomName(random);
                const auto a = FindOrAddMonster(*indexed, name, dialogs);
                const auto b = testing::FindOrAddMonsterByScan(*scanned, name, dialogs);
                ASSERT_EQ(a, b) << "seed " << seed << " step " << step << " name '" << name << "'";
            }
        }
        // Equal answers are not enough: this also finds a name that was rewritten or placed
        // differently.
        ASSERT_TRUE(testing::SameStore(*indexed, *scanned)) << "seed " << seed;
    }
}

TEST(MonsterIndex, AgreesWithTheScanAfterManyNamesComeAndGo) {
    testing::RecordingDialogs dialogs;
    auto indexed = std::make_unique<TallyStore>();
    auto scanned = std::make_unique<TallyStore>();
    std::mt19937 random(99);
    std::vector<std::string> names;
    for (int i = 1; i <= kMonsterSlots; ++i) {
        // The random part has no digits, so the slot number at the end makes every name unique.
        names.push_back(RandomName(random) + std::to_string(i));
        indexed->SetMonsterName(MonsterSlot(i), names.back());
        scanned->SetMonsterName(MonsterSlot(i), names.back());
    }
    for (int k = 0; k < 5000; ++k) {  // free half the slots, many of them twice
        // Repeated draws empty fewer than 5000 slots, and emptying a free slot again must leave
        // the index as it was.
        const MonsterSlot slot(std::uniform_int_distribution<int>(1, kMonsterSlots)(random));
        indexed->SetMonsterName(slot, "");
        scanned->SetMonsterName(slot, "");
    }
    for (int k = 0; k < 1500; ++k) {
        const std::string& name =
            names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(random)];
        // Every third lookup asks for the name plus s. A name still stored folds or matches, while
        // a freed one is added again in the lowest free slot, mostly not its old one.
        const std::string asked = k % 3 == 0 ? name + "s" : name;
        ASSERT_EQ(FindOrAddMonster(*indexed, asked, dialogs),
                  testing::FindOrAddMonsterByScan(*scanned, asked, dialogs))
            << asked;
    }
    EXPECT_TRUE(testing::SameStore(*indexed, *scanned));
}

}  // namespace
}  // namespace brennock

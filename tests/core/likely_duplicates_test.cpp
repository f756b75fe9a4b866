// SPDX-License-Identifier: MIT
#include "likely_duplicates.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tally_store.h"
#include "windows1252.h"

namespace brennock {
namespace {

using L = Likeness;
using K = NameKind;

// Checks which pairs of stored names are offered as likely duplicates, and for what reason. The
// fixture fills slots of one store, runs the finder and compares the whole list, so an extra pair
// fails as surely as a lacking one. One parameterized suite holds pairs that must be offered, the
// other pairs that must not, and two single tests cover the order of the list and the pairs a
// caller's predicate rejects. Characters are paired only with characters and monsters only with
// monsters.
const NotSamePredicate kNoneSaidNotSame;

class LikelyDuplicatesTest : public ::testing::Test {
  protected:
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();

    // An empty name clears the slot, which the pair test uses to move a name elsewhere.
    void Put(NameKind kind, int slot, std::string name) {
        if (kind == K::Character) {
            store->SetCharacterName(CharacterSlot(slot), std::move(name));
        } else {
            store->SetMonsterName(MonsterSlot(slot), std::move(name));
        }
    }
    std::vector<LikelyDuplicate> Find(const NotSamePredicate& notSame = kNoneSaidNotSame) {
        return FindLikelyDuplicates(*store, notSame);
    }
};

// Names in test names: as UTF-8, blanks shown, so that every name is readable and its own.
std::string Shown(std::string_view name) {
    std::string shown(name);
    for (char& c : shown) {
        // Blanks are replaced before the conversion, while the no-break space is still the single
        // byte A0; in UTF-8 it takes two bytes and this loop would miss it.
        c = c == ' ' || c == '\t' || c == '\xA0' ? '_' : c;
    }
    return Windows1252ToUtf8(shown);
}

struct NamePair {
    NameKind kind;
    const char* a;
    const char* b;
    Likeness why;
};

void PrintTo(const NamePair& p, std::ostream* os) {
    *os << (p.kind == K::Character ? "character " : "monster ") << Shown(p.a) << " ~ "
        << Shown(p.b);
}

class LikelyPairs : public LikelyDuplicatesTest, public ::testing::WithParamInterface<NamePair> {};

// The second round swaps the names and leaves slot 2 empty between them. The reason must stay the
// same, and the lower slot must still come first, now as 1 and 3.
TEST_P(LikelyPairs, AreOfferedOnceWithTheirReasonWhicheverSlotEachHolds) {
    const NamePair& p = GetParam();
    Put(p.kind, 1, p.a);
    Put(p.kind, 2, p.b);
    EXPECT_EQ(Find(), (std::vector{LikelyDuplicate{p.kind, 1, 2, p.why}}));
    Put(p.kind, 1, p.b);
    Put(p.kind, 2, "");
    Put(p.kind, 3, p.a);
    EXPECT_EQ(Find(), (std::vector{LikelyDuplicate{p.kind, 1, 3, p.why}}));
}

// A pair gets the first reason that explains all its differences, and later reasons also forgive
// what earlier ones do: "<b>aldric</b> !?" differs in markup, case and punctuation and counts as
// Punctuation. "Aldric." and "Aldrik" are one letter apart once the dot is gone. A hex escape
// takes in every hex digit after it, so a new name with a letter from a to f behind one needs its
// literal split.
INSTANTIATE_TEST_SUITE_P(
    EachReason, LikelyPairs,
    ::testing::Values(
        NamePair{K::Character, "Aldric", "Aldric", L::SameName},
        NamePair{K::Character, "Aldric", "aldric ", L::CaseOrBlanks},
        NamePair{K::Character, "\xC9lise", "\xE9lise", L::CaseOrBlanks},
        NamePair{K::Character, "\tBrenna  VALE\xA0", "brenna vale", L::CaseOrBlanks},
        NamePair{K::Character, "<b>Aldric</b>", "Aldric", L::Markup},
        NamePair{K::Character, "Aldric <i>the</i> Bold", "aldric the bold", L::Markup},
        NamePair{K::Character, "Aldric.", "Aldric", L::Punctuation},
        NamePair{K::Character, "<b>aldric</b> !?", "Aldric", L::Punctuation},
        NamePair{K::Character, "Aldric", "Aldrick", L::OneLetter},
        NamePair{K::Character, "Aldric.", "Aldrik", L::OneLetter},
        NamePair{K::Monster, "\x8Alime", "\x9Alime", L::CaseOrBlanks},
        NamePair{K::Monster, "<b>Orc</b>", "orc", L::Markup},
        NamePair{K::Monster, "Thieves.", "Thief", L::SingularPlural},
        NamePair{K::Monster, "Swordsmen guards.", "Swordsman guard", L::SingularPlural},
        NamePair{K::Monster, "7 Wolf", "Wolf", L::SingularPlural},
        NamePair{K::Monster, "12 wolves", "Wolf", L::SingularPlural},
        NamePair{K::Monster, "Wolves", "Wolf", L::SingularPlural},
        NamePair{K::Monster, "Goblin", "Goblinn", L::OneLetter},
        NamePair{K::Monster, "Goblin archer", "Gobln archer", L::OneLetter},
        NamePair{K::Monster, "Goblin archer", "Goblinarcher", L::OneLetter}));

struct DistinctPair {
    const char* a;
    const char* b;
};

void PrintTo(const DistinctPair& p, std::ostream* os) {
    *os << Shown(p.a) << " ~ " << Shown(p.b);
}

class DistinctPairs : public LikelyDuplicatesTest,
                      public ::testing::WithParamInterface<DistinctPair> {};

// Both kinds are filled with the same two names, so the empty result also shows that a character
// and a monster of the same name are not paired.
TEST_P(DistinctPairs, AreOfferedAsNeitherKind) {
    for (const NameKind kind : {K::Character, K::Monster}) {
        Put(kind, 1, GetParam().a);
        Put(kind, 2, GetParam().b);
    }
    EXPECT_EQ(Find(), std::vector<LikelyDuplicate>());
}

INSTANTIATE_TEST_SUITE_P(
    NamesOfTheirOwn, DistinctPairs,
    ::testing::Values(DistinctPair{"Orc", "Troll"}, DistinctPair{"Aldric", "Brenna"},
                      DistinctPair{"Goblin", "Goblin archer"},
                      // Two letters apart: one swapped pair, or case and a letter.
                      DistinctPair{"Goblin", "Gobiln"}, DistinctPair{"aldric", "Aldrick"},
                      // Numbers and single letters tell one of several.
                      DistinctPair{"Guard 1", "Guard 2"}, DistinctPair{"Guard 1", "Guard 12"},
                      DistinctPair{"Troll A", "Troll B"},
                      // Short words are too often other words.
                      DistinctPair{"Ant", "Apt"}, DistinctPair{"Bear", "Boar"},
                      DistinctPair{"Cave rat", "Cave bat"}, DistinctPair{"Aldo", "Aldor"},
                      // Not a plural the folding knows, and two letters apart.
                      DistinctPair{"Knife", "Knives"},
                      // Nothing is left of them to compare.
                      DistinctPair{"...", "!"}, DistinctPair{"<b></b>", "<i> </i>"}));

// Slots 4 and 5 are missing from the expected list: "aldric." and "Aldrick" differ in case and by
// a letter, which is too much for OneLetter. "Wolves" and "wolf" do pair, since the plural
// comparison ignores case.
TEST_F(LikelyDuplicatesTest, EachPairComesOnceByItsStrongestReasonCharactersFirstInSlotOrder) {
    Put(K::Character, 0, "Aldric");  // slot 0 is never listed
    Put(K::Character, 1, "Aldric");
    Put(K::Character, 2, "Aldric");
    Put(K::Character, 4, "aldric.");
    Put(K::Character, 5, "Aldrick");
    Put(K::Monster, 3, "Wolves");
    Put(K::Monster, 5, "Wolf");
    Put(K::Monster, 9, "wolf");
    EXPECT_EQ(Find(), (std::vector<LikelyDuplicate>{
                          {K::Character, 1, 2, L::SameName},
                          {K::Character, 1, 4, L::Punctuation},
                          {K::Character, 1, 5, L::OneLetter},
                          {K::Character, 2, 4, L::Punctuation},
                          {K::Character, 2, 5, L::OneLetter},
                          {K::Monster, 3, 5, L::SingularPlural},
                          {K::Monster, 3, 9, L::SingularPlural},
                          {K::Monster, 5, 9, L::CaseOrBlanks},
                      }));
}

TEST_F(LikelyDuplicatesTest, PairsThePlayerSaidAreNotOneAreLeftOut) {
    Put(K::Character, 1, "Aldric");
    Put(K::Character, 2, "aldric");
    // The monsters hold the two spellings the other way round, so the recorded calls show that
    // names are passed in slot order and not sorted by text.
    Put(K::Monster, 1, "aldric");
    Put(K::Monster, 2, "Aldric");
    std::vector<std::tuple<NameKind, std::string, std::string>> asked;
    const auto found = Find([&](NameKind kind, std::string_view a, std::string_view b) {
        // The tuple copies both views into strings, since the list is read after the search has
        // returned.
        asked.emplace_back(kind, a, b);
        // True means "not the same", so the character pair is dropped and the monster pair kept.
        // The predicate is asked once for each pair, with the names as stored.
        return kind == K::Character;
    });
    EXPECT_EQ(found, (std::vector{LikelyDuplicate{K::Monster, 1, 2, L::CaseOrBlanks}}));
    EXPECT_EQ(asked, (std::vector<std::tuple<NameKind, std::string, std::string>>{
                         {K::Character, "Aldric", "aldric"}, {K::Monster, "aldric", "Aldric"}}));
}

}  // namespace
}  // namespace brennock

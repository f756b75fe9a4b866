// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "name_kind.h"
#include "tally_store.h"

namespace brennock {

// Why two stored names look like one, strongest first. Each reason takes the clean-up of the
// reasons above it a step further:
//  - blanks: spaces, tabs and non-breaking spaces (0xA0) at either end go, and a run of them
//    inside counts as one space;
//  - letter case: the capitals of Windows-1252 count as their small letters (LowerCaseWindows1252);
//  - markup: everything from a '<' to the next '>' goes, then blanks as above; a '<' that no
//    '>' follows stays;
//  - punctuation: . , ; : ! ? at the end go, with the blanks between them.
// A name that the clean-up of a reason leaves empty pairs with nothing by that reason.
enum class Likeness {
    SameName,        // byte for byte the same: two character slots of a data file from an older
                     // program can hold one name
    CaseOrBlanks,    // the same but for letter case and blanks
    Markup,          // the same but for markup tags, letter case and blanks
    Punctuation,     // the same but for punctuation at the end, markup, letter case and blanks
    SingularPlural,  // monsters only: after all of the above and a count in front ("7 Wolf"),
                     // the same, or one a singular or plural form of the other by the folding
                     // rules (MatchMonsterName)
    OneLetter,       // after markup, blanks and punctuation, with letter case kept, one letter
                     // apart: one changed, added or taken away, not a digit, in a word of
                     // kOneLetterMinimum characters or more. "Bear" and "Boar", "Cave rat" and
                     // "Cave bat", "Guard 1" and "Guard 2", "Troll A" and "Troll B" stay apart
};

// Shorter words are too often other words one letter apart: "Bear" and "Boar".
inline constexpr std::size_t kOneLetterMinimum = 5;

struct LikelyDuplicate {
    NameKind kind;
    int first;  // slot numbers of the kind, first < second
    int second;
    Likeness why;

    friend bool operator==(const LikelyDuplicate&, const LikelyDuplicate&) = default;
};

// Whether the player has said that two names are not one: called with the two stored names, as
// stored, the one of the lower slot first. True leaves the pair out. An empty function leaves
// every pair in.
using NotSamePredicate = std::function<bool(NameKind, std::string_view, std::string_view)>;

// Every pair of character names and every pair of monster type names of the store that look like
// one, each pair once with the strongest reason that holds. Characters come first, then
// monsters; within a kind the pairs are ordered by first slot, then by second. Only the slots
// from 1 up that hold a name take part.
[[nodiscard]] std::vector<LikelyDuplicate> FindLikelyDuplicates(const TallyStore& store,
                                                                const NotSamePredicate& notSame);

}  // namespace brennock

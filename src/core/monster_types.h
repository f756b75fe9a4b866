#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "slots.h"
#include "tally_store.h"
#include "user_dialogs.h"

namespace brennock {

inline constexpr std::string_view kMonsterLimitMessage =
    "There was an error with processing - already hit maximum 9,999 monster types?";

// The folding tests, in the order they are tried on a stored name.
enum class FoldingTest {
    Exact,                  // T1
    FirstWordEnRestPlural,  // T2
    FirstWordOneLonger,     // T3
    PluralS,                // T4
    PluralEs,               // T5
    FToVes,                 // T6
    YToIes,                 // T7
    AnToEn,                 // T8
};

struct FoldingMatch {
    FoldingTest test;
    // The stored name after the match: the singular form when the stored one was the plural.
    std::string storedName;
};

// Whether the new name N folds onto the stored name M, by the first test that holds, and what M
// becomes. A test that would cut more characters off a name or word than it has does not hold.
[[nodiscard]] std::optional<FoldingMatch> MatchMonsterName(std::string_view newName,
                                                           std::string_view storedName);

// The slot of the monster type that `name` folds onto: the lowest slot whose stored name passes
// any folding test, rewritten to its singular form when the test says so. A new name takes the
// lowest free slot; with every slot in use it gets the limit message and slot 0.
MonsterSlot FindOrAddMonster(TallyStore& store, std::string_view name, UserDialogs& dialogs);

}  // namespace brennock

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monster_lookup_memo.h"
#include "monster_name_index.h"
#include "slots.h"
#include "tally_journal.h"
#include "user_dialogs.h"

namespace brennock {

class TallyStore;

inline constexpr std::string_view kMonsterLimitMessage =
    "There was an error with processing - already hit maximum 9,999 monster types?";

// The folding rules, in the order they are tried for a new name N on a stored name M. Each holds
// either way round; when M is the plural form it is rewritten to the singular.
enum class FoldingTest {
    Exact,                  // the same text
    FirstWordEnRestPlural,  // two words or more: the first words are -an / -en forms of each
                            // other, the rests the same or plural forms ("Swordsmen guards")
    FirstWordOneLonger,     // two words or more: the same rest, one first word the other plus a
                            // letter ("Goblins archer")
    PluralS,                // one is the other plus "s" ("Orcs")
    PluralEs,               // one is the other plus "es" ("Witches")
    FToVes,                 // one is the other less its last letter, plus "ves" ("Wolves")
    YToIes,                 // one is the other less its last letter, plus "ies" ("Harpies")
    AnToEn,                 // one is the other less its last two letters, plus "en" ("Swordsmen")
};

struct FoldingMatch {
    FoldingTest test;
    // The stored name after the match: the singular form when the stored one was the plural.
    std::string storedName;
};

// Whether the new name N folds onto the stored name M, by the first rule that holds, and what M
// becomes. A rule that would cut more characters off a name or word than it has does not hold.
[[nodiscard]] std::optional<FoldingMatch> MatchMonsterName(std::string_view n, std::string_view m);

// The monster types: one name per slot 1 to 9,999, "" marking a free slot, and what keeps finding
// a name's type fast: an index of the stored names, a memo of recent answers and the lowest free
// slot. Names change only through SetName and FindOrAdd, which keep all of it in step. Slot 0
// holds a name too but is never indexed nor handed out.
class MonsterTypes {
  public:
    MonsterTypes();
    MonsterTypes(const MonsterTypes&) = delete;
    MonsterTypes& operator=(const MonsterTypes&) = delete;
    MonsterTypes(MonsterTypes&&) noexcept = default;
    MonsterTypes& operator=(MonsterTypes&&) noexcept = default;
    ~MonsterTypes();

    [[nodiscard]] const std::string& Name(MonsterSlot m) const { return names_[Index(m)]; }
    void SetName(MonsterSlot m, std::string name);

    // The slot of the type that `name` folds onto: the lowest slot whose stored name passes any
    // folding rule, rewritten to its singular form when the rule says so. A new name takes the
    // lowest free slot; with every slot in use it gets the limit message and slot 0.
    MonsterSlot FindOrAdd(std::string_view name, UserDialogs& dialogs);

    // Whether a slot from 1 up holds exactly this name.
    [[nodiscard]] bool Holds(std::string_view name) const;

    // The lowest slot from 1 up whose name is ""; slot 0 when all are in use.
    [[nodiscard]] MonsterSlot LowestFreeSlot() const;
    // No slot above this one has held a name since the table was last emptied.
    [[nodiscard]] int HighWater() const { return highWater_; }

    // While a journal is attached, SetName and FindOrAdd note there every name they change.
    void AttachJournal(TallyJournal* journal) { journal_ = journal; }

    // Empties slots 1 and up; slot 0 keeps its name.
    void Clear();
    // Takes over slots 1 and up from `other`, which is left with this table's old names.
    void ReplaceContentsWith(MonsterTypes& other);

  private:
    static std::size_t Index(MonsterSlot m) { return static_cast<std::size_t>(m.value()); }

    std::vector<std::string> names_;
    MonsterNameIndex index_;
    // A page names the same few monsters over and over.
    MonsterLookupMemo memo_;
    // The slots a lookup tests, kept to spare an allocation per lookup.
    mutable std::vector<MonsterSlot> candidates_;
    // No free slot lies below this one.
    mutable int freeHint_ = 1;
    int highWater_ = 0;
    TallyJournal* journal_ = nullptr;
};

// The twin of TallyStore::FindOrAddCharacter: MonsterTypes::FindOrAdd on the store's types.
MonsterSlot FindOrAddMonster(TallyStore& store, std::string_view name, UserDialogs& dialogs);

}  // namespace brennock

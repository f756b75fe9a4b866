#pragma once

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "tally_store.h"
#include "user_dialogs.h"

namespace brennock::fuzzing {

class SilentDialogs : public UserDialogs {
  public:
    void ShowMessage(std::string_view, std::string_view) override {}
    bool AskYesNo(std::string_view, std::string_view, MessageIcon, bool) override { return false; }
};

[[noreturn]] inline void Fail(const char* what, int slot) {
    std::fprintf(stderr, "invariant broken: %s (slot %d)\n", what, slot);
    std::abort();
}

// What every operation on the tables keeps: a total is the sum of its counts, a monster slot
// without a name holds no kills, and no character name has two slots.
// Not instrumented for coverage: its loops over the whole table say nothing about the input and
// would slow every run down.
__attribute__((no_sanitize("coverage"))) inline void CheckInvariants(
    const TallyStore& store, bool namelessColumnsEmpty = true) {
    std::set<std::string_view> names;
    for (int c = 1; c <= kCharacterSlots; ++c) {
        const CharacterSlot slot(c);
        const std::string& name = store.CharacterName(slot);
        if (name.empty()) {
            continue;
        }
        if (!names.insert(name).second) {
            Fail("a character name holds two slots", c);
        }
        long long sum = 0;
        const auto row = store.KillRow(slot);
        for (int m = 1; m <= kMonsterSlots; ++m) {
            sum += row[static_cast<std::size_t>(m)];
            if (namelessColumnsEmpty && row[static_cast<std::size_t>(m)] != 0 &&
                store.MonsterName(MonsterSlot(m)).empty()) {
                Fail("kills under a monster slot without a name", m);
            }
        }
        if (sum != store.CharacterTotal(slot)) {
            Fail("a character total differs from the sum of its counts", c);
        }
    }
}

}  // namespace brennock::fuzzing

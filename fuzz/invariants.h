// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tally_store.h"
#include "user_dialogs.h"

// The loops over the tables are left out of the fuzzer's coverage: they say nothing about the
// input and would slow every run down. GCC builds only replay inputs and have no such coverage.
#if defined(__clang__)
#define BRENNOCK_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define BRENNOCK_NO_COVERAGE
#endif

namespace brennock::fuzzing {

class SilentDialogs : public UserDialogs {
  public:
    void ShowMessage(std::string_view, std::string_view) override {}
    bool AskYesNo(std::string_view, std::string_view, MessageIcon, bool) override { return false; }
};

// Flags a target chooses for itself, put ahead of the command line's own so that those still
// win. Targets call this from LLVMFuzzerInitialize.
//
// -detect_leaks=0: a store that lives on from run to run keeps the names it is given, so a run
// often allocates more than it frees, which libFuzzer takes for a leak: it repeats the run and
// scans the whole heap. Leaks are still looked for when the program ends.
//
// -max_len=N: the longest input worth a run. A fault between a few names or items needs a few
// dozen bytes; longer inputs cost more per run and find nothing the short ones miss.
inline void PutDefaultFlags(int* argc, char*** argv, std::initializer_list<const char*> flags) {
    static std::vector<std::string> texts;
    static std::vector<char*> args;
    texts.assign(flags.begin(), flags.end());
    args.assign(*argv, *argv + *argc);
    auto at = args.begin() + (args.empty() ? 0 : 1);
    for (std::string& text : texts) {
        at = args.insert(at, text.data()) + 1;
    }
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size() - 1);
    *argv = args.data();
}

[[noreturn]] inline void Fail(const char* what, int slot) {
    std::fprintf(stderr, "invariant broken: %s (slot %d)\n", what, slot);
    std::abort();
}

// Whether this call walks the whole of every table: every call when BRENNOCK_FUZZ_WHOLE_WALK is
// set (as the replay of the kept inputs does), else the first calls and one in 4096. A slot
// written without raising its mark is never emptied by a blank, so a later whole walk still
// finds it.
inline bool WholeWalkDue() {
    static const bool everyCall = std::getenv("BRENNOCK_FUZZ_WHOLE_WALK") != nullptr;
    static unsigned long long calls = 0;
    ++calls;
    return everyCall || calls <= 16 || calls % 4096 == 0;
}

BRENNOCK_NO_COVERAGE inline bool AllZero(std::span<const std::int32_t> cells) {
    std::int32_t any = 0;
    for (const std::int32_t n : cells) {
        any |= n;
    }
    return any == 0;
}

// Nothing stands above the high-water marks: the used part of the tables is all there is, which
// lets the blanking and the walks below stop at the marks. Slot 0 lies outside the marks.
BRENNOCK_NO_COVERAGE inline void WalkUnusedSlots(const TallyStore& store) {
    for (int c = 1; c <= kCharacterSlots; ++c) {
        const CharacterSlot slot(c);
        const auto row = store.KillRow(slot).subspan(1);
        const bool used = c <= store.CharacterHighWater();
        if (!used && (!store.CharacterName(slot).empty() || store.CharacterTotal(slot) != 0 ||
                      !AllZero(row))) {
            Fail("a character slot above the high-water mark is in use", c);
        }
        if (used && !AllZero(row.subspan(static_cast<std::size_t>(store.MonsterHighWater())))) {
            Fail("kills under a monster slot above the high-water mark", c);
        }
    }
    for (int m = store.MonsterHighWater() + 1; m <= kMonsterSlots; ++m) {
        if (!store.MonsterName(MonsterSlot(m)).empty()) {
            Fail("a monster slot above the high-water mark has a name", m);
        }
    }
    for (int t = store.TurnHighWater() + 1; t <= kTurnSlots; ++t) {
        if (store.TurnFileSize(TurnSlot(t)) != 0 || !store.TurnHash(TurnSlot(t)).empty()) {
            Fail("a turn slot above the high-water mark is in use", t);
        }
    }
}

inline void CheckUnusedSlotsEmpty(const TallyStore& store) {
    if (WholeWalkDue()) {
        WalkUnusedSlots(store);
    }
}

// What every operation on the tables keeps: a total is the sum of its counts, a monster slot
// without a name holds no kills, and no character name has two slots. The walks cover the used
// part of the tables; CheckUnusedSlotsEmpty shows that the rest holds nothing.

// Names are told apart by hash first: the fuzzer would take string compares made here for
// comparisons of its input.
BRENNOCK_NO_COVERAGE inline void CheckNamesUnique(const TallyStore& store) {
    constexpr std::size_t kPlaces = 256;  // more than twice the character slots
    std::array<std::size_t, kPlaces> hashes{};
    std::array<int, kPlaces> slots{};
    for (int c = 1; c <= store.CharacterHighWater(); ++c) {
        const std::string& name = store.CharacterName(CharacterSlot(c));
        if (name.empty()) {
            continue;
        }
        const std::size_t hash = std::hash<std::string_view>{}(name);
        std::size_t at = hash % kPlaces;
        for (; slots[at] != 0; at = (at + 1) % kPlaces) {
            if (hashes[at] == hash && store.CharacterName(CharacterSlot(slots[at])) == name) {
                Fail("a character name holds two slots", c);
            }
        }
        hashes[at] = hash;
        slots[at] = c;
    }
}

BRENNOCK_NO_COVERAGE inline void CheckRow(const TallyStore& store, CharacterSlot slot,
                                          bool namelessColumnsEmpty) {
    long long sum = 0;
    const auto row = store.KillRow(slot);
    for (int m = 1; m <= store.MonsterHighWater(); ++m) {
        const std::int32_t kills = row[static_cast<std::size_t>(m)];
        sum += kills;
        if (namelessColumnsEmpty && kills != 0 && store.MonsterName(MonsterSlot(m)).empty()) {
            Fail("kills under a monster slot without a name", m);
        }
    }
    if (sum != store.CharacterTotal(slot)) {
        Fail("a character total differs from the sum of its counts", slot.value());
    }
}

// Every row of a named character.
BRENNOCK_NO_COVERAGE inline void CheckInvariants(const TallyStore& store,
                                                 bool namelessColumnsEmpty = true) {
    CheckUnusedSlotsEmpty(store);
    CheckNamesUnique(store);
    for (int c = 1; c <= store.CharacterHighWater(); ++c) {
        if (!store.CharacterName(CharacterSlot(c)).empty()) {
            CheckRow(store, CharacterSlot(c), namelessColumnsEmpty);
        }
    }
}

// The same for a store that lives on from run to run and fills up: a run walks the rows whose
// total changed since the last check and the rows above the character mark of then, and compares
// the names when that mark rose. Every row and every name is checked when the whole tables are
// walked, and callers check everything before they empty the store.
class RowWatch {
  public:
    BRENNOCK_NO_COVERAGE void Check(const TallyStore& store) {
        const bool everything = WholeWalkDue();
        if (everything) {
            WalkUnusedSlots(store);
        }
        const int mark = store.CharacterHighWater();
        for (int c = 1; c <= mark; ++c) {
            const CharacterSlot slot(c);
            const auto at = static_cast<std::size_t>(c);
            if (everything || c > mark_ || store.CharacterTotal(slot) != total_[at]) {
                total_[at] = store.CharacterTotal(slot);
                if (!store.CharacterName(slot).empty()) {
                    CheckRow(store, slot, true);
                }
            }
        }
        if (everything || mark > mark_) {
            CheckNamesUnique(store);
        }
        mark_ = mark;
    }

  private:
    std::array<std::int32_t, kCharacterSlots + 1> total_{};
    int mark_ = 0;
};

}  // namespace brennock::fuzzing

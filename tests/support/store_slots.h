// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>

#include "tally_store.h"

namespace brennock::testing {

// Whether the character, monster and turn slots from the given ones up hold nothing: no name,
// total, kill, size or digest. Slot 0 of every table is not looked at.
inline bool SlotsEmptyFrom(const TallyStore& store, int firstCharacter, int firstMonster,
                           int firstTurn) {
    for (int c = 1; c <= kCharacterSlots; ++c) {
        const CharacterSlot slot(c);
        const auto row = store.KillRow(slot);
        const bool free = c >= firstCharacter;
        if (free && (!store.CharacterName(slot).empty() || store.CharacterTotal(slot) != 0)) {
            return false;
        }
        if (!std::all_of(row.begin() + (free ? 1 : firstMonster), row.end(),
                         [](std::int32_t kills) { return kills == 0; })) {
            return false;
        }
    }
    for (int m = firstMonster; m <= kMonsterSlots; ++m) {
        if (!store.MonsterName(MonsterSlot(m)).empty()) {
            return false;
        }
    }
    for (int t = firstTurn; t <= kTurnSlots; ++t) {
        if (store.TurnFileSize(TurnSlot(t)) != 0 || !store.TurnHash(TurnSlot(t)).empty()) {
            return false;
        }
    }
    return true;
}

// Slots 1 and up of every table are empty.
inline bool EverySlotEmpty(const TallyStore& store) {
    return SlotsEmptyFrom(store, 1, 1, 1);
}

// Nothing stands above the high-water marks.
inline bool NothingAboveTheMarks(const TallyStore& store) {
    return SlotsEmptyFrom(store, store.CharacterHighWater() + 1, store.MonsterHighWater() + 1,
                          store.TurnHighWater() + 1);
}

}  // namespace brennock::testing

// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "monster_types.h"
#include "tally_store.h"

namespace brennock::testing {

// The plain scan over every slot: the reference that the indexed lookup must agree with. Names
// stand only up to the high-water mark, and the slot after it is free. The table is a TallyStore
// or anything with its MonsterName, SetMonsterName and MonsterHighWater.
template <typename Table>
MonsterSlot FindOrAddMonsterByScan(Table& store, std::string_view name, UserDialogs& dialogs) {
    int firstFree = 0;
    const int last = std::min(store.MonsterHighWater() + 1, kMonsterSlots);
    for (int i = 1; i <= last; ++i) {
        const std::string& stored = store.MonsterName(MonsterSlot(i));
        if (stored.empty()) {
            if (firstFree == 0) {
                firstFree = i;
            }
            continue;
        }
        if (auto match = MatchMonsterName(name, stored)) {
            store.SetMonsterName(MonsterSlot(i), std::move(match->storedName));
            return MonsterSlot(i);
        }
    }
    if (firstFree != 0) {
        store.SetMonsterName(MonsterSlot(firstFree), std::string(name));
        return MonsterSlot(firstFree);
    }
    dialogs.Notify(kMonsterLimitMessage);
    return MonsterSlot(0);
}

}  // namespace brennock::testing

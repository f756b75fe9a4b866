#pragma once

#include <string>
#include <string_view>

#include "monster_types.h"

namespace brennock::testing {

// The plain scan over every slot: the reference that the indexed lookup must agree with.
inline MonsterSlot FindOrAddMonsterByScan(TallyStore& store, std::string_view name,
                                          UserDialogs& dialogs) {
    int firstFree = 0;
    for (int i = 1; i <= kMonsterSlots; ++i) {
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

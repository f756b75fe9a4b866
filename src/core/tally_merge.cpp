// SPDX-License-Identifier: MIT
#include "tally_merge.h"

#include <algorithm>
#include <limits>

namespace brennock {
namespace {

// Merges name slots of one kind into one, adding their kills in 64 bits and writing only when
// every sum fits 32. CleanMergeSlots drops the slots that cannot be merged; PreviewMerge and
// MergeSlotsInto take their slots as given, so they need a cleaned list. PreviewMerge only reads
// the store. MergeSlotsInto runs it as its check before the first write, which is why a refused
// merge leaves the tallies as they were.
bool FitsCount(std::int64_t sum) {
    return sum >= std::numeric_limits<std::int32_t>::min() &&
           sum <= std::numeric_limits<std::int32_t>::max();
}

const std::string& NameOf(const TallyStore& store, NameKind kind, int slot) {
    return kind == NameKind::Character ? store.CharacterName(CharacterSlot(slot))
                                       : store.MonsterName(MonsterSlot(slot));
}

// The kept slot first, then the others.
std::vector<int> AllOf(const MergeSlots& slots) {
    std::vector<int> all{slots.kept};
    all.insert(all.end(), slots.others.begin(), slots.others.end());
    return all;
}

}  // namespace

bool MergePreview::Row::Fits() const {
    return FitsCount(sum);
}

bool MergePreview::Fits() const {
    // In a merge of types, totals and noType keep a sum of 0 and pass.
    return totals.Fits() && noType.Fits() &&
           std::all_of(rows.begin(), rows.end(), [](const Row& row) { return row.Fits(); });
}

MergeSlots CleanMergeSlots(const TallyStore& store, MergeSlots slots) {
    const int last = slots.kind == NameKind::Character ? kCharacterSlots : kMonsterSlots;
    const auto unusable = [&](int slot) {
        // The range comes first, so that no name is looked up for a slot outside the tables.
        return slot < 1 || slot > last || slot == slots.kept ||
               NameOf(store, slots.kind, slot).empty();
    };
    std::vector<int> others;
    for (const int slot : slots.others) {
        // The first of repeated slots stays and the order is kept: 7, 3, 7 becomes 7, 3.
        if (!unusable(slot) && std::find(others.begin(), others.end(), slot) == others.end()) {
            others.push_back(slot);
        }
    }
    slots.others = std::move(others);
    if (slots.kept < 1 || slots.kept > last || NameOf(store, slots.kind, slots.kept).empty()) {
        // Without a usable slot to keep nothing may be merged; the empty list makes MergeSlotsInto
        // return at once.
        slots.others.clear();
    }
    return slots;
}

MergePreview PreviewMerge(const TallyStore& store, const MergeSlots& slots) {
    MergePreview preview;
    preview.kind = slots.kind;
    const std::vector<int> all = AllOf(slots);
    for (const int slot : all) {
        preview.names.push_back(NameOf(store, slots.kind, slot));
    }
    // Calls countOf for each merged slot, kept one first, so the counts line up with the names.
    const auto addRow = [&](std::string name, auto countOf) {
        MergePreview::Row row{std::move(name), {}, 0};
        bool any = false;
        for (const int slot : all) {
            const std::int64_t count = countOf(slot);
            row.counts.push_back(count);
            row.sum += count;
            any = any || count != 0;
        }
        // Decided by the single counts, not the sum: 5 and -5 add up to 0 but still make a row.
        if (any) {
            preview.rows.push_back(std::move(row));
        }
    };
    if (slots.kind == NameKind::Character) {
        for (int m = 1; m <= store.MonsterHighWater(); ++m) {
            addRow(store.MonsterName(MonsterSlot(m)),
                   [&](int c) { return store.KillCount(CharacterSlot(c), MonsterSlot(m)); });
        }
        preview.totals.name = "Total";
        for (const int c : all) {
            const std::int64_t total = store.CharacterTotal(CharacterSlot(c));
            preview.totals.counts.push_back(total);
            preview.totals.sum += total;
            // Slot 0 is outside the rows above, which start at 1, yet its sum has to fit as well.
            const std::int64_t noType = store.KillCount(CharacterSlot(c), MonsterSlot(0));
            preview.noType.counts.push_back(noType);
            preview.noType.sum += noType;
        }
    } else {
        for (int c = 1; c <= store.CharacterHighWater(); ++c) {
            addRow(store.CharacterName(CharacterSlot(c)),
                   [&](int m) { return store.KillCount(CharacterSlot(c), MonsterSlot(m)); });
        }
    }
    return preview;
}

bool MergeSlotsInto(TallyStore& store, const MergeSlots& slots) {
    // Nothing to merge counts as success and does not mark the data as changed.
    if (slots.others.empty()) {
        return true;
    }
    if (!PreviewMerge(store, slots).Fits()) {
        return false;
    }
    if (slots.kind == NameKind::Character) {
        const CharacterSlot kept(slots.kept);
        // Slot 0 too: kills of no type land there when the types are full.
        for (int m = 0; m <= store.MonsterHighWater(); ++m) {
            // Added up in 64 bits; the cast below loses nothing, because the preview has found
            // every sum to fit.
            std::int64_t sum = store.KillCount(kept, MonsterSlot(m));
            for (const int other : slots.others) {
                sum += store.KillCount(CharacterSlot(other), MonsterSlot(m));
            }
            if (sum != store.KillCount(kept, MonsterSlot(m))) {
                store.SetKillCount(kept, MonsterSlot(m), static_cast<std::int32_t>(sum));
            }
        }
        std::int64_t total = store.CharacterTotal(kept);
        for (const int other : slots.others) {
            // The total is read before the deletion sets it to 0. The kill counts had to be added
            // up above for the same reason.
            total += store.CharacterTotal(CharacterSlot(other));
            store.DeleteCharacter(CharacterSlot(other));
        }
        store.SetCharacterTotal(kept, static_cast<std::int32_t>(total));
    } else {
        const MonsterSlot kept(slots.kept);
        for (int c = 1; c <= store.CharacterHighWater(); ++c) {
            const CharacterSlot character(c);
            std::int64_t sum = store.KillCount(character, kept);
            for (const int other : slots.others) {
                if (const std::int32_t kills = store.KillCount(character, MonsterSlot(other));
                    kills != 0) {
                    sum += kills;
                    // Kills move within one character's row, 3 and 4 becoming 7 and 0, so the sum
                    // over its types stays the same and no total has to be set.
                    store.SetKillCount(character, MonsterSlot(other), 0);
                }
            }
            if (sum != store.KillCount(character, kept)) {
                store.SetKillCount(character, kept, static_cast<std::int32_t>(sum));
            }
        }
        for (const int other : slots.others) {
            // The names go last, once the characters' kills of these types have moved to the kept
            // one.
            store.SetMonsterName(MonsterSlot(other), "");
        }
    }
    store.SetDataDirty(1);
    return true;
}

}  // namespace brennock

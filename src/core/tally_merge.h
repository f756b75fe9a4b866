// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "name_kind.h"
#include "slots.h"
#include "tally_store.h"

namespace brennock {

// What merging slots into one would make of the tallies, before anything changes. A merge of
// characters sums their kills per monster type and their totals; a merge of monster types sums
// every character's kills of them.
struct MergePreview {
    NameKind kind = NameKind::Character;
    // The names merged, the one kept first, as stored.
    std::vector<std::string> names;
    struct Row {
        // Of a monster type for a merge of characters, of a character for one of types.
        std::string name;
        std::vector<std::int64_t> counts;  // one a merged name, in the order of `names`
        std::int64_t sum = 0;
        [[nodiscard]] bool Fits() const;
    };
    // The rows with kills, in slot order.
    std::vector<Row> rows;
    // The characters' totals, for a merge of characters.
    Row totals;
    // Their kills of no type (those the totals count when the types are full), not shown but
    // summed as well.
    Row noType;

    // Whether every sum fits the tallies' counts of 32 bits.
    [[nodiscard]] bool Fits() const;
};

// The slots of one kind to merge: `others` go into `kept`. Slots repeated, empty or the kept one
// among the others are left out.
struct MergeSlots {
    NameKind kind = NameKind::Character;
    int kept = 0;
    std::vector<int> others;
};

[[nodiscard]] MergeSlots CleanMergeSlots(const TallyStore& store, MergeSlots slots);

[[nodiscard]] MergePreview PreviewMerge(const TallyStore& store, const MergeSlots& slots);

// Merges, when every sum fits: the kept slot holds the sums, the others are freed. Answers
// false, with nothing changed, when a sum would not fit.
[[nodiscard]] bool MergeSlotsInto(TallyStore& store, const MergeSlots& slots);

}  // namespace brennock

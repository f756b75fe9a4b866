// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "slots.h"

namespace brennock {

// Finds, for a new monster name, the few stored names that can fold with it (the same name, a
// plural or singular form, an -en / -an form, a first word one letter longer). Every stored name
// is filed under a handful of keys built from it; a lookup builds the matching keys from the new
// name. Keys are kept as 64-bit hashes only: the answer is a superset, and the caller runs the
// real tests on every candidate, so a rare collision costs one extra test and loses nothing.
class MonsterNameIndex {
  public:
    MonsterNameIndex();

    void Add(MonsterSlot slot, std::string_view name);
    void Remove(MonsterSlot slot, std::string_view name);
    void Clear();

    // The slots whose stored names could pass a folding test with `name`, ascending, no repeats.
    void CollectCandidates(std::string_view name, std::vector<MonsterSlot>& out) const;

    enum Key : std::uint64_t {
        kWhole,               // the name
        kLessOne,             // the name without its last character
        kLessTwo,             // the name without its last two characters
        kFirstWordLessOne,    // first word less 1, a space, the rest
        kStemAndRest,         // first word less 2, a space, the rest
        kStemAndRestLessOne,  // first word less 2, a space, the rest less 1
        kEnStem,              // first word less 2, of a first word that ends in "en"
    };

  private:
    // One key and its slots: most keys have one slot, kept in place; keys of several slots (two
    // slots holding one name after a rewrite, or names that share a shortened form) point to an
    // ascending list.
    struct Entry {
        std::uint64_t key = 0;   // 0: an empty place
        std::int32_t value = 0;  // a slot, or ~index into lists_
    };

    template <typename Visit>
    static void ForEachStoredKey(std::string_view name, Visit&& visit);
    void Probe(Key key, std::uint64_t textHash, std::vector<MonsterSlot>& out) const;
    [[nodiscard]] bool MayHold(Key key, std::uint64_t textHash) const;

    // An open-addressing table with linear probing: a lookup touches one or two cache lines.
    [[nodiscard]] const Entry* Find(std::uint64_t key) const;
    void Insert(std::uint64_t key, std::int16_t slot);
    void Erase(std::uint64_t key, std::int16_t slot);
    void EraseAt(std::size_t place);
    void Grow();

    std::vector<Entry> table_;
    std::size_t used_ = 0;
    std::vector<std::vector<std::int16_t>> lists_;
    std::vector<std::int32_t> freeLists_;
    // One bit per key ever filed: most keys that a lookup builds are absent, and the bit tells so
    // from a small table that stays in cache.
    std::vector<std::uint64_t> filter_;
    // The words of the filter with a bit set, so that emptying costs what was filed.
    std::vector<std::uint32_t> filterWordsInUse_;
    // How many stored names end in "ves", "ies" and "en": lookups of the forms that only such
    // names can be are skipped while there are none.
    std::array<int, 3> endings_{};
    // No stored name has ever been longer since the last Clear.
    std::size_t longestStored_ = 0;
};

}  // namespace brennock

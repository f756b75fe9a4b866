#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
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
    };

  private:
    // Slots of one key, ascending; two slots can hold one name after a rewrite.
    using SlotList = std::vector<std::int16_t>;

    template <typename Visit>
    static void ForEachStoredKey(std::string_view name, Visit&& visit);
    void Probe(Key key, std::uint64_t textHash, std::vector<MonsterSlot>& out) const;

    std::unordered_map<std::uint64_t, SlotList> slots_;
    // One bit per key ever filed: most keys that a lookup builds are absent, and the bit tells so
    // from a small table that stays in cache.
    std::vector<std::uint64_t> filter_;
};

}  // namespace brennock

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "slots.h"

namespace brennock {

// Finds, for a new monster name, the few stored names that can fold with it (the same name, a
// plural or singular form, an -en / -an form, a first word one letter longer). Every stored name
// is filed under a handful of keys built from it; a lookup builds the matching keys from the new
// name. The answer is a superset: the caller still runs the real tests on each candidate.
class MonsterNameIndex {
public:
    void Add(MonsterSlot slot, std::string_view name);
    void Remove(MonsterSlot slot, std::string_view name);
    void Clear();

    // The slots whose stored names could pass a folding test with `name`, ascending, no repeats.
    void CollectCandidates(std::string_view name, std::vector<MonsterSlot>& out) const;

private:
    enum Key : std::size_t {
        kWhole,                 // the name
        kLessOne,               // the name without its last character
        kLessTwo,               // the name without its last two characters
        kFirstWordLessOne,      // first word less 1, a space, the rest
        kStemAndRest,           // first word less 2, a space, the rest
        kStemAndRestLessOne,    // first word less 2, a space, the rest less 1
        kKeyCount
    };

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };
    // Slots of one key, ascending; two slots can hold one name after a rewrite.
    using SlotList = std::vector<std::int16_t>;
    using KeyMap = std::unordered_map<std::string, SlotList, TextHash, std::equal_to<>>;

    template <typename Visit>
    static void ForEachStoredKey(std::string_view name, std::string& scratch, Visit&& visit);

    void Lookup(Key key, std::string_view text, std::vector<MonsterSlot>& out) const;

    // One bit per hash of every key ever filed: most keys that a lookup builds are absent, and
    // the bit tells so from a small table that stays in cache, before any map is touched.
    static std::size_t FilterBit(Key key, std::string_view text);
    [[nodiscard]] bool MayHold(Key key, std::string_view text) const;

    std::array<KeyMap, kKeyCount> maps_;
    std::vector<std::uint64_t> filter_;
};

}  // namespace brennock

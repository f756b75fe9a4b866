#include "monster_name_index.h"

#include <algorithm>

namespace brennock {
namespace {

std::string_view Less(std::string_view text, std::size_t count) {
    return text.substr(0, text.size() - count);
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Builds "a b c" into one reusable buffer.
std::string_view Join(std::string& scratch, std::string_view a, std::string_view b = {},
                      std::string_view c = {}) {
    scratch.assign(a);
    scratch.append(b);
    scratch.append(c);
    return scratch;
}

constexpr std::size_t kFilterBits = std::size_t{1} << 21;

}  // namespace

std::size_t MonsterNameIndex::FilterBit(Key key, std::string_view text) {
    const std::size_t hash = std::hash<std::string_view>{}(text) ^ (key * 0x9E3779B97F4A7C15ULL);
    return (hash ^ (hash >> 29)) & (kFilterBits - 1);
}

bool MonsterNameIndex::MayHold(Key key, std::string_view text) const {
    if (filter_.empty()) {
        return false;
    }
    const std::size_t bit = FilterBit(key, text);
    return (filter_[bit / 64] >> (bit % 64)) & 1U;
}

template <typename Visit>
void MonsterNameIndex::ForEachStoredKey(std::string_view name, std::string& scratch,
                                        Visit&& visit) {
    visit(kWhole, name);
    if (name.size() >= 1) {
        visit(kLessOne, Less(name, 1));
    }
    if (name.size() >= 2) {
        visit(kLessTwo, Less(name, 2));
    }
    const auto space = name.find(' ');
    if (space == std::string_view::npos) {
        return;
    }
    const std::string_view firstWord = name.substr(0, space);
    const std::string_view rest = name.substr(space + 1);
    if (firstWord.size() >= 1) {
        visit(kFirstWordLessOne, Join(scratch, Less(firstWord, 1), " ", rest));
    }
    if (firstWord.size() >= 2) {
        visit(kStemAndRest, Join(scratch, Less(firstWord, 2), " ", rest));
        if (rest.size() >= 1) {
            visit(kStemAndRestLessOne, Join(scratch, Less(firstWord, 2), " ", Less(rest, 1)));
        }
    }
}

void MonsterNameIndex::Add(MonsterSlot slot, std::string_view name) {
    if (name.empty()) {
        return;  // a free slot
    }
    if (filter_.empty()) {
        filter_.assign(kFilterBits / 64, 0);
    }
    std::string scratch;
    ForEachStoredKey(name, scratch, [&](Key key, std::string_view text) {
        const std::size_t bit = FilterBit(key, text);
        filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        auto it = maps_[key].find(text);
        if (it == maps_[key].end()) {
            it = maps_[key].emplace(std::string(text), SlotList{}).first;
        }
        SlotList& slots = it->second;
        const auto value = static_cast<std::int16_t>(slot.value());
        slots.insert(std::lower_bound(slots.begin(), slots.end(), value), value);
    });
}

void MonsterNameIndex::Remove(MonsterSlot slot, std::string_view name) {
    if (name.empty()) {
        return;
    }
    std::string scratch;
    ForEachStoredKey(name, scratch, [&](Key key, std::string_view text) {
        const auto it = maps_[key].find(text);
        if (it == maps_[key].end()) {
            return;
        }
        SlotList& slots = it->second;
        const auto value = static_cast<std::int16_t>(slot.value());
        const auto at = std::lower_bound(slots.begin(), slots.end(), value);
        if (at != slots.end() && *at == value) {
            slots.erase(at);
        }
        if (slots.empty()) {
            maps_[key].erase(it);
        }
    });
}

void MonsterNameIndex::Clear() {
    for (auto& map : maps_) {
        map.clear();
    }
    filter_.clear();
}

void MonsterNameIndex::Lookup(Key key, std::string_view text,
                              std::vector<MonsterSlot>& out) const {
    if (!MayHold(key, text)) {
        return;
    }
    const auto it = maps_[key].find(text);
    if (it != maps_[key].end()) {
        for (const auto slot : it->second) {
            out.emplace_back(slot);
        }
    }
}

void MonsterNameIndex::CollectCandidates(std::string_view name,
                                         std::vector<MonsterSlot>& out) const {
    out.clear();
    std::string scratch;

    // Stored names that the whole-name tests can pair with this one.
    Lookup(kWhole, name, out);
    Lookup(kWhole, Join(scratch, name, "s"), out);
    Lookup(kWhole, Join(scratch, name, "es"), out);
    if (EndsWith(name, "s")) {
        Lookup(kWhole, Less(name, 1), out);
    }
    if (EndsWith(name, "es")) {
        Lookup(kWhole, Less(name, 2), out);
    }
    if (name.size() >= 1) {
        Lookup(kWhole, Join(scratch, Less(name, 1), "ves"), out);
        Lookup(kWhole, Join(scratch, Less(name, 1), "ies"), out);
    }
    if (name.size() >= 2) {
        Lookup(kWhole, Join(scratch, Less(name, 2), "en"), out);
    }
    if (EndsWith(name, "ves") || EndsWith(name, "ies")) {
        Lookup(kLessOne, Less(name, 3), out);  // stored "Wolf" for "Wolves", any last letter
    }
    if (EndsWith(name, "en")) {
        Lookup(kLessTwo, Less(name, 2), out);  // stored "Swordsman" for "Swordsmen"
    }

    const auto space = name.find(' ');
    if (space != std::string_view::npos) {
        const std::string_view firstWord = name.substr(0, space);
        const std::string_view rest = name.substr(space + 1);
        // First word one letter longer or shorter, same rest.
        Lookup(kFirstWordLessOne, name, out);
        if (firstWord.size() >= 1) {
            Lookup(kWhole, Join(scratch, Less(firstWord, 1), " ", rest), out);
        }
        // First words that are -en / -an forms of each other share their stem; the rests are
        // equal or plural and singular forms of each other.
        if (firstWord.size() >= 2) {
            const std::string stem(Less(firstWord, 2));
            const auto lookupRest = [&](Key key, std::string_view a, std::string_view b = {}) {
                scratch.assign(stem);
                scratch.append(" ");
                scratch.append(a);
                scratch.append(b);
                Lookup(key, scratch, out);
            };
            lookupRest(kStemAndRest, rest);
            lookupRest(kStemAndRest, rest, "s");
            lookupRest(kStemAndRest, rest, "es");
            if (EndsWith(rest, "s")) {
                lookupRest(kStemAndRest, Less(rest, 1));
            }
            if (EndsWith(rest, "es")) {
                lookupRest(kStemAndRest, Less(rest, 2));
            }
            if (rest.size() >= 1) {
                lookupRest(kStemAndRest, Less(rest, 1), "ves");
                lookupRest(kStemAndRest, Less(rest, 1), "ies");
            }
            if (EndsWith(rest, "ves") || EndsWith(rest, "ies")) {
                lookupRest(kStemAndRestLessOne, Less(rest, 3));
            }
        }
    }

    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace brennock

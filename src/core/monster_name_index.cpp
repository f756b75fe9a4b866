// SPDX-License-Identifier: MIT
#include "monster_name_index.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <type_traits>

namespace brennock {
namespace {

constexpr std::size_t kFilterBits = std::size_t{1} << 21;
constexpr std::size_t kFirstTableSize = 1024;

// A polynomial hash, so that the hash of a text built from pieces of a name and short endings can
// be composed from the pieces without building the text.
constexpr std::uint64_t kBase = 0x100000001B3ULL;

std::uint64_t Extend(std::uint64_t hash, std::string_view text) {
    for (const char c : text) {
        hash = hash * kBase + static_cast<unsigned char>(c) + 1;
    }
    return hash;
}

std::uint64_t TextHash(std::string_view text) {
    return Extend(0, text);
}

// Spreads the bits of a key's hash, its kind mixed in. Never 0, which marks an empty place.
std::uint64_t FinalHash(MonsterNameIndex::Key key, std::uint64_t textHash) {
    std::uint64_t x = textHash ^ ((key + 1) * 0x9E3779B97F4A7C15ULL);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x == 0 ? 1 : x;
}

// Where a key's probing starts: high bits, since the filter uses the low ones.
std::size_t Home(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>(key >> 32) & mask;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.ends_with(end);
}

// kBase to the power of `exponent`, in the hash's wrapping arithmetic.
std::uint64_t Power(std::size_t exponent) {
    std::uint64_t result = 1;
    for (std::uint64_t factor = kBase; exponent != 0; exponent >>= 1, factor *= factor) {
        if ((exponent & 1) != 0) {
            result *= factor;
        }
    }
    return result;
}

// The hashes of a name's prefixes at the few lengths that a lookup's keys cut it at, from one
// pass over the name, so that a lookup needs no memory that grows with the name: the name less
// 0 to 3 characters and, when it holds a space, its first word less 1 and 2 and the text up to
// the rest.
class NameHashes {
  public:
    NameHashes(std::string_view name, std::size_t space) {
        std::array<std::size_t, 3> wordCuts{};
        std::size_t words = 0;
        if (space != std::string_view::npos) {
            for (const std::size_t cut : {2U, 1U}) {
                if (space >= cut) {
                    wordCuts[words++] = space - cut;
                }
            }
            wordCuts[words++] = space + 1;
        }
        // Both lists ascend: merge them, so that one pass reaches every length in turn.
        std::size_t word = 0;
        for (const std::size_t cut : {3U, 2U, 1U, 0U}) {
            if (name.size() < cut) {
                continue;
            }
            for (; word < words && wordCuts[word] < name.size() - cut; ++word) {
                Reach(name, wordCuts[word]);
            }
            Reach(name, name.size() - cut);
        }
    }
    // The hash of name[from, to), both among the lengths above (from may also be 0).
    [[nodiscard]] std::uint64_t Range(std::size_t from, std::size_t to) const {
        if (from == 0) {
            return Prefix(to);
        }
        return Prefix(to) - Prefix(from) * Power(to - from);
    }
    // The hash of a text followed by name[from, to).
    [[nodiscard]] std::uint64_t Append(std::uint64_t hash, std::size_t from, std::size_t to) const {
        return hash * Power(to - from) + Range(from, to);
    }

  private:
    struct Cut {
        std::size_t length = 0;
        std::uint64_t hash = 0;
    };

    void Reach(std::string_view name, std::size_t length) {
        const Cut last = count_ == 0 ? Cut{} : cuts_[count_ - 1];
        cuts_[count_++] = {length,
                           Extend(last.hash, name.substr(last.length, length - last.length))};
    }
    [[nodiscard]] std::uint64_t Prefix(std::size_t length) const {
        for (std::size_t i = 0; i < count_; ++i) {
            if (cuts_[i].length == length) {
                return cuts_[i].hash;
            }
        }
        assert(length == 0);
        return 0;
    }

    std::array<Cut, 7> cuts_{};
    std::size_t count_ = 0;
};

constexpr std::array<std::string_view, 3> kCountedEndings = {"ves", "ies", "en"};

}  // namespace

MonsterNameIndex::MonsterNameIndex() = default;

template <typename Visit>
void MonsterNameIndex::ForEachStoredKey(std::string_view name, Visit&& visit) {
    const std::size_t n = name.size();
    visit(kWhole, TextHash(name));
    if (n >= 1) {
        visit(kLessOne, TextHash(name.substr(0, n - 1)));
    }
    if (n >= 2) {
        visit(kLessTwo, TextHash(name.substr(0, n - 2)));
    }
    const auto space = name.find(' ');
    if (space == std::string_view::npos) {
        return;
    }
    const std::string_view firstWord = name.substr(0, space);
    const std::string_view rest = name.substr(space + 1);
    const auto joined = [](std::string_view a, std::string_view b) {
        return Extend(Extend(TextHash(a), " "), b);
    };
    if (!firstWord.empty()) {
        visit(kFirstWordLessOne, joined(firstWord.substr(0, firstWord.size() - 1), rest));
    }
    if (firstWord.size() >= 2) {
        const std::string_view stem = firstWord.substr(0, firstWord.size() - 2);
        visit(kStemAndRest, joined(stem, rest));
        if (!rest.empty()) {
            visit(kStemAndRestLessOne, joined(stem, rest.substr(0, rest.size() - 1)));
        }
        if (firstWord.ends_with("en")) {
            visit(kEnStem, TextHash(stem));
        }
    }
}

const MonsterNameIndex::Entry* MonsterNameIndex::Find(std::uint64_t key) const {
    if (table_.empty()) {
        return nullptr;
    }
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = Home(key, mask);; i = (i + 1) & mask) {
        if (table_[i].key == key) {
            return &table_[i];
        }
        if (table_[i].key == 0) {
            return nullptr;
        }
    }
}

void MonsterNameIndex::Grow() {
    std::vector<Entry> old = std::move(table_);
    table_.assign(old.empty() ? kFirstTableSize : old.size() * 2, Entry{});
    const std::size_t mask = table_.size() - 1;
    for (const Entry& entry : old) {
        if (entry.key != 0) {
            std::size_t i = Home(entry.key, mask);
            while (table_[i].key != 0) {
                i = (i + 1) & mask;
            }
            table_[i] = entry;
        }
    }
}

void MonsterNameIndex::Insert(std::uint64_t key, std::int16_t slot) {
    if ((used_ + 1) * 2 > table_.size()) {
        Grow();
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t i = Home(key, mask);
    while (table_[i].key != 0 && table_[i].key != key) {
        i = (i + 1) & mask;
    }
    Entry& entry = table_[i];
    if (entry.key == 0) {
        entry = {key, slot};
        ++used_;
        return;
    }
    if (entry.value >= 0) {
        if (entry.value == slot) {
            return;
        }
        std::int32_t list = 0;
        if (!freeLists_.empty()) {
            list = freeLists_.back();
            freeLists_.pop_back();
        } else {
            list = static_cast<std::int32_t>(lists_.size());
            lists_.emplace_back();
        }
        lists_[static_cast<std::size_t>(list)] = {static_cast<std::int16_t>(entry.value)};
        entry.value = ~list;
    }
    const auto listIndex = ~entry.value;
    auto& list = lists_[static_cast<std::size_t>(listIndex)];
    const auto at = std::lower_bound(list.begin(), list.end(), slot);
    if (at == list.end() || *at != slot) {
        list.insert(at, slot);
    }
}

void MonsterNameIndex::EraseAt(std::size_t place) {
    // Backward shift: later entries of the same run move up, so no lookup stops short.
    const std::size_t mask = table_.size() - 1;
    std::size_t hole = place;
    for (std::size_t i = (hole + 1) & mask; table_[i].key != 0; i = (i + 1) & mask) {
        const std::size_t home = Home(table_[i].key, mask);
        const bool movable = hole <= i ? (home <= hole || home > i) : (home <= hole && home > i);
        if (movable) {
            table_[hole] = table_[i];
            hole = i;
        }
    }
    table_[hole] = Entry{};
    --used_;
}

void MonsterNameIndex::Erase(std::uint64_t key, std::int16_t slot) {
    const Entry* found = Find(key);
    if (found == nullptr) {
        return;
    }
    const auto place = static_cast<std::size_t>(found - table_.data());
    Entry& entry = table_[place];
    if (entry.value >= 0) {
        if (entry.value == slot) {
            EraseAt(place);
        }
        return;
    }
    const auto listIndex = ~entry.value;
    auto& list = lists_[static_cast<std::size_t>(listIndex)];
    const auto at = std::lower_bound(list.begin(), list.end(), slot);
    if (at != list.end() && *at == slot) {
        list.erase(at);
    }
    if (list.size() == 1) {
        freeLists_.push_back(~entry.value);
        entry.value = list.front();
        list.clear();
    }
}

void MonsterNameIndex::Add(MonsterSlot slot, std::string_view name) {
    if (name.empty()) {
        return;  // a free slot
    }
    if (filter_.empty()) {
        filter_.assign(kFilterBits / 64, 0);
    }
    for (std::size_t i = 0; i < kCountedEndings.size(); ++i) {
        endings_[i] += name.ends_with(kCountedEndings[i]) ? 1 : 0;
    }
    longestStored_ = std::max(longestStored_, name.size());
    const auto value = static_cast<std::int16_t>(slot.value());
    ForEachStoredKey(name, [&](Key key, std::uint64_t textHash) {
        const std::uint64_t hash = FinalHash(key, textHash);
        const std::uint64_t bit = hash & (kFilterBits - 1);
        std::uint64_t& word = filter_[bit / 64];
        if (word == 0) {
            filterWordsInUse_.push_back(static_cast<std::uint32_t>(bit / 64));
        }
        word |= std::uint64_t{1} << (bit % 64);
        Insert(hash, value);
    });
}

void MonsterNameIndex::Remove(MonsterSlot slot, std::string_view name) {
    if (name.empty()) {
        return;
    }
    for (std::size_t i = 0; i < kCountedEndings.size(); ++i) {
        endings_[i] -= name.ends_with(kCountedEndings[i]) ? 1 : 0;
    }
    const auto value = static_cast<std::int16_t>(slot.value());
    ForEachStoredKey(
        name, [&](Key key, std::uint64_t textHash) { Erase(FinalHash(key, textHash), value); });
}

// A store is often emptied while it holds few names: the first table and the filter stay
// allocated, and of the filter only the words in use are zeroed. A grown table is given back.
void MonsterNameIndex::Clear() {
    if (table_.size() > kFirstTableSize) {
        table_ = {};
    } else if (!table_.empty()) {
        static_assert(std::is_trivially_copyable_v<Entry>);
        std::memset(static_cast<void*>(table_.data()), 0, table_.size() * sizeof(Entry));
    }
    used_ = 0;
    lists_.clear();
    freeLists_.clear();
    if (filterWordsInUse_.size() * 8 < filter_.size()) {
        for (const std::uint32_t word : filterWordsInUse_) {
            filter_[word] = 0;
        }
    } else if (!filter_.empty()) {
        std::memset(filter_.data(), 0, filter_.size() * sizeof(std::uint64_t));
    }
    filterWordsInUse_.clear();
    endings_ = {};
    longestStored_ = 0;
}

bool MonsterNameIndex::MayHold(Key key, std::uint64_t textHash) const {
    if (filter_.empty()) {
        return false;
    }
    const std::uint64_t bit = FinalHash(key, textHash) & (kFilterBits - 1);
    return ((filter_[bit / 64] >> (bit % 64)) & 1U) != 0;
}

void MonsterNameIndex::Probe(Key key, std::uint64_t textHash, std::vector<MonsterSlot>& out) const {
    if (!MayHold(key, textHash)) {
        return;
    }
    const Entry* entry = Find(FinalHash(key, textHash));
    if (entry == nullptr) {
        return;
    }
    if (entry->value >= 0) {
        out.emplace_back(entry->value);
        return;
    }
    const auto listIndex = ~entry->value;
    for (const auto slot : lists_[static_cast<std::size_t>(listIndex)]) {
        out.emplace_back(slot);
    }
}

void MonsterNameIndex::CollectCandidates(std::string_view name,
                                         std::vector<MonsterSlot>& out) const {
    out.clear();
    const std::size_t n = name.size();
    // No folding test pairs names whose lengths differ by more than two.
    if (used_ == 0 || n > longestStored_ + 2) {
        return;
    }
    const auto space = name.find(' ');
    const std::size_t restAt = space + 1;
    const NameHashes h(name, space);
    const std::uint64_t whole = h.Range(0, n);

    // Stored names that the whole-name tests can pair with this one.
    Probe(kWhole, whole, out);
    Probe(kWhole, Extend(whole, "s"), out);
    Probe(kWhole, Extend(whole, "es"), out);
    if (EndsWith(name, "s")) {
        Probe(kWhole, h.Range(0, n - 1), out);
    }
    if (EndsWith(name, "es")) {
        Probe(kWhole, h.Range(0, n - 2), out);
    }
    if (n >= 1 && endings_[0] > 0) {
        Probe(kWhole, Extend(h.Range(0, n - 1), "ves"), out);
    }
    if (n >= 1 && endings_[1] > 0) {
        Probe(kWhole, Extend(h.Range(0, n - 1), "ies"), out);
    }
    if (n >= 2 && endings_[2] > 0) {
        Probe(kWhole, Extend(h.Range(0, n - 2), "en"), out);
    }
    if (EndsWith(name, "ves") || EndsWith(name, "ies")) {
        Probe(kLessOne, h.Range(0, n - 3), out);  // stored "Wolf" for "Wolves": any last letter
    }
    if (EndsWith(name, "en")) {
        Probe(kLessTwo, h.Range(0, n - 2), out);  // stored "Swordsman" for "Swordsmen"
    }

    if (space != std::string_view::npos) {
        const std::string_view rest = name.substr(restAt);
        // First word one letter longer or shorter, same rest.
        Probe(kFirstWordLessOne, whole, out);
        if (space >= 1) {
            Probe(kWhole, h.Append(Extend(h.Range(0, space - 1), " "), restAt, n), out);
        }
        // First words that are -en / -an forms of each other share their stem; the rests are
        // equal, or plural and singular forms of each other. Unless this first word ends in
        // "en", only a stored first word that does can be its -en form.
        const std::string_view firstWord = name.substr(0, space);
        if (space >= 2 && (firstWord.ends_with("en") || MayHold(kEnStem, h.Range(0, space - 2)))) {
            const std::uint64_t stem = Extend(h.Range(0, space - 2), " ");
            const auto probeRest = [&](Key key, std::size_t cut, std::string_view ending) {
                Probe(key, Extend(h.Append(stem, restAt, n - cut), ending), out);
            };
            probeRest(kStemAndRest, 0, "");
            probeRest(kStemAndRest, 0, "s");
            probeRest(kStemAndRest, 0, "es");
            if (EndsWith(rest, "s")) {
                probeRest(kStemAndRest, 1, "");
            }
            if (EndsWith(rest, "es")) {
                probeRest(kStemAndRest, 2, "");
            }
            if (!rest.empty()) {
                probeRest(kStemAndRest, 1, "ves");
                probeRest(kStemAndRest, 1, "ies");
            }
            if (EndsWith(rest, "ves") || EndsWith(rest, "ies")) {
                probeRest(kStemAndRestLessOne, 3, "");
            }
        }
    }

    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace brennock

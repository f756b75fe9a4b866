// SPDX-License-Identifier: MIT
#include "monster_types.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "tally_store.h"
#include "text_hash.h"

namespace brennock {
namespace {

// Every cut below is guarded: a name or word shorter than the cut makes its test not hold.
std::optional<std::string_view> Less(std::string_view text, std::size_t count) {
    if (text.size() < count) {
        return std::nullopt;
    }
    return text.substr(0, text.size() - count);
}

// a + b == whole, without building a + b.
bool IsJoin(std::string_view whole, std::string_view a, std::string_view b) {
    return whole.size() == a.size() + b.size() && whole.starts_with(a) && whole.ends_with(b);
}

// "x less k, followed by ending" == other
bool CutAndAppendEquals(std::string_view x, std::size_t k, std::string_view ending,
                        std::string_view other) {
    const auto cut = Less(x, k);
    return cut && IsJoin(other, *cut, ending);
}

std::string Concat(std::string_view a, std::string_view b, std::string_view c = {},
                   std::string_view d = {}) {
    std::string text;
    text.reserve(a.size() + b.size() + c.size() + d.size());
    text.append(a).append(b).append(c).append(d);
    return text;
}

struct SplitName {
    std::string_view firstWord;
    std::string_view rest;
};

std::optional<SplitName> SplitAtFirstSpace(std::string_view name) {
    const auto space = name.find(' ');
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    return SplitName{name.substr(0, space), name.substr(space + 1)};
}

// The rests of two names whose first words are -an / -en forms of each other fold when they are
// the same or plural and singular forms, by the rules of whole names; the answer is the singular
// rest.
std::optional<std::string> SingularRest(std::string_view nr, std::string_view mr) {
    if (nr == mr) {  // the same rest
        return std::string(mr);
    }
    if (IsJoin(mr, nr, "s")) {  // plus "s"
        return std::string(*Less(mr, 1));
    }
    if (IsJoin(nr, mr, "s")) {
        return std::string(mr);
    }
    if (IsJoin(mr, nr, "es")) {  // plus "es"
        return std::string(*Less(mr, 2));
    }
    if (IsJoin(nr, mr, "es")) {
        return std::string(mr);
    }
    if (CutAndAppendEquals(nr, 1, "ves", mr)) {  // less the last letter, plus "ves"
        return Concat(*Less(mr, 3), "f");
    }
    if (CutAndAppendEquals(mr, 1, "ves", nr)) {
        return std::string(mr);
    }
    if (CutAndAppendEquals(nr, 1, "ies", mr)) {  // less the last letter, plus "ies"
        return Concat(*Less(mr, 3), "y");
    }
    if (CutAndAppendEquals(mr, 1, "ies", nr)) {
        return std::string(mr);
    }
    return std::nullopt;
}

std::optional<FoldingMatch> MatchFirstWords(const SplitName& n, const SplitName& m,
                                            std::string_view storedName) {
    // The first words are -an / -en forms of each other, the rests plural forms.
    const bool mIsEnOfN = CutAndAppendEquals(n.firstWord, 2, "en", m.firstWord);
    const bool nIsEnOfM = CutAndAppendEquals(m.firstWord, 2, "en", n.firstWord);
    if (mIsEnOfN || nIsEnOfM) {
        if (auto rest = SingularRest(n.rest, m.rest)) {
            if (nIsEnOfM) {
                return FoldingMatch{FoldingTest::FirstWordEnRestPlural, std::string(storedName)};
            }
            return FoldingMatch{FoldingTest::FirstWordEnRestPlural,
                                Concat(*Less(m.firstWord, 2), "an", " ", *rest)};
        }
    }
    // The same rest, and one first word one character longer than the other.
    if (n.rest == m.rest) {
        const auto nShorter = Less(n.firstWord, 1);
        const auto mShorter = Less(m.firstWord, 1);
        const bool nLonger = nShorter && *nShorter == m.firstWord;
        if (nLonger || (mShorter && *mShorter == n.firstWord)) {
            if (nLonger) {
                return FoldingMatch{FoldingTest::FirstWordOneLonger, std::string(storedName)};
            }
            return FoldingMatch{FoldingTest::FirstWordOneLonger, Concat(*mShorter, " ", m.rest)};
        }
    }
    return std::nullopt;
}

}  // namespace

// The rules in the order they are tried, and how the index (MonsterNameIndex) finds the few
// stored names M that a new name N may fold onto: for every stored name it files the keys in the
// middle column, and a lookup probes the keys on the right, then runs the rules on every slot
// found, lowest first. A new rule adds its row here, its test below, its keys to
// MonsterNameIndex::ForEachStoredKey and its lookups to MonsterNameIndex::CollectCandidates.
//
// X-k is X less its last k characters; fw and rest are the texts before and after the first
// space (of M in the middle column, of N on the right); stem is fw-2 followed by a space. Every
// name is filed under kWhole, which serves several rules. Lookups marked * are made only while
// some stored name ends in "ves", "ies" or "en" respectively.
//
// Rule                   Keys filed for M                 Lookups for N
// Exact                  kWhole: M                        kWhole: N
// FirstWordEnRestPlural  kStemAndRest: stem rest          only when fw ends in "en" or kEnStem
//                        kStemAndRestLessOne:             holds fw-2:
//                          stem rest-1                    kStemAndRest: stem rest, stem rest+"s",
//                        kEnStem: fw-2, when fw ends        stem rest+"es", stem rest-1 (rest
//                          in "en"                          ends in "s"), stem rest-2 (rest
//                                                           ends in "es"), stem rest-1+"ves",
//                                                           stem rest-1+"ies";
//                                                         kStemAndRestLessOne: stem rest-3
//                                                           (rest ends in "ves" or "ies")
// FirstWordOneLonger     kFirstWordLessOne: fw-1 rest     kFirstWordLessOne: N;
//                                                         kWhole: fw-1 rest
// PluralS                kWhole: M                        kWhole: N+"s"; N-1 (N ends in "s")
// PluralEs               kWhole: M                        kWhole: N+"es"; N-2 (N ends in "es")
// FToVes                 kWhole: M; kLessOne: M-1         kWhole: N-1+"ves" *;
//                                                         kLessOne: N-3 (N ends in "ves")
// YToIes                 kWhole: M; kLessOne: M-1         kWhole: N-1+"ies" *;
//                                                         kLessOne: N-3 (N ends in "ies")
// AnToEn                 kWhole: M; kLessTwo: M-2         kWhole: N-2+"en" *;
//                                                         kLessTwo: N-2 (N ends in "en")
//
// No rule pairs names whose lengths differ by more than two: a name longer than every stored
// name by more makes no lookups at all.
std::optional<FoldingMatch> MatchMonsterName(std::string_view n, std::string_view m) {
    // The quick answer for most pairs; the rules below never pair such names.
    constexpr std::size_t kWidestChange = 2;
    if (n.size() > m.size() + kWidestChange || m.size() > n.size() + kWidestChange) {
        return std::nullopt;
    }
    const auto unchanged = [&](FoldingTest test) { return FoldingMatch{test, std::string(m)}; };
    if (n == m) {
        return unchanged(FoldingTest::Exact);
    }
    if (const auto splitN = SplitAtFirstSpace(n)) {
        if (const auto splitM = SplitAtFirstSpace(m)) {
            if (auto match = MatchFirstWords(*splitN, *splitM, m)) {
                return match;
            }
        }
    }
    if (IsJoin(m, n, "s")) {
        return FoldingMatch{FoldingTest::PluralS, std::string(*Less(m, 1))};
    }
    if (IsJoin(n, m, "s")) {
        return unchanged(FoldingTest::PluralS);
    }
    if (IsJoin(m, n, "es")) {
        return FoldingMatch{FoldingTest::PluralEs, std::string(*Less(m, 2))};
    }
    if (IsJoin(n, m, "es")) {
        return unchanged(FoldingTest::PluralEs);
    }
    if (CutAndAppendEquals(n, 1, "ves", m)) {
        return FoldingMatch{FoldingTest::FToVes, Concat(*Less(m, 3), "f")};
    }
    if (CutAndAppendEquals(m, 1, "ves", n)) {
        return unchanged(FoldingTest::FToVes);
    }
    if (CutAndAppendEquals(n, 1, "ies", m)) {
        return FoldingMatch{FoldingTest::YToIes, Concat(*Less(m, 3), "y")};
    }
    if (CutAndAppendEquals(m, 1, "ies", n)) {
        return unchanged(FoldingTest::YToIes);
    }
    if (CutAndAppendEquals(n, 2, "en", m)) {
        return FoldingMatch{FoldingTest::AnToEn, Concat(*Less(m, 2), "an")};
    }
    if (CutAndAppendEquals(m, 2, "en", n)) {
        return unchanged(FoldingTest::AnToEn);
    }
    return std::nullopt;
}

MonsterTypes::MonsterTypes() : names_(kMonsterSlots + 1) {}

MonsterTypes::~MonsterTypes() = default;

void MonsterTypes::SetName(MonsterSlot m, std::string name) {
    std::string& stored = names_[Index(m)];
    if (stored == name) {
        return;
    }
    if (journal_ != nullptr) {
        journal_->NoteMonsterName(m, stored);
    }
    if (m.value() == 0) {
        stored = std::move(name);
        return;
    }
    if (!name.empty()) {
        highWater_ = std::max(highWater_, m.value());
    }
    index_.Remove(m, stored);
    index_.Add(m, name);
    if (name.empty()) {
        freeHint_ = std::min(freeHint_, m.value());
    }
    stored = std::move(name);
    memo_.NoteChange(m, stored);
}

bool MonsterTypes::Holds(std::string_view name) const {
    candidates_.clear();
    index_.CollectCandidates(name, candidates_);
    return std::any_of(candidates_.begin(), candidates_.end(),
                       [&](MonsterSlot slot) { return names_[Index(slot)] == name; });
}

MonsterSlot MonsterTypes::LowestFreeSlot() const {
    while (freeHint_ <= kMonsterSlots && !names_[static_cast<std::size_t>(freeHint_)].empty()) {
        ++freeHint_;
    }
    return freeHint_ <= kMonsterSlots ? MonsterSlot(freeHint_) : MonsterSlot(0);
}

MonsterSlot MonsterTypes::FindOrAdd(std::string_view name, UserDialogs& dialogs) {
    const std::uint64_t hash = ShortTextHash(name);
    if (const MonsterSlot known = memo_.Find(name, hash); !known.isNone()) {
        return known;
    }
    // Only an answer that changed nothing is sure to be the same next time: a rewritten name
    // may no longer fold with this one. An empty name found no stored name, only a free slot,
    // which any later name can take.
    const auto remember = [&](MonsterSlot slot, bool changed) {
        if (!changed && !name.empty()) {
            memo_.Remember(name, hash, slot);
        }
        return slot;
    };
    index_.CollectCandidates(name, candidates_);
    for (const MonsterSlot slot : candidates_) {
        if (auto match = MatchMonsterName(name, Name(slot))) {
            const bool changed = match->storedName != Name(slot);
            SetName(slot, std::move(match->storedName));
            return remember(slot, changed);
        }
    }
    if (const MonsterSlot free = LowestFreeSlot(); !free.isNone()) {
        SetName(free, std::string(name));
        return free;  // a new type changed the table
    }
    dialogs.NotifyLimit(Limit::MonsterTypes, kMonsterLimitMessage);
    return MonsterSlot(0);
}

void MonsterTypes::Clear() {
    // Nothing stands above the high-water mark, so the walk stops there.
    for (int m = 1; m <= highWater_; ++m) {
        names_[static_cast<std::size_t>(m)].clear();
    }
    index_.Clear();
    memo_.ForgetAll();
    freeHint_ = 1;
    highWater_ = 0;
}

void MonsterTypes::ReplaceContentsWith(MonsterTypes& other) {
    names_.swap(other.names_);
    std::swap(names_[0], other.names_[0]);
    std::swap(index_, other.index_);
    // Neither table's remembered lookups hold for the names it has now.
    memo_.ForgetAll();
    other.memo_.ForgetAll();
    freeHint_ = 1;
    other.freeHint_ = 1;
    std::swap(highWater_, other.highWater_);
}

MonsterSlot FindOrAddMonster(TallyStore& store, std::string_view name, UserDialogs& dialogs) {
    return store.monsters().FindOrAdd(name, dialogs);
}

}  // namespace brennock

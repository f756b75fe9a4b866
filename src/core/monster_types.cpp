#include "monster_types.h"

#include <vector>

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

// The rest tests of T2: the singular rest when one holds.
std::optional<std::string> SingularRest(std::string_view nr, std::string_view mr) {
    if (nr == mr) {  // R1
        return std::string(mr);
    }
    if (IsJoin(mr, nr, "s")) {  // R2
        return std::string(*Less(mr, 1));
    }
    if (IsJoin(nr, mr, "s")) {
        return std::string(mr);
    }
    if (IsJoin(mr, nr, "es")) {  // R3
        return std::string(*Less(mr, 2));
    }
    if (IsJoin(nr, mr, "es")) {
        return std::string(mr);
    }
    if (CutAndAppendEquals(nr, 1, "ves", mr)) {  // R4
        return Concat(*Less(mr, 3), "f");
    }
    if (CutAndAppendEquals(mr, 1, "ves", nr)) {
        return std::string(mr);
    }
    if (CutAndAppendEquals(nr, 1, "ies", mr)) {  // R5
        return Concat(*Less(mr, 3), "y");
    }
    if (CutAndAppendEquals(mr, 1, "ies", nr)) {
        return std::string(mr);
    }
    return std::nullopt;
}

std::optional<FoldingMatch> MatchFirstWords(const SplitName& n, const SplitName& m,
                                            std::string_view storedName) {
    // T2: the first words are -en forms of each other, the rests plural forms.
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
    // T3: the same rest, and one first word one character longer than the other.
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

std::optional<FoldingMatch> MatchMonsterName(std::string_view n, std::string_view m) {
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

MonsterSlot FindOrAddMonster(TallyStore& store, std::string_view name, UserDialogs& dialogs) {
    // While no slot up to the one found has changed, the same name finds the same slot.
    TallyStore::MonsterLookupMemo& memo = store.monsterMemo(std::hash<std::string_view>{}(name));
    const std::uint64_t generation = store.monsterGeneration();
    if (memo.name == name && !memo.slot.isNone() &&
        !store.MonsterSlotsChangedSince(memo.slot, memo.generation)) {
        return memo.slot;
    }
    // Only an answer that changed nothing is sure to be the same next time: a rewritten name
    // may no longer fold with this one. An empty name found no stored name, only a free slot,
    // which any later name can change.
    const auto remember = [&](MonsterSlot slot) {
        if (store.monsterGeneration() == generation && !name.empty()) {
            memo.name.assign(name);
            memo.generation = generation;
            memo.slot = slot;
        }
        return slot;
    };
    thread_local std::vector<MonsterSlot> candidates;
    store.monsterIndex().CollectCandidates(name, candidates);
    for (const MonsterSlot slot : candidates) {
        if (auto match = MatchMonsterName(name, store.MonsterName(slot))) {
            store.SetMonsterName(slot, std::move(match->storedName));
            return remember(slot);
        }
    }
    if (const MonsterSlot free = store.LowestFreeMonsterSlot(); !free.isNone()) {
        store.SetMonsterName(free, std::string(name));
        return remember(free);
    }
    dialogs.NotifyLimit(Limit::MonsterTypes, kMonsterLimitMessage);
    return MonsterSlot(0);
}

}  // namespace brennock

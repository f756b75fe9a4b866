// SPDX-License-Identifier: MIT
#include "monster_lookup_memo.h"

#include <limits>
#include <optional>

#include "monster_types.h"
#include "text_hash.h"

namespace brennock {
namespace {

// Ids go into the name index as slot numbers, which it keeps in 16 bits.
constexpr std::size_t kMaxIds = std::numeric_limits<std::int16_t>::max();
// Up to this many texts, a change is tested against each of them; beyond, the index finds the
// few it can touch.
constexpr std::size_t kTestedOneByOne = 64;

std::uint64_t HashOf(std::string_view text) {
    return ShortTextHash(text);
}

}  // namespace

MonsterSlot MonsterLookupMemo::Find(std::string_view name, std::uint64_t hash) const {
    const std::int32_t id = FindId(name, hash);
    return id == 0 ? MonsterSlot() : answers_[static_cast<std::size_t>(id)].slot;
}

std::int32_t MonsterLookupMemo::FindId(std::string_view name, std::uint64_t hash) const {
    if (places_.empty()) {
        return 0;
    }
    const std::size_t mask = places_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Place& place = places_[i];
        if (place.id == 0) {
            return 0;
        }
        if (place.hash == hash && answers_[static_cast<std::size_t>(place.id)].text == name) {
            return place.id;
        }
    }
}

void MonsterLookupMemo::Grow() {
    std::vector<Place> old = std::move(places_);
    places_.assign(old.empty() ? 64 : old.size() * 2, Place{});
    const std::size_t mask = places_.size() - 1;
    for (const Place& place : old) {
        if (place.id != 0) {
            std::size_t i = place.hash & mask;
            while (places_[i].id != 0) {
                i = (i + 1) & mask;
            }
            places_[i] = place;
        }
    }
}

void MonsterLookupMemo::Remember(std::string_view name, std::uint64_t hash, MonsterSlot slot) {
    if (freeIds_.empty() && answers_.size() > kMaxIds) {
        ForgetAll();
    }
    if (answers_.empty()) {
        answers_.emplace_back();  // id 0 is never used
    }
    std::int32_t id = 0;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        id = static_cast<std::int32_t>(answers_.size());
        answers_.emplace_back();
    }
    if ((used_ + 1) * 2 > places_.size()) {
        Grow();
    }
    const std::size_t mask = places_.size() - 1;
    std::size_t i = hash & mask;
    while (places_[i].id != 0) {
        i = (i + 1) & mask;
    }
    places_[i] = {hash, id};
    ++used_;

    const auto s = static_cast<std::size_t>(slot.value());
    if (firstForSlot_.size() <= s) {
        firstForSlot_.resize(s + 1, 0);
    }
    Answer& answer = answers_[static_cast<std::size_t>(id)];
    answer.text.assign(name);
    answer.slot = slot;
    answer.nextForSlot = firstForSlot_[s];
    firstForSlot_[s] = id;

    if (indexing_) {
        index_.Add(MonsterSlot(id), answer.text);
        answer.indexed = true;
    } else if (used_ > kTestedOneByOne) {
        indexing_ = true;
        for (std::size_t other = 1; other < answers_.size(); ++other) {
            Answer& remembered = answers_[other];
            if (!remembered.slot.isNone()) {
                index_.Add(MonsterSlot(static_cast<int>(other)), remembered.text);
                remembered.indexed = true;
            }
        }
    }
}

void MonsterLookupMemo::Forget(std::int32_t id) {
    Answer& answer = answers_[static_cast<std::size_t>(id)];
    const std::uint64_t hash = HashOf(answer.text);
    // Backward shift: later places of the same run move up, so that no lookup stops short.
    const std::size_t mask = places_.size() - 1;
    std::size_t hole = hash & mask;
    while (places_[hole].id != id) {
        hole = (hole + 1) & mask;
    }
    for (std::size_t i = (hole + 1) & mask; places_[i].id != 0; i = (i + 1) & mask) {
        const std::size_t home = places_[i].hash & mask;
        const bool movable = hole <= i ? (home <= hole || home > i) : (home <= hole && home > i);
        if (movable) {
            places_[hole] = places_[i];
            hole = i;
        }
    }
    places_[hole] = Place{};
    --used_;

    std::int32_t* link = &firstForSlot_[static_cast<std::size_t>(answer.slot.value())];
    while (*link != id) {
        link = &answers_[static_cast<std::size_t>(*link)].nextForSlot;
    }
    *link = answer.nextForSlot;
    if (answer.indexed) {
        index_.Remove(MonsterSlot(id), answer.text);
    }
    answer = Answer{};
    freeIds_.push_back(id);
}

void MonsterLookupMemo::ForgetAll() {
    places_.clear();
    used_ = 0;
    answers_.clear();
    freeIds_.clear();
    firstForSlot_.clear();
    index_.Clear();
    indexing_ = false;
}

void MonsterLookupMemo::NoteChange(MonsterSlot changed, std::string_view name) {
    const auto s = static_cast<std::size_t>(changed.value());
    if (used_ == 0 || changed.isNone()) {
        return;
    }
    // The texts that found the changed slot find it again, changing nothing, if they fold with
    // its new name as it stands: the lower slots they passed over are unchanged. A freed slot is
    // found by no text, though "s" folds with "".
    if (s < firstForSlot_.size()) {
        for (std::int32_t id = firstForSlot_[s]; id != 0;) {
            const Answer& answer = answers_[static_cast<std::size_t>(id)];
            const std::int32_t next = answer.nextForSlot;
            const auto match = name.empty() ? std::nullopt : MatchMonsterName(answer.text, name);
            if (!match || match->storedName != name) {
                Forget(id);
            }
            id = next;
        }
    }
    if (name.empty()) {
        return;  // and it can take no text from a higher slot
    }
    // A text that found a higher slot finds this one instead if it folds with the new name.
    const auto touched = [&](std::size_t id) {
        const Answer& answer = answers_[id];
        return answer.slot > changed && MatchMonsterName(answer.text, name).has_value();
    };
    if (!indexing_) {
        for (std::size_t id = 1; id < answers_.size(); ++id) {
            if (touched(id)) {
                Forget(static_cast<std::int32_t>(id));
            }
        }
        return;
    }
    // The folding tests hold both ways round, so the index finds the texts that can fold with
    // the new name as it finds stored names for a new one.
    index_.CollectCandidates(name, candidates_);
    for (const MonsterSlot candidate : candidates_) {
        if (touched(static_cast<std::size_t>(candidate.value()))) {
            Forget(candidate.value());
        }
    }
}

}  // namespace brennock

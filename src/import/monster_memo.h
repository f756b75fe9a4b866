// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "monster_name_index.h"
#include "slots.h"
#include "tally_store.h"
#include "user_dialogs.h"

namespace brennock {

// Answers FindOrAddMonster for the monster texts of a run of kill items, remembering what each
// text found so that a text met again is answered without a lookup. An answer that changed
// nothing holds until the table changes in a way that can touch it: the slot found gets another
// name, or a lower slot gets a name that the text folds with. A lookup changes at most the slot
// it answers, so while every lookup goes through here each change is known as it happens, and
// only the texts it can touch are forgotten; a change made anywhere else forgets them all.
class MonsterMemo {
  public:
    MonsterSlot FindOrAdd(TallyStore& store, std::string_view name, UserDialogs& dialogs);

  private:
    // One place of an open-addressing table with linear probing: a remembered text's hash and
    // id, or id 0 for an empty place.
    struct Place {
        std::uint64_t hash = 0;
        std::int32_t id = 0;
    };
    // A remembered text, by id from 1; slot 0 marks an id that is free.
    struct Answer {
        std::string text;
        MonsterSlot slot;
        std::int32_t nextForSlot = 0;  // the next id that found the same slot
        bool indexed = false;
    };

    [[nodiscard]] std::int32_t Find(std::string_view name, std::uint64_t hash) const;
    void Remember(std::string_view name, std::uint64_t hash, MonsterSlot slot);
    void Forget(std::int32_t id);
    void ForgetAll();
    void Grow();
    // Forgets what the change of `changed` to its present name can touch.
    void NoteChange(const TallyStore& store, MonsterSlot changed);

    std::vector<Place> places_;  // a power of two long, at most half full
    std::size_t used_ = 0;
    std::vector<Answer> answers_;
    std::vector<std::int32_t> freeIds_;
    std::vector<std::int32_t> firstForSlot_;  // by slot: the first id that found it
    // The remembered texts filed under their ids, to find those that fold with a new name; kept
    // only once there are too many texts to test one by one.
    MonsterNameIndex index_;
    bool indexing_ = false;
    std::vector<MonsterSlot> candidates_;
    const TallyStore* store_ = nullptr;
    std::uint64_t generation_ = 0;  // the store's generation after the last lookup made here
};

}  // namespace brennock

// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "monster_name_index.h"
#include "slots.h"

namespace brennock {

// What monster texts found in the table of monster types, so that a text met again is answered
// without a lookup. An answer that changed nothing holds until the table changes in a way that
// can touch it: the slot found gets another name, or a lower slot gets a name that the text
// folds with. The table tells of every change of a slot as it happens, and only the texts it can
// touch are forgotten.
class MonsterLookupMemo {
  public:
    // The slot remembered for `name`, whose ShortTextHash is `hash`; slot 0 when there is none.
    [[nodiscard]] MonsterSlot Find(std::string_view name, std::uint64_t hash) const;
    // `name` found `slot` and changed nothing.
    void Remember(std::string_view name, std::uint64_t hash, MonsterSlot slot);
    // The name of `changed` is now `name`: forgets what that can touch.
    void NoteChange(MonsterSlot changed, std::string_view name);
    void ForgetAll();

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

    [[nodiscard]] std::int32_t FindId(std::string_view name, std::uint64_t hash) const;
    void Forget(std::int32_t id);
    void Grow();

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
};

}  // namespace brennock

// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "slots.h"

namespace brennock {

// One kill item that went into the tallies.
struct BookedItem {
    std::size_t line = 0;  // the page line its kill line starts on, from 1
    CharacterSlot character;
    MonsterSlot monster;
    std::int64_t kills = 0;  // what the tallies gained: the count, rounded halves to even
    // The killer as a UTF-8 page spelled it, when the stored name lost characters to
    // Windows-1252; a view into the parsed page, empty otherwise.
    std::string_view spelled{};

    friend bool operator==(const BookedItem&, const BookedItem&) = default;
};

}  // namespace brennock

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "slots.h"
#include "tally_store.h"
#include "user_dialogs.h"

namespace brennock {

inline constexpr std::string_view kTurnLimitMessage =
    "Error importing turn - already hit a 9999 turn import limit? 9999 turns hashed and stored?";

// The digest that tells one turn page from another: XXH3 128-bit of the page file's bytes, as
// 32 lowercase hex digits in canonical order (what `xxhsum -H2` prints).
[[nodiscard]] std::string PageDigest(std::string_view fileBytes);

// The highest slot that holds a page of this size whose digest is this one, or "" as recorded by
// older data files, which fingerprinted pages by their size alone; slot 0 when there is none.
[[nodiscard]] TurnSlot FindTurnHash(const TallyStore& store, std::int32_t size,
                                    std::string_view digest);

// Stores the fingerprint in the lowest free slot. With every slot taken it shows the limit
// message, stores nothing and answers slot 0.
TurnSlot RegisterTurnHash(TallyStore& store, UserDialogs& dialogs, std::int32_t size,
                          std::string digest);

}  // namespace brennock

// SPDX-License-Identifier: MIT
#pragma once

#include <compare>

namespace brennock {

inline constexpr int kCharacterSlots = 99;
inline constexpr int kMonsterSlots = 9999;
inline constexpr int kTurnSlots = 9999;

// A slot number of one of the three kinds of table. The kinds do not convert into each other,
// so a character slot cannot be passed where a monster slot is expected. Slot 0 exists in every
// table but is never handed out; the find-or-add operations answer it only when a table is full.
template <typename Kind>
class Slot {
  public:
    constexpr Slot() = default;
    constexpr explicit Slot(int value) : value_(value) {}

    [[nodiscard]] constexpr int value() const { return value_; }
    [[nodiscard]] constexpr bool isNone() const { return value_ == 0; }

    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 misreads the defaulted <=>
    friend constexpr auto operator<=>(Slot, Slot) = default;

  private:
    int value_ = 0;
};

using CharacterSlot = Slot<struct CharacterSlotKind>;
using MonsterSlot = Slot<struct MonsterSlotKind>;
using TurnSlot = Slot<struct TurnSlotKind>;

}  // namespace brennock

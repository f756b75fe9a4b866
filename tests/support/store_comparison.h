// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>

#include "tally_store.h"

namespace brennock::testing {

// Compares two tally stores slot by slot and makes copies of them, which lets a test keep a copy,
// change the original and learn what differs. The comparison stops at the first difference and
// names the table, the slot and both values; it goes through the numbers, then the characters with
// their kill rows, then the monsters and the turns. The loops include the slot constant itself,
// because the tables run from slot 0 up to that number. The copy takes slot 0 along, so it also
// passes the stricter comparison.
enum class SlotZero { Compared, Ignored };

// Whether two stores hold the same game and party numbers and the same in every slot of every
// table, and if not, the first difference. DataDirty and the high-water marks are not compared.
// With SlotZero::Ignored, slot 0 of every table (row 0 and column 0 of the kill counts) is left
// out, as a data file leaves it.
inline ::testing::AssertionResult SameStore(const TallyStore& a, const TallyStore& b,
                                            SlotZero slotZero = SlotZero::Compared) {
    // The parameters are generic because the tables hold numbers as well as strings; PrintToString
    // puts strings in quotes, which makes an empty name visible in the failure text.
    const auto differ = [](const std::string& what, const auto& left, const auto& right) {
        return ::testing::AssertionFailure() << what << ": " << ::testing::PrintToString(left)
                                             << " against " << ::testing::PrintToString(right);
    };
    const auto of = [](const char* table, int slot) {
        return std::string(table) + " " + std::to_string(slot);
    };
    if (a.GameNumber() != b.GameNumber()) {
        return differ("game number", a.GameNumber(), b.GameNumber());
    }
    if (a.PartyNumber() != b.PartyNumber()) {
        return differ("party number", a.PartyNumber(), b.PartyNumber());
    }
    // Used both as the first slot and as the offset into a kill row, so one value leaves out row 0
    // and column 0 alike.
    const int first = slotZero == SlotZero::Compared ? 0 : 1;
    for (int c = first; c <= kCharacterSlots; ++c) {
        const CharacterSlot slot(c);
        if (a.CharacterName(slot) != b.CharacterName(slot)) {
            return differ(of("name of character", c), a.CharacterName(slot), b.CharacterName(slot));
        }
        if (a.CharacterTotal(slot) != b.CharacterTotal(slot)) {
            return differ(of("total of character", c), a.CharacterTotal(slot),
                          b.CharacterTotal(slot));
        }
        const auto rowA = a.KillRow(slot);
        const auto rowB = b.KillRow(slot);
        // This form of std::mismatch takes no end for the second row, so both rows must have the
        // same length; they do, as both come from KillRow.
        const auto [atA, atB] =
            std::mismatch(rowA.begin() + first, rowA.end(), rowB.begin() + first);
        if (atA != rowA.end()) {
            // Measured from the start of the row and not from the offset, so the result is the
            // monster slot itself: with slot 0 ignored, a difference in the element right after
            // the offset gives 2, not 1.
            const auto m = static_cast<int>(std::distance(rowA.begin(), atA));
            return differ(of("kills of character", c) + " under monster " + std::to_string(m), *atA,
                          *atB);
        }
    }
    for (int m = first; m <= kMonsterSlots; ++m) {
        const MonsterSlot slot(m);
        if (a.MonsterName(slot) != b.MonsterName(slot)) {
            return differ(of("name of monster", m), a.MonsterName(slot), b.MonsterName(slot));
        }
    }
    for (int t = first; t <= kTurnSlots; ++t) {
        const TurnSlot slot(t);
        if (a.TurnFileSize(slot) != b.TurnFileSize(slot)) {
            return differ(of("file size of turn", t), a.TurnFileSize(slot), b.TurnFileSize(slot));
        }
        if (a.TurnHash(slot) != b.TurnHash(slot)) {
            return differ(of("digest of turn", t), a.TurnHash(slot), b.TurnHash(slot));
        }
    }
    return ::testing::AssertionSuccess();
}

// A store holding the same in every slot of every table, and the same numbers.
inline std::unique_ptr<TallyStore> CopyOfStore(const TallyStore& from) {
    auto copy = std::make_unique<TallyStore>();
    copy->SetGameNumber(from.GameNumber());
    copy->SetPartyNumber(from.PartyNumber());
    copy->SetDataDirty(from.DataDirty());
    for (int c = 0; c <= kCharacterSlots; ++c) {
        const CharacterSlot slot(c);
        copy->SetCharacterName(slot, from.CharacterName(slot));
        // The total is carried over as a value of its own. The kills below go in through
        // SetKillCount, because AddKills would add to the total a second time.
        copy->SetCharacterTotal(slot, from.CharacterTotal(slot));
        const auto row = from.KillRow(slot);
        for (int m = 0; m <= kMonsterSlots; ++m) {
            // Zero counts are skipped, which relies on a new store starting with zeros.
            if (row[static_cast<std::size_t>(m)] != 0) {
                copy->SetKillCount(slot, MonsterSlot(m), row[static_cast<std::size_t>(m)]);
            }
        }
    }
    for (int m = 0; m <= kMonsterSlots; ++m) {
        copy->SetMonsterName(MonsterSlot(m), from.MonsterName(MonsterSlot(m)));
    }
    for (int t = 0; t <= kTurnSlots; ++t) {
        copy->SetTurn(TurnSlot(t), from.TurnFileSize(TurnSlot(t)), from.TurnHash(TurnSlot(t)));
    }
    return copy;
}

}  // namespace brennock::testing

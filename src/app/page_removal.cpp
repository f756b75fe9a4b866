// SPDX-License-Identifier: MIT
#include "page_removal.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "file_io.h"
#include "turn_fingerprint.h"

namespace brennock {
namespace {

// Takes an imported page back out of the tallies and finds the history's page for a file by its
// size and digest. Removal subtracts the page's kills, clears its fingerprint, records the
// removal, and then frees the names nothing uses any more. That last step needs the removal
// already recorded, so that the page's own kills no longer count as standing.
bool HoldsNothing(const TallyStore& store, CharacterSlot c) {
    const auto row = store.KillRow(c);
    return store.CharacterTotal(c) == 0 &&
           std::all_of(row.begin(), row.end(), [](std::int32_t kills) { return kills == 0; });
}

// Starts at slot 0, so kills booked under no character also keep the monster type's name.
bool NobodyKilled(const TallyStore& store, MonsterSlot m) {
    for (int c = 0; c <= kCharacterSlots; ++c) {
        if (store.KillCount(CharacterSlot(c), m) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

void RemovePageKills(TallyStore& store, Ledger& history, const LedgerPage& page) {
    // Fetched before the removal is recorded and kept, because the list is needed again below to
    // know which names to look at.
    const std::vector<SlotKills> kills = history.StandingKillsOf(page.event);
    for (const SlotKills& slot : kills) {
        // What stands in the history adds up to the tables, so taking it off always fits.
        (void)store.AddKills(slot.character, slot.monster, -static_cast<double>(slot.kills));
    }
    // Stored fingerprints have 32-bit sizes; a larger page cannot match one, and the cast would
    // change its size.
    if (page.page.size <= std::numeric_limits<std::int32_t>::max()) {
        const TurnSlot turn =
            FindTurnHash(store, static_cast<std::int32_t>(page.page.size), page.page.digest);
        if (!turn.isNone()) {
            // Clears the slot, so the page's size and digest no longer match a counted turn.
            store.SetTurn(turn, 0, "");
        }
    }
    history.RecordPageRemoval(page.event);

    const Ledger::SlotsInUse standing = history.SlotsOfStandingKills();
    for (const SlotKills& slot : kills) {
        const auto c = static_cast<std::size_t>(slot.character.value());
        // A name goes only if no standing page uses it and its tallies are all zero. If this page
        // had 3 Orc kills and another still has 2, Orc stays. The test for an empty name skips
        // slots already cleared for an earlier entry.
        if (!standing.characters[c] && !store.CharacterName(slot.character).empty() &&
            HoldsNothing(store, slot.character)) {
            store.SetCharacterName(slot.character, "");
        }
        const auto m = static_cast<std::size_t>(slot.monster.value());
        if (!slot.monster.isNone() && !standing.monsters[m] &&
            !store.MonsterName(slot.monster).empty() && NobodyKilled(store, slot.monster)) {
            store.SetMonsterName(slot.monster, "");
        }
    }
    store.SetDataDirty(1);
}

FoundPage FindPageOfFile(const Ledger& history, const std::filesystem::path& file) {
    std::string bytes;
    if (FileResult read = ReadWholeFile(file, bytes, std::numeric_limits<std::int32_t>::max());
        !read.ok()) {
        return {PageLookup::NotRead, std::move(read.reason), std::nullopt};
    }
    // The match is on content alone, so a renamed or moved copy is still found.
    std::optional<LedgerPage> page =
        history.FindCountedPage(static_cast<std::int64_t>(bytes.size()), PageDigest(bytes));
    if (!page) {
        return {PageLookup::NotInHistory, "No page counted in the history has its fingerprint",
                std::nullopt};
    }
    return {PageLookup::Found, {}, std::move(page)};
}

std::string PageRemovalText(const LedgerPage& page) {
    return "removal of " + page.page.file + "'s kills";
}

}  // namespace brennock

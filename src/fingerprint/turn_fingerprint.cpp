// SPDX-License-Identifier: MIT
#include "turn_fingerprint.h"

#include <xxhash.h>

namespace brennock {

// Turns a page's bytes into hex text and keeps that digest with the page size in the store's turn
// slots. The search walks down from the high-water mark, registration walks up from the free hint,
// and both answer slot 0 for none. RegisterTurnHash does not look for an equal entry, so a caller
// that wants no duplicates asks FindTurnHash first.
std::string PageDigest(std::string_view fileBytes) {
    const XXH128_hash_t hash = XXH3_128bits(fileBytes.data(), fileBytes.size());
    XXH128_canonical_t canonical;
    // The canonical form fixes the byte order, so the text is the same on every machine.
    XXH128_canonicalFromHash(&canonical, hash);
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string text;
    text.reserve(2 * sizeof canonical.digest);
    for (const unsigned char byte : canonical.digest) {
        // High half first: byte 0x3A gives "3a".
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}

TurnSlot FindTurnHash(const TallyStore& store, std::int32_t size, std::string_view digest) {
    if (!store.HoldsTurnOfSize(size)) {
        return TurnSlot(0);
    }
    for (int i = store.TurnHighWater(); i >= 1; --i) {
        const TurnSlot slot(i);
        if (store.TurnFileSize(slot) != size) {
            continue;
        }
        const std::string& stored = store.TurnHash(slot);
        if (stored.empty() && size == 0) {
            continue;  // a free slot, not the fingerprint of an empty page
        }
        // An empty digest matches on size alone, so in a higher slot it wins over an exact match
        // further down.
        if (stored.empty() || stored == digest) {
            return slot;
        }
    }
    return TurnSlot(0);
}

TurnSlot RegisterTurnHash(TallyStore& store, UserDialogs& dialogs, std::int32_t size,
                          std::string digest) {
    for (int i = store.TurnFreeHint(); i <= kTurnSlots; ++i) {
        const TurnSlot slot(i);
        if (store.TurnFileSize(slot) == 0 && store.TurnHash(slot).empty()) {
            store.SetTurn(slot, size, std::move(digest));
            return slot;
        }
    }
    dialogs.NotifyLimit(Limit::Fingerprints, kTurnLimitMessage);
    return TurnSlot(0);
}

}  // namespace brennock

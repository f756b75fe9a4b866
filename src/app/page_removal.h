// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "ledger.h"
#include "result.h"
#include "tally_store.h"

namespace brennock {

// Takes off the tallies exactly the kills still standing from one page that the history holds,
// frees its fingerprint so that it can be imported again, and records the removal in the
// history. A character or monster type those kills were booked to that is left with no kills in
// the tables and none standing in the history is freed, as though the page had never been
// counted; every other slot stays. The tallies then count as changed.
void RemovePageKills(TallyStore& store, Ledger& history, const LedgerPage& page);

// The page of the history whose fingerprint is that of the file: its size and digest. Answers
// why not when the file cannot be read or no page of the history has its fingerprint.
enum class PageLookup { Found, NotRead, NotInHistory };
struct FoundPage {
    PageLookup lookup = PageLookup::Found;
    std::string reason;
    std::optional<LedgerPage> page;
};
[[nodiscard]] FoundPage FindPageOfFile(const Ledger& history, const std::filesystem::path& file);

// "removal of turn12.html's kills", for the Edit menu.
[[nodiscard]] std::string PageRemovalText(const LedgerPage& page);

}  // namespace brennock

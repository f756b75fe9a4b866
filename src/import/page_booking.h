// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "booked_item.h"
#include "kill_line_parser.h"
#include "name_aliases.h"
#include "parsed_page.h"
#include "slots.h"
#include "tally_store.h"
#include "user_dialogs.h"

namespace brennock {

inline constexpr std::string_view kTooManyKillLinesMessage =
    "Error with too many kill lines on turn # ";

enum class PageStatus {
    Counted,               // the page's kills are booked
    OtherGame,             // its party line names another game
    OtherParty,            // its party line names another party
    OutsideTurnRange,      // its turn is outside the typed range
    ImportedBefore,        // its fingerprint is in the store
    FingerprintStoreFull,  // all 9,999 fingerprint slots are taken
    PartyLineOutOfRange,   // a number to adopt from its party line does not fit in 16 bits
    Unreadable,            // the file could not be read; see `error`
};

// A line of a counted page that holds "killing" but booked nothing, as the report shows it.
struct UnusedLine {
    std::size_t line = 0;
    std::string text;  // UTF-8, its first 80 characters

    friend bool operator==(const UnusedLine&, const UnusedLine&) = default;
};

struct PageOutcome {
    PageStatus status = PageStatus::Counted;
    std::string error;           // why the page could not be read
    std::optional<double> turn;  // the number on the page's first turn line
    int killItems = 0;           // kill items booked from this page
    int refusedItems = 0;        // kill items left out: their kills do not fit in the tallies
    bool gameAdopted = false;    // GameNumber was 0 and was taken from this page
    bool partyAdopted = false;
    std::vector<UnusedLine> unusedLines;  // of a counted page
    std::string warning;                  // what looks amiss with the page, if anything
};

// The turn range as the user typed it into the two boxes; empty or 0 means no bound.
struct TurnRangeTexts {
    std::string_view start;
    std::string_view end;
};

// What booking one page did: its outcome, and every item booked, in booking order.
struct BookedPage {
    PageOutcome outcome;
    std::vector<BookedItem> items;
};

// Books parsed pages into the store, one after another, in the order they are given: checks
// each page's game and party against the store (adopting them while they are 0), its turn
// against the range and its fingerprint against the pages counted before, and books its kill
// lines. A refused page books nothing. DataDirty becomes 1 whatever happens. The messages of the
// page's limits go to `dialogs` at the point of the page where they are met.
//
class PageBooker {
  public:
    PageBooker(TallyStore& store, UserDialogs& dialogs) : store_(store), dialogs_(dialogs) {}

    // Names the pages use for characters and types merged into others book under those; with
    // none (nullptr or empty) every name books as it stands.
    void UseAliases(const NameAliases* aliases) {
        aliases_ = aliases != nullptr && !aliases->empty() ? aliases : nullptr;
    }

    BookedPage Book(const ParsedPage& page, TurnRangeTexts range);

    // Books the items of one kill line for `killer`; an empty killer books nothing. Counts them
    // in `into`'s outcome and lists the booked ones there, under `line`, with the killer as the
    // page spelled it when that differs.
    void BookKillItems(std::string_view killer, std::span<const KillLineItem> items,
                       double turnNumber, std::size_t line, BookedPage& into,
                       std::string_view spelled = {});

  private:
    TallyStore& store_;
    UserDialogs& dialogs_;
    const NameAliases* aliases_ = nullptr;
    // The killers' names that an alias books under another, as the pages spelled them in UTF-8:
    // the booked items point at them.
    std::unordered_map<std::string, std::string> aliasSpellings_;
    // Kept from page to page.
    std::vector<const ParsedKillLine*> heldLines_;
    std::vector<KillLineItem> lineItems_;
};

// Books one parsed page into the store.
BookedPage BookParsedPage(TallyStore& store, UserDialogs& dialogs, const ParsedPage& page,
                          TurnRangeTexts range);

}  // namespace brennock

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

struct PageOutcome {
    PageStatus status = PageStatus::Counted;
    std::string error;           // why the page could not be read
    std::optional<double> turn;  // the number on the page's first turn line
    int killItems = 0;           // kill items booked from this page
    int refusedItems = 0;        // kill items left out: their kills do not fit in the tallies
    bool gameAdopted = false;    // GameNumber was 0 and was taken from this page
    bool partyAdopted = false;
};

// The turn range as the user typed it into the two boxes; empty or 0 means no bound.
struct TurnRangeTexts {
    std::string_view start;
    std::string_view end;
};

// Imports one turn page: checks its game and party against the store (adopting them while they
// are 0), its turn against the range and its fingerprint against the pages counted before, and
// books every kill line with its continuation lines. A refused page books nothing. DataDirty
// becomes 1 whatever happens.
PageOutcome ImportTurn(TallyStore& store, UserDialogs& dialogs, const std::filesystem::path& page,
                       TurnRangeTexts range);

// The same for a page already in memory, `fileBytes` being the whole file as stored.
PageOutcome ImportTurnBytes(TallyStore& store, UserDialogs& dialogs, std::string_view fileBytes,
                            TurnRangeTexts range);

}  // namespace brennock

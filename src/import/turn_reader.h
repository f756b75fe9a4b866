// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

#include "page_booking.h"
#include "parsed_page.h"
#include "tally_store.h"
#include "user_dialogs.h"

namespace brennock {

// Imports one turn page: parses it, then books it (see PageBooker::Book). A refused page books
// nothing. DataDirty becomes 1 whatever happens.
PageOutcome ImportTurn(TallyStore& store, UserDialogs& dialogs, const std::filesystem::path& page,
                       TurnRangeTexts range);

// The same for a page already in memory, `fileBytes` being the whole file as stored.
PageOutcome ImportTurnBytes(TallyStore& store, UserDialogs& dialogs, std::string_view fileBytes,
                            TurnRangeTexts range);

}  // namespace brennock

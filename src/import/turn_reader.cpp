// SPDX-License-Identifier: MIT
#include "turn_reader.h"

namespace brennock {

// Imports a turn page in two steps, first parsing it from memory or from a file, then booking what
// was parsed, and hands back only the booking's outcome.
PageOutcome ImportTurnBytes(TallyStore& store, UserDialogs& dialogs, std::string_view fileBytes,
                            TurnRangeTexts range) {
    return BookParsedPage(store, dialogs, ParsePage(fileBytes), range).outcome;
}

PageOutcome ImportTurn(TallyStore& store, UserDialogs& dialogs, const std::filesystem::path& page,
                       TurnRangeTexts range) {
    return BookParsedPage(store, dialogs, ReadAndParsePage(page), range).outcome;
}

}  // namespace brennock

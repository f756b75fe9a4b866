#pragma once

#include <string>
#include <string_view>

#include "tally_store.h"
#include "user_dialogs.h"

namespace brennock {

inline constexpr std::string_view kTooManyItemsMessage =
    "There seems to have been an error in the processing of turn #";
inline constexpr int kMaxItemsPerKillLine = 26;

// Shown for an item whose kills would overflow a 32-bit count; the item is not booked.
[[nodiscard]] std::string KillCountTooLargeMessage(double count, std::string_view monster);

struct BookedItems {
    int booked = 0;   // items whose kills are in the tallies
    int refused = 0;  // items left out because their kills do not fit in the tallies
};

// Books one joined kill line of a turn page, "NAME: ... killing 3 Orcs, 2 Wolves and 1 Troll":
// the killer is the text before the first colon, the items follow the first "killing". An item
// that is only a number is booked as "PC", or "PC Arena" while the arena flag is set. A line
// without a killer books nothing.
BookedItems BookKillLine(TallyStore& store, UserDialogs& dialogs, std::string_view line, bool arena,
                         double turnNumber);

}  // namespace brennock

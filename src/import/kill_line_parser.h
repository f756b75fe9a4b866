// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tally_store.h"
#include "user_dialogs.h"

namespace brennock {

inline constexpr std::string_view kTooManyItemsMessage =
    "There seems to have been an error in the processing of turn #";
inline constexpr int kMaxItemsPerKillLine = 26;

// Shown for an item whose kills would overflow a 32-bit count; the item is not booked.
[[nodiscard]] std::string KillCountTooLargeMessage(double count, std::string_view monster);

// One item of a kill line: its count as written, and the text of its monster type, trimmed. An
// item that is only a number has the type "PC", or "PC Arena" in the arena.
struct KillLineItem {
    double count = 0;
    std::string_view monster;
};

// Cuts one joined kill line of a turn page, "NAME: ... killing 3 Orcs, 2 Wolves and 1 Troll",
// into its killer, answered, and its items, appended to `items`: the killer is the text before
// the first colon, the items follow the first "killing". A line holds at most
// kMaxItemsPerKillLine items; the text after them is dropped. A line without a killer answers ""
// and appends nothing. The texts point into `line` or are constants.
std::string_view CutKillLine(std::string_view line, bool arena, std::vector<KillLineItem>& items);

struct BookedItems {
    int booked = 0;   // items whose kills are in the tallies
    int refused = 0;  // items left out because their kills do not fit in the tallies
};

// Cuts one kill line and books its items for its killer, as an import books them. A line without
// a killer books nothing.
BookedItems BookKillLine(TallyStore& store, UserDialogs& dialogs, std::string_view line, bool arena,
                         double turnNumber);

}  // namespace brennock

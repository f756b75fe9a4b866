// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brennock {

// What the game and party boxes make of their text: the leading number rounded halves to even,
// 0 for text that does not start with a positive number, nothing when it is beyond 32,767.
[[nodiscard]] std::optional<std::int16_t> GameOrPartyNumber(std::string_view text);

// A game or party box after Enter or leaving it: the number kept, and the box's new text.
struct GameOrPartyEntry {
    std::int16_t number = 0;
    std::string text;  // the number, or "" when the text does not start with a positive number
};
// Nothing when the rounded number is beyond 32,767. A positive number that rounds to 0, as 0.4
// does, shows as "0".
[[nodiscard]] std::optional<GameOrPartyEntry> ReadGameOrPartyBox(std::string_view text);

// What a game or party box shows for a number kept: the number, or "" for 0.
[[nodiscard]] std::string GameOrPartyText(std::int16_t number);

// What a turn range box shows after Enter: the leading number in its shortest form, unrounded
// (007 -> 7, 12.5 stays), or "" for text that does not start with a positive number. The text
// reads back as the same bound, a number too large for a double included.
[[nodiscard]] std::string TurnBoundText(std::string_view text);

}  // namespace brennock

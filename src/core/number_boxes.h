#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brennock {

// What the game and party boxes make of their text: the leading number rounded halves to even,
// 0 for text that does not start with a positive number, nothing when it is beyond 32,767.
[[nodiscard]] std::optional<std::int16_t> GameOrPartyNumber(std::string_view text);

// What a game or party box shows after Enter or leaving it: the number, or "" for 0.
[[nodiscard]] std::string GameOrPartyText(std::int16_t number);

// What a turn range box shows after Enter: the leading number in its shortest form, unrounded
// (007 -> 7, 12.5 stays), or "" for text that does not start with a positive number.
[[nodiscard]] std::string TurnBoundText(std::string_view text);

}  // namespace brennock

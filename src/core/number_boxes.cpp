// SPDX-License-Identifier: MIT
#include "number_boxes.h"

#include "text_rules.h"

namespace brennock {

// Turns the text typed into number boxes into the number kept and the text shown back.
// GameOrPartyNumber is ReadGameOrPartyBox without its text, so both accept and refuse the same
// input.
std::optional<std::int16_t> GameOrPartyNumber(std::string_view text) {
    const auto entry = ReadGameOrPartyBox(text);
    return entry ? std::optional(entry->number) : std::nullopt;
}

std::optional<GameOrPartyEntry> ReadGameOrPartyBox(std::string_view text) {
    const double value = LeadingNumber(text);
    if (!(value > 0)) {
        return GameOrPartyEntry{};
    }
    const double rounded = RoundHalfEven(value);
    // Tested after rounding: 32767.4 becomes 32767 and is kept, 32767.5 becomes 32768 and is
    // refused, so the cast below stays in range.
    if (rounded > 32767) {
        return std::nullopt;
    }
    const auto number = static_cast<std::int16_t>(rounded);
    return GameOrPartyEntry{number, std::to_string(number)};
}

std::string GameOrPartyText(std::int16_t number) {
    return number == 0 ? std::string() : std::to_string(number);
}

std::string TurnBoundText(std::string_view text) {
    const double value = LeadingNumber(text);
    return value > 0 ? ShortestDecimal(value) : std::string();
}

}  // namespace brennock

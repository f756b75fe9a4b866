// SPDX-License-Identifier: MIT
// LeadingNumber and the number helpers on arbitrary text.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "number_boxes.h"
#include "text_rules.h"

// Runs the number and text helpers on each input. Only LeadingNumber's result is checked, and NaN
// traps; the other results are dropped, so those calls can fail a run only by crashing or hanging.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = brennock::LeadingNumber(text);
    if (std::isnan(value)) {
        __builtin_trap();
    }
    (void)brennock::RoundHalfEven(value);
    (void)brennock::ShortestDecimal(value);
    (void)brennock::GameOrPartyNumber(text);
    (void)brennock::TurnBoundText(text);
    (void)brennock::Trim(text);
    (void)brennock::FirstDigitPosition(text);
    return 0;
}

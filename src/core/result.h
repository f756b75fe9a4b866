// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace brennock {

// How an operation that can fail ended: one value of the operation's own outcome enum, whose
// first value (zero) is success, and for any other outcome the reason, worded for the user
// ("No such file or directory").
template <typename Outcome>
struct Result {
    Outcome outcome{};
    std::string reason;

    [[nodiscard]] bool ok() const { return outcome == Outcome{}; }
};

}  // namespace brennock

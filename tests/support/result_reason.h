// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "result.h"

namespace brennock::testing {

// The reason of a failure, or "" for a success. A failure without a reason, or a success with
// one, fails the test.
template <typename Outcome>
std::string ReasonOf(const Result<Outcome>& result) {
    EXPECT_EQ(result.ok(), result.reason.empty())
        << "outcome " << static_cast<int>(result.outcome) << ", reason \"" << result.reason << "\"";
    return result.reason;
}

}  // namespace brennock::testing

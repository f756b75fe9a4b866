// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

namespace brennock {

// Tells a long loop when to show its progress again: at its first step, then at most once per
// interval, so that showing progress costs next to nothing however fast the steps go.
class ProgressPace {
  public:
    using Clock = std::chrono::steady_clock;

    explicit ProgressPace(Clock::duration interval = std::chrono::milliseconds(50))
        : interval_(interval) {}

    [[nodiscard]] bool Due() {
        const Clock::time_point now = Clock::now();
        if (shown_ && now - last_ < interval_) {
            return false;
        }
        shown_ = true;
        last_ = now;
        return true;
    }

  private:
    Clock::duration interval_;
    Clock::time_point last_;
    bool shown_ = false;
};

}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "stop_signals.h"

#include <atomic>
#include <csignal>

namespace brennock {
namespace {

// One bit for each signal that came while it was held back. The signal handler sets it, so it
// cannot be anything but a global.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<unsigned> pendingSignals{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "set from a signal handler");

}  // namespace

StopSignalsDeferred::StopSignalsDeferred() {
    struct sigaction deferring {};
    deferring.sa_handler = &Record;
    deferring.sa_flags = SA_RESTART;
    sigfillset(&deferring.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        installed_[i] = ::sigaction(kSignals[i], nullptr, &previous_[i]) == 0 &&
                        previous_[i].sa_handler != SIG_IGN &&
                        ::sigaction(kSignals[i], &deferring, nullptr) == 0;
    }
}

StopSignalsDeferred::~StopSignalsDeferred() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (installed_[i]) {
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        }
    }
    const unsigned pending = pendingSignals.exchange(0);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (installed_[i] && (pending & (1u << i)) != 0) {
            std::raise(kSignals[i]);
        }
    }
}

void StopSignalsDeferred::Record(int signal) {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (kSignals[i] == signal) {
            pendingSignals.fetch_or(1u << i);
        }
    }
}

}  // namespace brennock

// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>  // NOLINT(modernize-deprecated-headers): struct sigaction is POSIX

#include <array>

namespace brennock {

// Holds back the signals that ask a program to stop (SIGINT, SIGTERM, SIGHUP, SIGQUIT) for as
// long as it lives, so that a step that must not be cut off can finish and clean up. A signal
// that came meanwhile is raised again on destruction, to whatever handled it before; a signal
// that was ignored stays ignored. The handling is the whole process's, so every thread is covered.
class StopSignalsDeferred {
  public:
    StopSignalsDeferred();
    StopSignalsDeferred(const StopSignalsDeferred&) = delete;
    StopSignalsDeferred& operator=(const StopSignalsDeferred&) = delete;
    ~StopSignalsDeferred();

  private:
    static constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    static void Record(int signal);

    std::array<struct sigaction, kSignals.size()> previous_{};
    std::array<bool, kSignals.size()> installed_{};
};

}  // namespace brennock

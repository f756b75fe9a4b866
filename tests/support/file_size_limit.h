// SPDX-License-Identifier: MIT
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace brennock::testing {

// A full disk, made by a file size limit for the span of a scope: a write that passes it fails
// part-way, as on a disk that fills up.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        set_ = getrlimit(RLIMIT_FSIZE, &old_) == 0;
        rlimit small = old_;
        small.rlim_cur = bytes;
        set_ = set_ && setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        if (set_) {
            setrlimit(RLIMIT_FSIZE, &old_);
        }
    }
    [[nodiscard]] bool set() const { return set_; }

  private:
    rlimit old_{};
    bool set_ = false;
};

}  // namespace brennock::testing

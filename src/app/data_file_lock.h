// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "file_descriptor.h"

namespace brennock {

// Who holds the lock of a data file, as its lock file tells.
struct LockHolder {
    std::string program;  // empty when the lock file does not say
    long pid = 0;
    std::string host;
    std::optional<std::chrono::sys_seconds> since;
};

// "Brennock (process 1234 on host, since 05:30)"; the date too when it was not today.
[[nodiscard]] std::string LockHolderText(const LockHolder& holder);
// "Brennock (process 1234)"
[[nodiscard]] std::string LockHolderShortText(const LockHolder& holder);

// The lock file of a data file, beside the file it names (after symbolic links):
// "campaign.mvk.lock".
[[nodiscard]] std::filesystem::path LockPathFor(const std::filesystem::path& dataFile);

// An advisory lock (flock) on a data file's lock file, held while this object lives. The kernel
// drops it when the process ends, however it ends. Releasing it deletes the lock file.
class DataFileLock {
  public:
    DataFileLock() = default;
    DataFileLock(DataFileLock&& other) noexcept = default;
    DataFileLock& operator=(DataFileLock&& other) noexcept;
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;
    ~DataFileLock();

    [[nodiscard]] bool held() const { return fd_.get() >= 0; }
    // Whether this is the lock of that data file.
    [[nodiscard]] bool IsFor(const std::filesystem::path& dataFile) const;

  private:
    friend struct LockTaker;
    DataFileLock(FileDescriptor fd, std::filesystem::path lockFile)
        : fd_(std::move(fd)), lockFile_(std::move(lockFile)) {}
    void Release();

    FileDescriptor fd_;
    std::filesystem::path lockFile_;
};

enum class LockOutcome {
    Locked,
    HeldByOther,  // see the holder
    Unavailable,  // no lock file can be made there (see the reason); nothing stops a save
};

struct LockAttempt {
    LockOutcome outcome = LockOutcome::Locked;
    DataFileLock lock;   // when locked
    LockHolder holder;   // when held by another
    std::string reason;  // when unavailable
};

// Takes the lock of a data file for `program`, writing the holder into the lock file, or tells
// who holds it. A lock file whose holder is a process of this host that no longer runs is stale
// and taken over, and so is any lock file that no one holds locked, whatever it says.
[[nodiscard]] LockAttempt TryLockDataFile(const std::filesystem::path& dataFile,
                                          std::string_view program);

}  // namespace brennock

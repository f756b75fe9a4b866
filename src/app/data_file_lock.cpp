// SPDX-License-Identifier: MIT
#include "data_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

namespace brennock {
namespace {

// Taking over a stale lock file races with others doing the same; a few rounds settle it.
constexpr int kAttempts = 4;
constexpr std::size_t kMaxHolderBytes = 4096;

std::string HostName() {
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0) {
        return {};
    }
    return name.data();
}

std::string LocalTimeText(std::chrono::sys_seconds time, const char* format) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    std::array<char, 64> text{};
    std::strftime(text.data(), text.size(), format, &local);
    return text.data();
}

std::string HolderFileText(std::string_view program) {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    std::array<char, 32> since{};
    std::strftime(since.data(), since.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return "program=" + std::string(program) + "\npid=" + std::to_string(::getpid()) +
           "\nhost=" + HostName() + "\nsince=" + since.data() + "\n";
}

// "2026-12-19T05:30:12Z"
std::optional<std::chrono::sys_seconds> TimeOfText(const std::string& text) {
    std::tm utc{};
    char zone = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &utc.tm_year, &utc.tm_mon,
                    &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &zone) != 7 ||
        zone != 'Z') {
        return std::nullopt;
    }
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return std::chrono::sys_seconds(std::chrono::seconds(::timegm(&utc)));
}

LockHolder ParseHolder(std::string_view text) {
    LockHolder holder;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(0, equals);
        const std::string value(line.substr(equals + 1));
        try {
            if (key == "program") {
                holder.program = value;
            } else if (key == "pid") {
                holder.pid = std::stol(value);
            } else if (key == "host") {
                holder.host = value;
            } else if (key == "since") {
                holder.since = TimeOfText(value);
            }
        } catch (const std::exception&) {
            // A value that is no number says nothing.
        }
    }
    return holder;
}

LockHolder ReadHolder(int fd) {
    std::string text(kMaxHolderBytes, '\0');
    const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return ParseHolder(text);
}

// A holder of this host whose process is gone: its lock lives on only in a process that
// inherited it, or on a file system that keeps locks of its own.
bool IsStale(const LockHolder& holder) {
    return holder.pid > 0 && !holder.host.empty() && holder.host == HostName() &&
           ::kill(static_cast<pid_t>(holder.pid), 0) != 0 && errno == ESRCH;
}

bool SameFile(int fd, const std::filesystem::path& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

void WriteHolder(int fd, std::string_view text) {
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
    }
}

}  // namespace

std::string LockHolderShortText(const LockHolder& holder) {
    std::string text = holder.program.empty() ? "another program" : holder.program;
    if (holder.pid > 0) {
        text += " (process " + std::to_string(holder.pid) + ")";
    }
    return text;
}

std::string LockHolderText(const LockHolder& holder) {
    std::string text = holder.program.empty() ? "another program" : holder.program;
    std::string details;
    if (holder.pid > 0) {
        details = "process " + std::to_string(holder.pid);
        if (!holder.host.empty()) {
            details += " on " + holder.host;
        }
    }
    if (holder.since) {
        const auto today =
            std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        const bool sameDay = LocalTimeText(*holder.since, "%F") == LocalTimeText(today, "%F");
        details += (details.empty() ? "since " : ", since ") +
                   LocalTimeText(*holder.since, sameDay ? "%H:%M" : "%F %H:%M");
    }
    return details.empty() ? text : text + " (" + details + ")";
}

std::filesystem::path LockPathFor(const std::filesystem::path& dataFile) {
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(dataFile, ec);
    if (ec) {
        resolved = std::filesystem::absolute(dataFile, ec);
    }
    resolved += ".lock";
    return resolved;
}

DataFileLock& DataFileLock::operator=(DataFileLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::move(other.fd_);
        lockFile_ = std::move(other.lockFile_);
        other.lockFile_.clear();
    }
    return *this;
}

DataFileLock::~DataFileLock() {
    Release();
}

bool DataFileLock::IsFor(const std::filesystem::path& dataFile) const {
    return held() && lockFile_ == LockPathFor(dataFile);
}

void DataFileLock::Release() {
    if (!held()) {
        return;
    }
    // Deleted while still locked, and only if it is still ours: one who took it over as stale
    // has a file of its own there.
    if (SameFile(fd_.get(), lockFile_)) {
        ::unlink(lockFile_.c_str());
    }
    fd_ = FileDescriptor();
    lockFile_.clear();
}

// Builds the locks that TryLockDataFile hands out.
struct LockTaker {
    static DataFileLock Make(FileDescriptor fd, std::filesystem::path lockFile) {
        return {std::move(fd), std::move(lockFile)};
    }
};

LockAttempt TryLockDataFile(const std::filesystem::path& dataFile, std::string_view program) {
    const std::filesystem::path lockFile = LockPathFor(dataFile);
    LockAttempt attempt;
    bool tookOver = false;
    for (int round = 0; round < kAttempts; ++round) {
        FileDescriptor fd(
            ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (fd.get() < 0) {
            return {LockOutcome::Unavailable, {}, {}, std::strerror(errno)};
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) {
                return {LockOutcome::Unavailable, {}, {}, std::strerror(errno)};
            }
            attempt.holder = ReadHolder(fd.get());
            if (!tookOver && IsStale(attempt.holder)) {
                // Its holder cannot let go: a new lock file takes its place.
                tookOver = true;
                // Only the file judged stale: another copy may have put a fresh one there since.
                if (SameFile(fd.get(), lockFile)) {
                    ::unlink(lockFile.c_str());
                }
                continue;
            }
            attempt.outcome = LockOutcome::HeldByOther;
            return attempt;
        }
        // Locked, but the file may have been deleted or replaced meanwhile by its last holder.
        if (!SameFile(fd.get(), lockFile)) {
            continue;
        }
        // The holder is there to be told; a lock file that could not take it still locks.
        WriteHolder(fd.get(), HolderFileText(program));
        attempt.outcome = LockOutcome::Locked;
        attempt.holder = {};
        attempt.lock = LockTaker::Make(std::move(fd), lockFile);
        return attempt;
    }
    attempt.outcome = LockOutcome::HeldByOther;
    return attempt;
}

}  // namespace brennock

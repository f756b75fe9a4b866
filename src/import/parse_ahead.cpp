// SPDX-License-Identifier: MIT
#include "parse_ahead.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>

namespace brennock {
namespace {

// Beyond this many, threads mostly wait for the booking, which takes the pages one by one: eight
// parse a page in about the time it takes to book one.
constexpr unsigned kMaxThreads = 8;
// Parsed pages held per thread: enough that no thread waits while the booking catches up.
constexpr std::size_t kPagesPerThread = 2;

}  // namespace

unsigned ParseAhead::UsableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned ParseAhead::DefaultThreads() {
    const unsigned processors = UsableProcessors();
    return processors > 1 ? std::min(processors, kMaxThreads) : 0;
}

std::optional<ParseAhead::FileStamp> ParseAhead::StampOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    const auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    };
    return FileStamp{status.st_dev,
                     status.st_ino,
                     status.st_mode,
                     status.st_size,
                     nanoseconds(status.st_mtim),
                     nanoseconds(status.st_ctim)};
}

ParseAhead::ParseAhead(std::span<const std::filesystem::path> pages, unsigned threads)
    : pages_(pages) {
    // A single page gains nothing from a thread.
    const auto count = static_cast<unsigned>(std::min<std::size_t>(threads, pages.size()));
    if (count == 0 || pages.size() < 2) {
        return;
    }
    window_ = kPagesPerThread * count;
    slots_ = std::make_unique<Slot[]>(window_);  // NOLINT(*-avoid-c-arrays): atomics do not move
    for (std::size_t i = 0; i < window_; ++i) {
        slots_[i].openFor.store(static_cast<std::uint32_t>(i));
    }
    threads_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        threads_.emplace_back([this] { Work(); });
    }
}

ParseAhead::~ParseAhead() {
    stopping_ = true;
    // Wakes the threads that wait for room.
    for (std::size_t i = 0; i < window_; ++i) {
        slots_[i].openFor.fetch_add(1);
        slots_[i].openFor.notify_all();
    }
}

void ParseAhead::Work() {
    for (;;) {
        const std::size_t index = claimed_.fetch_add(1);
        if (index >= pages_.size()) {
            return;
        }
        // Room: the page a window before this one has been handed over and is done with.
        Slot& slot = slots_[index % window_];
        const auto wanted = static_cast<std::uint32_t>(index);
        for (std::uint32_t open = slot.openFor.load(); open != wanted; open = slot.openFor.load()) {
            if (stopping_) {
                return;
            }
            slot.openFor.wait(open);
        }
        if (stopping_) {
            return;
        }
        try {
            slot.error = nullptr;
            slot.stamp = StampOf(pages_[index]);
            ReadAndParsePage(pages_[index], slot.page);
        } catch (...) {
            slot.error = std::current_exception();
        }
        slot.ready.store(1);
        slot.ready.notify_one();
    }
}

const ParsedPage& ParseAhead::Next() {
    const std::filesystem::path& path = pages_[taken_];
    if (threads_.empty()) {
        ++taken_;
        ReadAndParsePage(path, inline_);
        return inline_;
    }
    if (taken_ > 0) {
        // The page handed over last is done with: its slot takes the page a window further on.
        Slot& done = slots_[(taken_ - 1) % window_];
        done.ready.store(0);
        done.openFor.store(static_cast<std::uint32_t>(taken_ - 1 + window_));
        done.openFor.notify_all();
    }
    Slot& slot = slots_[taken_ % window_];
    ++taken_;
    slot.ready.wait(0);
    if (StampOf(path) != slot.stamp) {
        slot.error = nullptr;
        ReadAndParsePage(path, slot.page);  // the file changed after it was read
    }
    if (slot.error) {
        std::rethrow_exception(slot.error);
    }
    return slot.page;
}

}  // namespace brennock

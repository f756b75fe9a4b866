#include "parse_ahead.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>

namespace brennock {
namespace {

// Beyond this many, threads only wait for the booking, which takes the pages one by one.
constexpr unsigned kMaxThreads = 16;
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
    slots_.resize(window_);
    threads_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        threads_.emplace_back([this](const std::stop_token& stop) { Work(stop); });
    }
}

ParseAhead::~ParseAhead() {
    for (std::jthread& thread : threads_) {
        thread.request_stop();
    }
}

void ParseAhead::Work(const std::stop_token& stop) {
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock lock(mutex_);
            const bool go = room_.wait(lock, stop, [&] {
                return started_ >= pages_.size() || started_ < taken_ + window_;
            });
            if (!go || started_ >= pages_.size()) {
                return;
            }
            index = started_++;
        }
        Slot slot;
        try {
            slot.stamp = StampOf(pages_[index]);
            slot.page = ReadAndParsePage(pages_[index]);
        } catch (...) {
            slot.error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            slots_[index % window_] = std::move(slot);
        }
        parsed_.notify_one();
    }
}

ParsedPage ParseAhead::Next() {
    if (threads_.empty()) {
        return ReadAndParsePage(pages_[taken_++]);
    }
    Slot slot;
    {
        std::unique_lock lock(mutex_);
        Slot& next = slots_[taken_ % window_];
        parsed_.wait(lock, [&] { return next.page.has_value() || next.error != nullptr; });
        slot = std::move(next);
        next = Slot{};
        ++taken_;
    }
    room_.notify_one();
    const std::filesystem::path& path = pages_[taken_ - 1];
    if (StampOf(path) != slot.stamp) {
        return ReadAndParsePage(path);  // the file changed after it was read
    }
    if (slot.error) {
        std::rethrow_exception(slot.error);
    }
    return std::move(*slot.page);
}

}  // namespace brennock

#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

#include "parsed_page.h"

namespace brennock {

// Reads and parses the pages of a listing on a few threads, ahead of the one that books them, and
// hands them over strictly in the listing's order. Only a window of parsed pages is held at once:
// a thread starts on a page only while it is fewer than `window` pages ahead of the next one to
// be handed over. Every listed page is parsed on its own, a page listed twice twice over. A page
// file that changed or vanished after it was read ahead is read again when it is handed over, so
// that what comes out is the page as it is at its turn, as if no page had been read ahead.
// Without threads, each page is parsed when it is asked for.
class ParseAhead {
  public:
    // `pages` must outlive the object.
    explicit ParseAhead(std::span<const std::filesystem::path> pages,
                        unsigned threads = DefaultThreads());
    ParseAhead(const ParseAhead&) = delete;
    ParseAhead& operator=(const ParseAhead&) = delete;
    ~ParseAhead();

    // The next page of the listing, parsed; an exception thrown while parsing it is thrown here.
    // Asked at most once per page.
    ParsedPage Next();

    [[nodiscard]] std::size_t window() const { return window_; }
    [[nodiscard]] unsigned threads() const { return static_cast<unsigned>(threads_.size()); }

    // The processors this process may run on, at least 1.
    [[nodiscard]] static unsigned UsableProcessors();
    // One thread per usable processor, none on a single processor.
    [[nodiscard]] static unsigned DefaultThreads();

  private:
    // What tells one state of a file from another: its identity, type, size and change times.
    struct FileStamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t mode = 0;
        std::int64_t size = 0;
        std::int64_t modified = 0;  // nanoseconds
        std::int64_t changed = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    static std::optional<FileStamp> StampOf(const std::filesystem::path& path);

    struct Slot {
        std::optional<FileStamp> stamp;  // taken before the page was read
        std::optional<ParsedPage> page;
        std::exception_ptr error;
    };

    void Work(const std::stop_token& stop);

    std::span<const std::filesystem::path> pages_;
    std::size_t window_ = 0;
    std::mutex mutex_;
    std::condition_variable_any parsed_;  // a page is ready to be handed over
    std::condition_variable_any room_;    // a page was handed over: its slot is free
    std::vector<Slot> slots_;             // page i in slot i % window_
    std::size_t started_ = 0;             // pages a thread has started on
    std::size_t taken_ = 0;               // pages handed over
    // Declared last, so that the threads are stopped and joined before the rest goes.
    std::vector<std::jthread> threads_;
};

}  // namespace brennock

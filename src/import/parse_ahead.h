// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "parsed_page.h"

namespace brennock {

// Reads and parses the pages of a listing on a few threads, ahead of the one that books them, and
// hands them over strictly in the listing's order. Only a window of parsed pages is held at once:
// a thread starts on a page only while it is fewer than `window` pages ahead of the one handed
// over last. Every listed page is parsed on its own, a page listed twice twice over. A page file
// that changed or vanished after it was read ahead is read again when it is handed over, so that
// what comes out is the page as it is at its turn, as if no page had been read ahead. Without
// threads, each page is parsed when it is asked for.
class ParseAhead {
  public:
    // `pages` must outlive the object.
    explicit ParseAhead(std::span<const std::filesystem::path> pages,
                        unsigned threads = DefaultThreads());
    ParseAhead(const ParseAhead&) = delete;
    ParseAhead& operator=(const ParseAhead&) = delete;
    ~ParseAhead();

    // The next page of the listing, parsed, valid until the next call; an exception thrown while
    // parsing it is thrown here. Asked at most once per page.
    const ParsedPage& Next();

    [[nodiscard]] std::size_t window() const { return window_; }
    [[nodiscard]] unsigned threads() const { return static_cast<unsigned>(threads_.size()); }

    // The processors this process may run on, at least 1.
    [[nodiscard]] static unsigned UsableProcessors();
    // The threads a batch uses unless told otherwise: none on a single processor.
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

    // The place of one page of the window: filled by a thread, then handed over; page i goes in
    // slot i % window. Its memory serves page after page. Each slot is waited on by itself, so
    // that handing a page over wakes only the thread that waits for its slot; the atomics are
    // 32 bits wide, the size the kernel waits on directly.
    struct Slot {
        std::atomic<std::uint32_t> ready{0};    // 1 once the page is parsed
        std::atomic<std::uint32_t> openFor{0};  // the page the slot takes next, modulo 2^32
        std::optional<FileStamp> stamp;         // taken before the page was read
        ParsedPage page;
        std::exception_ptr error;
    };

    void Work();

    std::span<const std::filesystem::path> pages_;
    std::size_t window_ = 0;
    // A slot holds atomics, which do not move, so no vector can hold them.
    std::unique_ptr<Slot[]> slots_;        // NOLINT(*-avoid-c-arrays)
    std::atomic<std::size_t> claimed_{0};  // the next page a thread starts on
    std::atomic<bool> stopping_{false};
    std::size_t taken_ = 0;  // pages handed over
    ParsedPage inline_;      // the page parsed when asked for, without threads
    // Declared last, so that the threads are joined before the rest goes.
    std::vector<std::jthread> threads_;
};

}  // namespace brennock

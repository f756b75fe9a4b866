// SPDX-License-Identifier: MIT
// How much memory an import takes beyond the page itself. This program counts every allocation
// through operator new, so it runs on its own.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "monster_types.h"
#include "parse_ahead.h"
#include "recording_dialogs.h"
#include "temp_folder.h"
#include "turn_reader.h"

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* CountedAllocate(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    const std::size_t live = liveBytes += malloc_usable_size(block);
    for (std::size_t peak = peakBytes;
         live > peak && !peakBytes.compare_exchange_weak(peak, live);) {
    }
    return block;
}

void CountedFree(void* block) noexcept {
    if (block != nullptr) {
        liveBytes -= malloc_usable_size(block);
        std::free(block);
    }
}

// The most memory held at once while `work` runs, beyond what was held before it.
template <typename Work>
std::size_t PeakExtraBytes(Work&& work) {
    const std::size_t before = liveBytes;
    peakBytes = before;
    work();
    return peakBytes - before;
}

}  // namespace

void* operator new(std::size_t size) {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocate(size);
}
void operator delete(void* block) noexcept {
    CountedFree(block);
}
void operator delete[](void* block) noexcept {
    CountedFree(block);
}
void operator delete(void* block, std::size_t) noexcept {
    CountedFree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    CountedFree(block);
}

namespace brennock {
namespace {

constexpr std::size_t kLongName = std::size_t{2} << 20;
// What an import may take whatever the page: the monster index and its filter, small buffers.
constexpr std::size_t kFixedBytes = std::size_t{1} << 20;

TEST(ImportMemory, ALongMonsterNameCostsAFewTimesItsLength) {
    auto store = std::make_unique<TallyStore>();
    testing::RecordingDialogs dialogs;
    FindOrAddMonster(*store, "Orc", dialogs);
    for (const char* tail : {"", " of the hills", "s"}) {
        const std::string name = std::string(kLongName, 'x') + tail;
        const std::size_t extra = PeakExtraBytes([&] { FindOrAddMonster(*store, name, dialogs); });
        // The name is stored once and remembered once for the next lookup.
        EXPECT_LE(extra, 3 * name.size() + kFixedBytes) << tail;
    }
}

struct LongLinePage {
    const char* what;
    std::string bytes;
};

void PrintTo(const LongLinePage& page, std::ostream* os) {
    *os << page.what;
}

class LongLinePages : public ::testing::TestWithParam<LongLinePage> {};

TEST_P(LongLinePages, TakeASmallMultipleOfThePageSize) {
    auto store = std::make_unique<TallyStore>();
    testing::RecordingDialogs dialogs;
    const std::string& page = GetParam().bytes;
    const std::size_t extra = PeakExtraBytes([&] {
        const PageOutcome outcome = ImportTurnBytes(*store, dialogs, page, {});
        EXPECT_EQ(outcome.status, PageStatus::Counted);
    });
    EXPECT_LE(extra, 4 * page.size() + kFixedBytes);
}

std::string Long(char c) {
    return std::string(kLongName, c);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LongLinePages,
    ::testing::Values(
        LongLinePage{"a long monster name",
                     "Turn# :1\r\nA: killing 1 Orc\r\nA: killing 2 " + Long('x') + "\r\n"},
        LongLinePage{"the same long name twice, once as its plural",
                     "Turn# :1\r\nA: killing 1 Orc\r\nA: killing 2 " + Long('x') +
                         "\r\nA: killing 3 " + Long('x') + "s\r\n"},
        LongLinePage{"long words on both sides of a space, without a turn line",
                     "A: killing 1 Orc\r\nA: killing 2 " + Long('x') + "en " + Long('y') + "\r\n"},
        LongLinePage{"a long name on continuation lines, in UTF-8",
                     "Turn# :1\r\nA: killing 1 Orc\r\nA: killing 2 \xC3\xA9" + Long('x') + "\r\n" +
                         Long('y') + "\r\n"},
        LongLinePage{"a long killer",
                     "Turn# :1\r\nA: killing 1 Orc\r\n" + Long('k') + ": killing 1 Orc\r\n"}));

TEST(ImportMemory, ABatchHoldsOnlyAWindowOfParsedPages) {
    std::string page;
    for (int i = 0; i < 5000; ++i) {
        page += "Brand: killing 1 Orc\r\n";
    }
    testing::TempFolder folder;
    std::vector<std::filesystem::path> listed(120, folder.Write("page.htm", page));
    // One page read and parsed, with the buffer it is read into.
    const std::size_t onePage = PeakExtraBytes([&] { (void)ReadAndParsePage(listed[0]); });
    constexpr unsigned kThreads = 4;
    const std::size_t held = PeakExtraBytes([&] {
        ParseAhead parsed(listed, kThreads);
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(parsed.Next().killLines.size(), 5000u);
        }
    });
    // Every place of the window and every thread's buffer, far from all the pages at once.
    EXPECT_LE(held, (2 * kThreads + kThreads + 1) * onePage + kFixedBytes);
}

}  // namespace
}  // namespace brennock

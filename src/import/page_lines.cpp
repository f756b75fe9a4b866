// SPDX-License-Identifier: MIT
#include "page_lines.h"

#include <cstring>

#include "page_words.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace brennock {
namespace {

using page_words::kKillerEnd;

bool IsMarker(char c) {
    return c == '\r' || c == '\n' || c == kKillerEnd || c == page_words::kCrowdMarker[0];
}

#if defined(__SSE2__)
// The vector widths of the block scan: the bytes of one block, and the mask of their top bits.
struct Sse2Lanes {
    using Bytes = signed char __attribute__((vector_size(16)));
    static unsigned Mask(const Bytes& bytes) {
        return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(bytes)));
    }
};

struct Avx2Lanes {
    using Bytes = signed char __attribute__((vector_size(32)));
    __attribute__((target("avx2"))) static unsigned Mask(const Bytes& bytes) {
        return static_cast<unsigned>(_mm256_movemask_epi8(reinterpret_cast<__m256i>(bytes)));
    }
};

// Hands every marker of the blocks from `i` on to `atMarker`, a block of Lanes' width at a time,
// until it answers true (then `ended` is set) or too few bytes are left for a block and the byte
// after it. Answers where it stopped. Written once for every width: the compiler makes the
// vector code of the function it is inlined into.
template <typename Lanes, typename AtMarker>
[[gnu::always_inline]] inline std::size_t ScanBlocks(const char* data, std::size_t i,
                                                     std::size_t size, AtMarker& atMarker,
                                                     bool& ended) {
    using Bytes = typename Lanes::Bytes;
    constexpr std::size_t kWidth = sizeof(Bytes);
    using page_words::kCrowdMarker;
    for (; i + kWidth + 1 <= size; i += kWidth) {
        Bytes block;
        Bytes next;
        std::memcpy(&block, data + i, kWidth);
        std::memcpy(&next, data + i + 1, kWidth);
        const Bytes markers = (block == '\r') | (block == '\n') | (block == kKillerEnd) |
                              ((block == kCrowdMarker[0]) & (next == kCrowdMarker[1]));
        for (unsigned mask = Lanes::Mask(markers); mask != 0; mask &= mask - 1) {
            if (atMarker(i + static_cast<std::size_t>(__builtin_ctz(mask)))) {
                ended = true;
                return i;
            }
        }
    }
    return i;
}

template <typename AtMarker>
__attribute__((target("avx2"))) std::size_t ScanAvx2(const char* data, std::size_t i,
                                                     std::size_t size, AtMarker& atMarker,
                                                     bool& ended) {
    return ScanBlocks<Avx2Lanes>(data, i, size, atMarker, ended);
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

const std::optional<PageLine>& PageLines::Peek() {
    if (!peeked_) {
        ScanLine();
        peeked_ = true;
    }
    return line_;
}

std::optional<PageLine> PageLines::Next() {
    (void)Peek();
    std::optional<PageLine> line = line_;
    Skip();
    return line;
}

void PageLines::Skip() {
    (void)Peek();
    if (line_) {
        ++taken_;
    }
    pos_ = nextPos_;
    peeked_ = false;
}

void PageLines::ScanLine() {
    if (pos_ >= text_.size()) {
        line_.reset();
        return;
    }
    PageLine line;
    line.number = taken_ + 1;
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    std::size_t end = size;

    // A marker is a byte that can end the line or mark it: the colon, or the "w" of "crowd"
    // when the whole word stands there.
    const auto atMarker = [&](std::size_t at) {
        using namespace page_words;
        const char c = data[at];
        if (c == '\r' || c == '\n') {
            end = at;
            return true;
        }
        if (c == kKillerEnd) {
            line.hasColon = true;
        } else if (c == kCrowdMarker[0]) {
            line.hasCrowd =
                line.hasCrowd ||
                (at >= pos_ + kCrowdMarkerAt && size - (at - kCrowdMarkerAt) >= kCrowd.size() &&
                 std::memcmp(data + at - kCrowdMarkerAt, kCrowd.data(), kCrowd.size()) == 0);
        }
        return false;
    };

    std::size_t i = pos_;
    bool ended = false;
#if defined(__SSE2__)
    if (kHasAvx2) {
        i = ScanAvx2(data, i, size, atMarker, ended);
    }
    if (!ended) {
        i = ScanBlocks<Sse2Lanes>(data, i, size, atMarker, ended);
    }
#endif
    for (; !ended && i < size; ++i) {
        if (IsMarker(data[i]) && atMarker(i)) {
            break;
        }
    }

    line.text = text_.substr(pos_, end - pos_);
    std::size_t after = end;
    if (after < size) {
        after += (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1;
    }
    nextPos_ = after;
    line_ = line;
}

}  // namespace brennock

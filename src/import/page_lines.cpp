#include "page_lines.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace brennock {
namespace {

constexpr std::string_view kKilling = "killing";
constexpr std::string_view kCrowd = "crowd";

bool IsMarker(char c) {
    return c == '\r' || c == '\n' || c == ':' || c == 'k' || c == 'w' || c == 'A' || c == 'W';
}

#if defined(__x86_64__)
// The block scan of ScanLine, thirty-two bytes at a time, on processors that have AVX2. Answers
// where it stopped; `ended` tells whether it found the line end.
__attribute__((target("avx2"))) inline __m256i PairAt(__m256i first, __m256i second, char a,
                                                      char b) {
    return _mm256_and_si256(_mm256_cmpeq_epi8(first, _mm256_set1_epi8(a)),
                            _mm256_cmpeq_epi8(second, _mm256_set1_epi8(b)));
}

template <typename AtMarker>
__attribute__((target("avx2"))) std::size_t ScanAvx2(const char* data, std::size_t i,
                                                     std::size_t size, AtMarker& atMarker,
                                                     bool& ended) {
    constexpr auto pairAt = PairAt;
    for (; i + 33 <= size; i += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 1));
        const __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('\r')),
                                             _mm256_cmpeq_epi8(block, _mm256_set1_epi8('\n')));
        const __m256i words = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_set1_epi8(':')),
                            pairAt(block, next, 'k', 'i')),
            _mm256_or_si256(
                pairAt(block, next, 'w', 'd'),
                _mm256_or_si256(pairAt(block, next, 'A', 's'), pairAt(block, next, 'W', 'h'))));
        for (auto mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(ends, words)));
             mask != 0; mask &= mask - 1) {
            if (atMarker(i + static_cast<std::size_t>(__builtin_ctz(mask)))) {
                ended = true;
                return i;
            }
        }
    }
    return i;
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
    pos_ = nextPos_;
    peeked_ = false;
}

void PageLines::ScanLine() {
    if (pos_ >= text_.size()) {
        line_.reset();
        return;
    }
    PageLine line;
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    std::size_t end = size;

    // Every byte that can end a line or begin a word of interest is a marker: the line end, ':',
    // the "k" of "killing", the "w" of "crowd" (rarer than its "c"), the "A" of "As " and the
    // "W" of "When ".
    const auto atMarker = [&](std::size_t at) {
        const char c = data[at];
        if (c == '\r' || c == '\n') {
            end = at;
            return true;
        }
        if (c == ':') {
            line.hasColon = true;
        } else if (c == 'k') {
            line.hasKilling =
                line.hasKilling || (size - at >= kKilling.size() &&
                                    std::memcmp(data + at, kKilling.data(), kKilling.size()) == 0);
        } else if (c == 'w') {
            line.hasCrowd =
                line.hasCrowd || (at >= pos_ + 3 && size - at >= 2 &&
                                  std::memcmp(data + at - 3, kCrowd.data(), kCrowd.size()) == 0);
        } else if (c == 'A') {
            line.hasAsOrWhen = line.hasAsOrWhen || text_.substr(at, 3) == "As ";
        } else if (c == 'W') {
            line.hasAsOrWhen = line.hasAsOrWhen || text_.substr(at, 5) == "When ";
        }
        return false;
    };

    std::size_t i = pos_;
    bool ended = false;
#if defined(__x86_64__)
    if (kHasAvx2) {
        i = ScanAvx2(data, i, size, atMarker, ended);
    }
#endif
#if defined(__SSE2__)
    // Sixteen bytes at a time; a letter counts as a marker only when the next byte fits too
    // ("ki", "wd", "As", "Wh"), which leaves few besides the line end.
    const auto pairAt = [](__m128i first, __m128i second, char a, char b) {
        return _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(a)),
                             _mm_cmpeq_epi8(second, _mm_set1_epi8(b)));
    };
    for (; !ended && i + 17 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')),
                                          _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
        const __m128i words = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(':')), pairAt(block, next, 'k', 'i')),
            _mm_or_si128(
                pairAt(block, next, 'w', 'd'),
                _mm_or_si128(pairAt(block, next, 'A', 's'), pairAt(block, next, 'W', 'h'))));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(ends, words)));
             mask != 0; mask &= mask - 1) {
            if (atMarker(i + static_cast<std::size_t>(__builtin_ctz(mask)))) {
                ended = true;
                break;
            }
        }
    }
    if (!ended) {
        for (; i < size; ++i) {
            if (IsMarker(data[i]) && atMarker(i)) {
                break;
            }
        }
    }
#else
    for (; !ended && i < size; ++i) {
        if (IsMarker(data[i]) && atMarker(i)) {
            break;
        }
    }
#endif

    line.text = text_.substr(pos_, end - pos_);
    std::size_t after = end;
    if (after < size) {
        after += (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1;
    }
    nextPos_ = after;
    line_ = line;
}

}  // namespace brennock

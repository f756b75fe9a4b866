#include "page_lines.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brennock {
namespace {

constexpr std::string_view kKilling = "killing";
constexpr std::string_view kCrowd = "crowd";

bool IsMarker(char c) {
    return c == '\r' || c == '\n' || c == ':' || c == 'k' || c == 'w' || c == 'A' || c == 'W';
}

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
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i colon = _mm_set1_epi8(':');
    const __m128i k = _mm_set1_epi8('k');
    const __m128i w = _mm_set1_epi8('w');
    const __m128i capitalA = _mm_set1_epi8('A');
    const __m128i capitalW = _mm_set1_epi8('W');
    bool ended = false;
    for (; !ended && i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf));
        const __m128i words = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(block, colon), _mm_cmpeq_epi8(block, k)),
            _mm_or_si128(_mm_cmpeq_epi8(block, w), _mm_or_si128(_mm_cmpeq_epi8(block, capitalA),
                                                                _mm_cmpeq_epi8(block, capitalW))));
        const __m128i hits = _mm_or_si128(ends, words);
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0;
             mask &= mask - 1) {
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
    for (; i < size; ++i) {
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

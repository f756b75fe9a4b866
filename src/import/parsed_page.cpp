// SPDX-License-Identifier: MIT
#include "parsed_page.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

#include "file_io.h"
#include "kill_line_parser.h"
#include "page_lines.h"
#include "page_words.h"
#include "text_rules.h"
#include "turn_fingerprint.h"
#include "windows1252.h"

namespace brennock {
namespace {

// A pass limit for JoinContinuationLines, not a count of lines joined. With 25 continuation lines
// followed by a line that does not continue, the 26th pass still marks the kill line as having too
// many joins; if the page ends there instead, the mark stays off.
constexpr int kMaxJoinIterations = 26;
// 8 MiB, the capacity above which a buffer reused from page to page is given back.
constexpr std::size_t kKeptBufferBytes = std::size_t{8} << 20;
// A page's length is kept as a signed 32-bit turn size.
constexpr std::size_t kMaxPageBytes = std::numeric_limits<std::int32_t>::max();

bool ContainsPhraseStartingWith(std::string_view line, std::string_view start,
                                std::span<const std::string_view> phrases) {
    // The search resumes one byte after each hit, so a line with several "As " is tested at each
    // of them, and a phrase may stand anywhere in the line.
    for (auto at = line.find(start); at != std::string_view::npos; at = line.find(start, at + 1)) {
        const std::string_view tail = line.substr(at);
        for (const std::string_view phrase : phrases) {
            if (tail.starts_with(phrase)) {
                return true;
            }
        }
    }
    return false;
}

bool ContainsApproachPhrase(std::string_view line) {
    // Look only where the phrases can begin.
    return ContainsPhraseStartingWith(line, page_words::kApproachAs,
                                      page_words::kApproachPhrases) ||
           ContainsPhraseStartingWith(line, page_words::kApproachWhen,
                                      page_words::kApproachPhrases);
}

bool ContainsStopPhrase(std::string_view line) {
    for (const std::string_view phrase : page_words::kStopPhrases) {
        if (Contains(line, phrase)) {
            return true;
        }
    }
    return false;
}

// Thirty-two bytes at a time: most pages are plain ASCII.
bool HasHighBytes(std::string_view bytes) {
    // One top bit per byte: a byte of 0x80 or more leaves a bit set in the AND below.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    // A page of 70 bytes takes two blocks here and leaves its last 6 bytes to the loop below. The
    // copy into `words` avoids reading through a misaligned pointer.
    for (; i + 32 <= bytes.size(); i += 32) {
        std::array<std::uint64_t, 4> words{};
        std::memcpy(words.data(), bytes.data() + i, sizeof words);
        if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0) {
            return true;
        }
    }
    for (; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
            return true;
        }
    }
    return false;
}

// Page text is 8-bit Windows-1252: a UTF-8 page with characters beyond ASCII is converted, any
// other page is taken byte for byte.
bool NeedsTranscoding(std::string_view fileBytes) {
    // The order matters for cost: a plain ASCII page stops at the first test and is never
    // validated as UTF-8.
    return HasHighBytes(fileBytes) && IsValidUtf8(fileBytes);
}

std::string_view Mid(std::string_view text, page_words::Columns columns) {
    // Columns count from 1 and substr throws when it starts past the end, so a short line has to
    // be caught here. "Party# 12" gives "12" for the party columns and an empty view for the game
    // columns.
    return columns.first - 1 < text.size() ? text.substr(columns.first - 1, columns.count)
                                           : std::string_view{};
}

// A converted page notes where every so many of its bytes came from: few enough to cost little
// memory, near enough to find any byte's source quickly.
constexpr std::size_t kSourceOffsetStep = 64;

// Walks a page once and fills a ParsedPage. The arena flag and the turn number carry over from
// line to line, and each kill line takes them as they stand when it is reached. Names are copied
// into the page's own text and referred to by spans, so the result does not depend on the page
// bytes, the converted copy or the join buffer. One parser serves one page, since nothing resets
// that state.
class PageParser {
  public:
    explicit PageParser(ParsedPage& page) : page_(page) {}
    // A page converted from UTF-8: its bytes, and where each converted byte came from.
    PageParser(ParsedPage& page, std::string_view source,
               const std::vector<std::uint32_t>& sourceOffsets)
        : page_(page), source_(source), sourceOffsets_(&sourceOffsets) {}

    void Parse(std::string_view text) {
        using namespace page_words;
        text_ = text;
        PageLines lines(text);
        while (const auto line = lines.Next()) {
            // Tested before the approach phrases, so a line that holds both ends up outside the
            // arena.
            if (line->hasCrowd) {
                arena_ = true;
            }
            if (arena_ && ContainsApproachPhrase(line->text)) {
                arena_ = false;
            }
            const std::string_view trimmed = Trim(line->text);
            if (trimmed.starts_with(kPartyLineStart)) {
                page_.partyLines.push_back({line->number,
                                            LeadingNumber(Mid(trimmed, kPartyNumberColumns)),
                                            LeadingNumber(Mid(trimmed, kGameNumberColumns))});
            }
            // For "Turn# :12" the number is read from column 8, past the colon in column 7. Later
            // kill lines carry it until the next turn line.
            if (trimmed.starts_with(kTurnLineStart)) {
                turn_ = LeadingNumber(Mid(trimmed, kTurnNumberColumns));
                page_.turnLines.push_back({line->number, turn_});
            }
            if (Contains(line->text, kKilling)) {
                if (line->hasColon) {
                    AddKillLine(*line, lines);
                } else {
                    AddUnusedLine(*line);
                }
            }
        }
    }

  private:
    void AddKillLine(const PageLine& line, PageLines& lines) {
        ParsedKillLine kill;
        kill.line = line.number;
        kill.arena = arena_;
        kill.turn = turn_;
        // Lines joined here are taken from `lines`, so Parse does not test them for the crowd,
        // approach phrases or party and turn lines.
        const std::string_view joined = JoinContinuationLines(line.text, lines, kill.tooManyJoins);
        cut_.clear();
        const std::string_view killer = CutKillLine(joined, arena_, cut_);
        // The name must be copied now: it can point into joined_, which a later kill line
        // overwrites.
        kill.killer = Keep(killer);
        kill.killerSpelled = KeepSpelling(line.text, joined, killer);
        // Noted before the items are appended. If the page already holds 5 items and this line has
        // 3, firstItem is 5 and the line owns items 5 to 7.
        kill.firstItem = page_.items.size();
        kill.itemCount = cut_.size();
        for (const KillLineItem& item : cut_) {
            page_.items.push_back({item.count, Keep(item.monster)});
        }
        // Such a line is listed as unused and still goes into killLines. Only its first line is
        // shown, not the joined text.
        if (killer.empty() || cut_.empty()) {
            AddUnusedLine(line);
        }
        page_.killLines.push_back(kill);
    }

    void AddUnusedLine(const PageLine& line) {
        constexpr std::size_t kShownCharacters = 80;
        // Leading blanks do not count towards the 80 characters kept.
        const std::size_t start = line.text.find_first_not_of(" \t");
        const std::string_view text =
            start == std::string_view::npos ? std::string_view{} : line.text.substr(start);
        page_.unusedKillLines.push_back({line.number, Keep(text.substr(0, kShownCharacters))});
    }

    // Joins the lines that continue a kill line: not blank, no stop phrase, no ":" or "killing".
    std::string_view JoinContinuationLines(std::string_view line, PageLines& lines, bool& tooMany) {
        bool joinedAny = false;
        for (int iteration = 1;; ++iteration) {
            const auto& next = lines.Peek();
            if (!next) {
                break;  // the page ends: book what was joined
            }
            // A view into the page's text, so it stays valid after Skip moves past the line.
            const std::string_view candidate = next->text;
            const std::string_view trimmed = Trim(candidate);
            const bool continues = !trimmed.empty() && !next->hasColon &&
                                   !Contains(candidate, page_words::kKilling) &&
                                   !ContainsStopPhrase(trimmed);
            if (continues) {
                lines.Skip();
                // The line is copied only once something continues it; otherwise the caller gets
                // the original view.
                if (!joinedAny) {
                    joined_.assign(line);
                    joinedAny = true;
                }
                // Keeps words and separators whole across the break: "3 Orcs," and "2 Wolves"
                // become "3 Orcs, 2 Wolves", which can be cut at ", ". Neither string is empty
                // here: the kill line holds "killing" and the candidate is not blank.
                if (joined_.back() != ' ' && candidate.front() != ' ') {
                    joined_ += ' ';
                }
                joined_.append(candidate);
            }
            if (iteration >= kMaxJoinIterations) {
                tooMany = true;
                break;
            }
            if (!continues) {
                break;
            }
        }
        // A view of joined_ lasts only until the next kill line that is joined.
        return joinedAny ? std::string_view(joined_) : line;
    }

    // The killer stands in the kill line's first line, which `joined` begins with.
    TextSpan KeepSpelling(std::string_view line, std::string_view joined, std::string_view killer) {
        // An empty span means that no separate spelling is kept. This is so for a page that was
        // not converted and for a name without "?".
        if (sourceOffsets_ == nullptr || killer.empty() ||
            killer.find('?') == std::string_view::npos) {
            return {};
        }
        // Relies on `killer` being a view into `joined`, not a copy.
        const auto inLine = static_cast<std::size_t>(killer.data() - joined.data());
        // Offsets in `joined` match the page only within the first line; beyond it, added spaces
        // and dropped line ends shift them.
        if (inLine + killer.size() > line.size()) {
            return {};
        }
        const auto start = static_cast<std::size_t>(line.data() - text_.data()) + inLine;
        const std::size_t from = SourceOffset(start);
        const std::size_t to = SourceOffset(start + killer.size());
        return Keep(source_.substr(from, to - from));
    }

    // Where the character of converted byte `at` starts in the page's UTF-8: from the nearest
    // noted offset, a character per byte. The page is valid UTF-8, or it was not converted.
    [[nodiscard]] std::size_t SourceOffset(std::size_t at) const {
        // For byte 150 the nearest note is number 2, for byte 128, and the loop steps over 22
        // characters. The clamp covers a position at the very end, which may have no note of its
        // own.
        const std::size_t noted = std::min(at / kSourceOffsetStep, sourceOffsets_->size() - 1);
        std::size_t pos = (*sourceOffsets_)[noted];
        for (std::size_t i = noted * kSourceOffsetStep; i < at && pos < source_.size(); ++i) {
            const auto lead = static_cast<unsigned char>(source_[pos]);
            pos += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        }
        return std::min(pos, source_.size());
    }

    // Spans hold offsets rather than pointers because appending can move the text. Names are in
    // the encoding of the parsed bytes, but the spans from KeepSpelling are UTF-8.
    TextSpan Keep(std::string_view text) {
        const TextSpan span{page_.text.size(), text.size()};
        page_.text.append(text);
        return span;
    }

    ParsedPage& page_;
    std::string_view source_;
    // Null when the page was not converted. The vector belongs to ParsePage and must outlive the
    // parser.
    const std::vector<std::uint32_t>* sourceOffsets_ = nullptr;
    std::string_view text_;
    bool arena_ = false;
    double turn_ = 0;
    std::string joined_;
    std::vector<KillLineItem> cut_;
};

}  // namespace

// Clearing keeps the capacity, so a page object used again seldom allocates. Swapping with an
// empty object is what releases memory, and it is done only for buffers grown past the limit.
void ParsedPage::Clear() {
    error.clear();
    fileSize = 0;
    digest.clear();
    partyLines.clear();
    turnLines.clear();
    killLines.clear();
    items.clear();
    unusedKillLines.clear();
    text.clear();
    if (text.capacity() > kKeptBufferBytes) {
        std::string().swap(text);
    }
    if (items.capacity() * sizeof(ParsedKillItem) > kKeptBufferBytes) {
        std::vector<ParsedKillItem>().swap(items);
    }
    if (killLines.capacity() * sizeof(ParsedKillLine) > kKeptBufferBytes) {
        std::vector<ParsedKillLine>().swap(killLines);
    }
}

void ParsePage(std::string_view fileBytes, ParsedPage& page) {
    page.Clear();
    page.fileSize = fileBytes.size();
    // A page refused here keeps its size and error but has no lines and no digest.
    if (fileBytes.size() > kMaxPageBytes) {
        page.error = "the page is larger than 2 GB";
        return;
    }
    {
        std::string converted;
        std::vector<std::uint32_t> offsets;
        if (NeedsTranscoding(fileBytes)) {
            converted = Utf8ToWindows1252(fileBytes, offsets, kSourceOffsetStep);
        }
        // The text parsed is the converted copy if there is one, else the file's own bytes. Both
        // `converted` and `offsets` are freed at the end of this block, which the page survives
        // because it holds copies.
        if (converted.empty()) {
            PageParser(page).Parse(fileBytes);
        } else {
            PageParser(page, fileBytes, offsets).Parse(converted);
        }
    }
    // The digest covers the bytes as they stand in the file, before conversion. It stays empty for
    // a page with neither turn nor kill lines.
    if (!page.turnLines.empty() || !page.killLines.empty()) {
        page.digest = PageDigest(fileBytes);
    }
}

ParsedPage ParsePage(std::string_view fileBytes) {
    ParsedPage page;
    ParsePage(fileBytes, page);
    return page;
}

void ReadAndParsePage(const std::filesystem::path& path, ParsedPage& page) {
    // Pages come one after another: one buffer serves them all.
    thread_local std::string bytes;
    // On failure the page is cleared first, as it may still hold the page parsed into it before.
    // Each thread has its own buffer, so parsing threads do not share it.
    if (FileResult read = ReadWholeFile(path, bytes, kMaxPageBytes); !read.ok()) {
        page.Clear();
        page.error = std::move(read.reason);
        return;
    }
    ParsePage(bytes, page);
    if (bytes.capacity() > kKeptBufferBytes) {
        std::string().swap(bytes);  // an unusually large page does not stay in memory
    }
}

ParsedPage ReadAndParsePage(const std::filesystem::path& path) {
    ParsedPage page;
    ReadAndParsePage(path, page);
    return page;
}

}  // namespace brennock

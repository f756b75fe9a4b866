#include "turn_reader.h"

#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "file_io.h"
#include "kill_line_parser.h"
#include "page_lines.h"
#include "text_rules.h"
#include "turn_fingerprint.h"
#include "windows1252.h"

namespace brennock {
namespace {

// A line holding one of these ends the arena fight that "crowd" began.
constexpr std::array<std::string_view, 14> kApproachPhrases = {
    "As they got nearer",   "As they got closer",    "As they approached",    "As they drew closer",
    "When they got nearer", "When they drew nearer", "When they drew closer", "As we got nearer",
    "As we got closer",     "As we approached",      "As we drew closer",     "When we got nearer",
    "When we drew nearer",  "When we drew closer",
};

// A line holding one of these starts a new paragraph and is never joined to a kill line.
constexpr std::array<std::string_view, 7> kStopPhrases = {
    "While moving through here",
    "In this location, we spotted something",
    "In this location, we found somthing",
    "In this location, we discovered something",
    "During our journey",
    "In this location we came across",
    "It looks like we'll have to make our own way there.",
};

constexpr int kMaxJoinIterations = 26;
constexpr std::size_t kKeptBufferBytes = std::size_t{8} << 20;
// A page's length is kept as a signed 32-bit turn size.
constexpr std::size_t kMaxPageBytes = std::numeric_limits<std::int32_t>::max();

bool ContainsPhraseStartingWith(std::string_view line, std::string_view start,
                                std::span<const std::string_view> phrases) {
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
    // Every phrase begins "As " or "When ": look only where those stand.
    return ContainsPhraseStartingWith(line, "As ", kApproachPhrases) ||
           ContainsPhraseStartingWith(line, "When ", kApproachPhrases);
}

bool ContainsStopPhrase(std::string_view line) {
    for (const std::string_view phrase : kStopPhrases) {
        if (Contains(line, phrase)) {
            return true;
        }
    }
    return false;
}

// Eight bytes at a time: most pages are plain ASCII.
bool HasHighBytes(std::string_view bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & 0x8080808080808080ULL) {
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
    return HasHighBytes(fileBytes) && IsValidUtf8(fileBytes);
}

// Characters `from` to `from + count - 1` (from 1), as far as the text reaches.
std::string_view Mid(std::string_view text, std::size_t from, std::size_t count) {
    return from - 1 < text.size() ? text.substr(from - 1, count) : std::string_view{};
}

std::optional<std::int16_t> ToInt16(double value) {
    const double rounded = RoundHalfEven(value);
    if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
          rounded <= std::numeric_limits<std::int16_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

double RangeBound(std::string_view text) {
    const double value = LeadingNumber(text);
    return value > 0 ? value : 0;
}

// A kill line met before the page was accepted, booked once it is.
struct HeldKillLine {
    std::string line;
    bool arena;
    double turn;
};

class TurnPageImport {
  public:
    TurnPageImport(TallyStore& store, UserDialogs& dialogs, std::string_view fileBytes,
                   TurnRangeTexts range)
        : store_(store),
          dialogs_(dialogs),
          fileBytes_(fileBytes),
          lowerBound_(RangeBound(range.start)),
          upperBound_(RangeBound(range.end)) {}

    PageOutcome Run() {
        if (fileBytes_.size() > kMaxPageBytes) {
            outcome_.status = PageStatus::Unreadable;
            outcome_.error = "the page is larger than 2 GB";
            return outcome_;
        }
        std::string converted;
        if (NeedsTranscoding(fileBytes_)) {
            converted = Utf8ToWindows1252(fileBytes_);
        }
        const std::string_view text = converted.empty() ? fileBytes_ : std::string_view(converted);
        PageLines lines(text);
        while (const auto line = lines.Next()) {
            if (!stopped_) {
                ExamineLine(*line, lines);
            }
        }
        if (!accepted_ && !stopped_ && !held_.empty()) {
            // No turn line: the page is fingerprinted all the same, so it counts only once.
            if (AcceptByFingerprint()) {
                BookHeldLines();
            }
        }
        return outcome_;
    }

  private:
    void ExamineLine(const PageLine& pageLine, PageLines& lines) {
        const std::string_view line = pageLine.text;
        if (pageLine.hasCrowd) {
            arena_ = true;
        }
        if (arena_ && pageLine.hasAsOrWhen && ContainsApproachPhrase(line)) {
            arena_ = false;
        }
        const std::string_view trimmed = Trim(line);
        if (trimmed.starts_with("Party#")) {
            CheckPartyLine(trimmed);
        }
        if (trimmed.starts_with("Turn# ")) {
            CheckTurnLine(trimmed);
        }
        const bool killLine = pageLine.hasColon && pageLine.hasKilling;
        if (!killLine || (stopped_ && !accepted_)) {
            return;  // a page refused before it was accepted books nothing
        }
        const std::string_view joined = JoinContinuationLines(line, lines);
        if (accepted_) {
            Count(BookKillLine(store_, dialogs_, joined, arena_, turn_));
        } else {
            held_.push_back({std::string(joined), arena_, turn_});
        }
    }

    // Adopts the game and party numbers while the store has none, or stops the page when they
    // differ. Both are converted before either is adopted, so that a page refused for a number
    // out of range changes nothing.
    void CheckPartyLine(std::string_view trimmed) {
        const double party = LeadingNumber(Mid(trimmed, 8, 4));
        const double game = LeadingNumber(Mid(trimmed, 23, 2));
        const bool takeGame = store_.GameNumber() == 0;
        if (!takeGame && game != store_.GameNumber()) {
            Stop(PageStatus::OtherGame);
            return;
        }
        const bool takeParty = store_.PartyNumber() == 0;
        const auto newGame = ToInt16(game);
        const auto newParty = ToInt16(party);
        if ((takeGame && !newGame) || (takeParty && !newParty)) {
            Stop(PageStatus::PartyLineOutOfRange);
            return;
        }
        if (takeGame) {
            store_.SetGameNumber(*newGame);
            outcome_.gameAdopted = true;  // the box shows the number, 0 included
        }
        if (takeParty) {
            store_.SetPartyNumber(*newParty);
            outcome_.partyAdopted = true;
        } else if (party != store_.PartyNumber()) {
            Stop(PageStatus::OtherParty);
        }
    }

    void CheckTurnLine(std::string_view trimmed) {
        // The character right after "Turn# " is skipped.
        const double turn = LeadingNumber(Mid(trimmed, 8, 4));
        turn_ = turn;
        if (!outcome_.turn) {
            outcome_.turn = turn;
        }
        if ((lowerBound_ > 0 && turn < lowerBound_) || (upperBound_ > 0 && turn > upperBound_)) {
            Stop(PageStatus::OutsideTurnRange);
            return;
        }
        if (!AcceptByFingerprint()) {
            return;
        }
        if (!accepted_) {
            accepted_ = true;
            BookHeldLines();
        }
    }

    // Registers the page's fingerprint unless it is known already or the store is full.
    bool AcceptByFingerprint() {
        const auto size = static_cast<std::int32_t>(fileBytes_.size());
        if (digest_.empty()) {
            digest_ = PageDigest(fileBytes_);
        }
        if (!FindTurnHash(store_, size, digest_).isNone()) {
            Stop(PageStatus::ImportedBefore);
            return false;
        }
        if (RegisterTurnHash(store_, dialogs_, size, digest_).isNone()) {
            Stop(PageStatus::FingerprintStoreFull);
            return false;
        }
        return true;
    }

    void BookHeldLines() {
        for (const HeldKillLine& held : held_) {
            Count(BookKillLine(store_, dialogs_, held.line, held.arena, held.turn));
        }
        held_.clear();
    }

    void Count(BookedItems items) {
        outcome_.killItems += items.booked;
        outcome_.refusedItems += items.refused;
    }

    // Once counted, a page keeps its status: a later refusing line only ends the counting.
    void Stop(PageStatus why) {
        stopped_ = true;
        if (!accepted_) {
            outcome_.status = why;
        }
    }

    // Joins the lines that continue a kill line: not blank, no stop phrase, no ":" or "killing".
    std::string_view JoinContinuationLines(std::string_view line, PageLines& lines) {
        joined_.clear();
        bool joinedAny = false;
        for (int iteration = 1;; ++iteration) {
            const auto& next = lines.Peek();
            if (!next) {
                break;  // the page ends: book what was joined
            }
            const std::string_view candidate = next->text;
            const std::string_view trimmed = Trim(candidate);
            const bool continues = !trimmed.empty() && !next->hasKilling && !next->hasColon &&
                                   !ContainsStopPhrase(trimmed);
            if (continues) {
                lines.Skip();
                if (!joinedAny) {
                    joined_.assign(line);
                    joinedAny = true;
                }
                if (joined_.back() != ' ' && candidate.front() != ' ') {
                    joined_ += ' ';
                }
                joined_.append(candidate);
            }
            if (iteration >= kMaxJoinIterations) {
                dialogs_.NotifyLimit(
                    Limit::ContinuationLines,
                    std::string(kTooManyKillLinesMessage) + ShortestDecimal(turn_) + "?");
                break;
            }
            if (!continues) {
                break;
            }
        }
        return joinedAny ? std::string_view(joined_) : line;
    }

    TallyStore& store_;
    UserDialogs& dialogs_;
    std::string_view fileBytes_;
    const double lowerBound_;
    const double upperBound_;
    double turn_ = 0;
    bool arena_ = false;
    bool stopped_ = false;
    bool accepted_ = false;
    std::string digest_;
    std::string joined_;
    std::vector<HeldKillLine> held_;
    PageOutcome outcome_;
};

}  // namespace

PageOutcome ImportTurnBytes(TallyStore& store, UserDialogs& dialogs, std::string_view fileBytes,
                            TurnRangeTexts range) {
    store.SetDataDirty(1);
    return TurnPageImport(store, dialogs, fileBytes, range).Run();
}

PageOutcome ImportTurn(TallyStore& store, UserDialogs& dialogs, const std::filesystem::path& page,
                       TurnRangeTexts range) {
    store.SetDataDirty(1);
    // Pages come one after another: one buffer serves them all.
    thread_local std::string bytes;
    if (FileResult read = ReadWholeFile(page, bytes, kMaxPageBytes); !read.ok()) {
        PageOutcome outcome;
        outcome.status = PageStatus::Unreadable;
        outcome.error = std::move(read.reason);
        return outcome;
    }
    PageOutcome outcome = ImportTurnBytes(store, dialogs, bytes, range);
    if (bytes.capacity() > kKeptBufferBytes) {
        std::string().swap(bytes);  // an unusually large page does not stay in memory
    }
    return outcome;
}

}  // namespace brennock

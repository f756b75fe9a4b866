// SPDX-License-Identifier: MIT
#include "page_booking.h"

#include <algorithm>
#include <limits>

#include "monster_types.h"
#include "text_rules.h"
#include "turn_fingerprint.h"
#include "windows1252.h"

namespace brennock {
namespace {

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

// Books one page: goes through its party, turn and kill lines in page order, as a reader of the
// page would meet them, deciding at each against the store. A refusing line stops the page: the
// lines below it are passed over.
class PageReplay {
  public:
    PageReplay(TallyStore& store, UserDialogs& dialogs, PageBooker& booker, const ParsedPage& page,
               TurnRangeTexts range, BookedPage& booked,
               std::vector<const ParsedKillLine*>& heldLines, std::vector<KillLineItem>& items)
        : store_(store),
          dialogs_(dialogs),
          booker_(booker),
          page_(page),
          lowerBound_(RangeBound(range.start)),
          upperBound_(RangeBound(range.end)),
          booked_(booked),
          held_(heldLines),
          items_(items) {
        held_.clear();
    }

    void Run() {
        constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
        const auto lineOf = [&](const auto& lines, std::size_t i) {
            return i < lines.size() ? lines[i].line : kNone;
        };
        std::size_t party = 0;
        std::size_t turn = 0;
        std::size_t kill = 0;
        for (;;) {
            // A line can be a party or a turn line and a kill line at once; it is examined as
            // such first.
            const std::size_t partyLine = lineOf(page_.partyLines, party);
            const std::size_t turnLine = lineOf(page_.turnLines, turn);
            const std::size_t killLine = lineOf(page_.killLines, kill);
            line_ = std::min({partyLine, turnLine, killLine});
            if (line_ == kNone || (stopped_ && line_ > stopLine_)) {
                break;
            }
            if (partyLine == line_) {
                CheckPartyLine(page_.partyLines[party++]);
            } else if (turnLine == line_) {
                CheckTurnLine(page_.turnLines[turn++]);
            } else {
                TakeKillLine(page_.killLines[kill++]);
            }
        }
        if (!accepted_ && !stopped_ && !held_.empty()) {
            // No turn line: the page is fingerprinted all the same, so it counts only once.
            if (AcceptByFingerprint()) {
                BookHeldLines();
            }
        }
    }

  private:
    // Adopts the game and party numbers while the store has none, or stops the page when they
    // differ. Both are converted before either is adopted, so that a page refused for a number
    // out of range changes nothing.
    void CheckPartyLine(const ParsedPartyLine& line) {
        PageOutcome& outcome = booked_.outcome;
        const bool takeGame = store_.GameNumber() == 0;
        if (!takeGame && line.game != store_.GameNumber()) {
            Stop(PageStatus::OtherGame);
            return;
        }
        const bool takeParty = store_.PartyNumber() == 0;
        const auto newGame = ToInt16(line.game);
        const auto newParty = ToInt16(line.party);
        if ((takeGame && !newGame) || (takeParty && !newParty)) {
            Stop(PageStatus::PartyLineOutOfRange);
            return;
        }
        if (takeGame) {
            store_.SetGameNumber(*newGame);
            outcome.gameAdopted = true;  // the box shows the number, 0 included
        }
        if (takeParty) {
            store_.SetPartyNumber(*newParty);
            outcome.partyAdopted = true;
        } else if (line.party != store_.PartyNumber()) {
            Stop(PageStatus::OtherParty);
        }
    }

    void CheckTurnLine(const ParsedTurnLine& line) {
        const double turn = line.turn;
        if (!booked_.outcome.turn) {
            booked_.outcome.turn = turn;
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

    void TakeKillLine(const ParsedKillLine& line) {
        if (stopped_ && !accepted_) {
            return;  // a page refused before it was accepted books nothing
        }
        if (line.tooManyJoins) {
            dialogs_.NotifyLimit(Limit::ContinuationLines, std::string(kTooManyKillLinesMessage) +
                                                               ShortestDecimal(line.turn) + "?");
        }
        if (accepted_) {
            Book(line);
        } else {
            held_.push_back(&line);
        }
    }

    // Registers the page's fingerprint unless it is known already or the store is full.
    bool AcceptByFingerprint() {
        const auto size = static_cast<std::int32_t>(page_.fileSize);
        if (!FindTurnHash(store_, size, page_.digest).isNone()) {
            Stop(PageStatus::ImportedBefore);
            return false;
        }
        const TurnSlot slot = RegisterTurnHash(store_, dialogs_, size, page_.digest);
        if (slot.isNone()) {
            Stop(PageStatus::FingerprintStoreFull);
            return false;
        }
        return true;
    }

    void BookHeldLines() {
        for (const ParsedKillLine* held : held_) {
            Book(*held);
        }
        held_.clear();
    }

    void Book(const ParsedKillLine& line) {
        items_.clear();
        for (std::size_t i = line.firstItem; i < line.firstItem + line.itemCount; ++i) {
            const ParsedKillItem& item = page_.items[i];
            items_.push_back({item.count, page_.Text(item.monster)});
        }
        booker_.BookKillItems(page_.Text(line.killer), items_, line.turn, line.line, booked_,
                              page_.Text(line.killerSpelled));
    }

    // Once counted, a page keeps its status: a later refusing line only ends the counting.
    void Stop(PageStatus why) {
        stopped_ = true;
        stopLine_ = line_;
        if (!accepted_) {
            booked_.outcome.status = why;
        }
    }

    TallyStore& store_;
    UserDialogs& dialogs_;
    PageBooker& booker_;
    const ParsedPage& page_;
    const double lowerBound_;
    const double upperBound_;
    BookedPage& booked_;
    std::size_t line_ = 0;  // the line being examined
    std::size_t stopLine_ = 0;
    bool stopped_ = false;
    bool accepted_ = false;
    // Kill lines met before the page was accepted, booked once it is.
    std::vector<const ParsedKillLine*>& held_;
    std::vector<KillLineItem>& items_;
};

}  // namespace

BookedPage PageBooker::Book(const ParsedPage& page, TurnRangeTexts range) {
    store_.SetDataDirty(1);
    BookedPage booked;
    if (!page.readable()) {
        booked.outcome.status = PageStatus::Unreadable;
        booked.outcome.error = page.error;
        return booked;
    }
    booked.items.reserve(page.items.size());
    PageReplay(store_, dialogs_, *this, page, range, booked, heldLines_, lineItems_).Run();
    if (booked.outcome.status == PageStatus::Counted) {
        for (const UnusedKillLine& unused : page.unusedKillLines) {
            booked.outcome.unusedLines.push_back(
                {unused.line, Windows1252ToUtf8(page.Text(unused.text))});
        }
    }
    return booked;
}

void PageBooker::BookKillItems(std::string_view killer, std::span<const KillLineItem> items,
                               double turnNumber, std::size_t line, BookedPage& into,
                               std::string_view spelled) {
    if (killer.empty()) {
        return;
    }
    if (aliases_ != nullptr) {
        if (const std::string_view target = aliases_->CharacterBookedAs(killer);
            target.data() != killer.data()) {
            if (spelled.empty()) {
                auto known = aliasSpellings_.find(std::string(killer));
                if (known == aliasSpellings_.end()) {
                    known = aliasSpellings_.emplace(std::string(killer), Windows1252ToUtf8(killer))
                                .first;
                }
                spelled = known->second;
            }
            killer = target;
        }
    }
    const CharacterSlot character = store_.FindOrAddCharacter(killer, dialogs_);
    for (const KillLineItem& item : items) {
        const std::string_view monsterName =
            aliases_ != nullptr ? aliases_->MonsterBookedAs(item.monster, store_.monsters())
                                : item.monster;
        const MonsterSlot monster = FindOrAddMonster(store_, monsterName, dialogs_);
        if (store_.AddKills(character, monster, item.count)) {
            ++into.outcome.killItems;
            into.items.push_back({line, character, monster,
                                  static_cast<std::int64_t>(RoundHalfEven(item.count)), spelled});
        } else {
            ++into.outcome.refusedItems;
            dialogs_.NotifyLimit(Limit::KillCount,
                                 KillCountTooLargeMessage(item.count, item.monster));
        }
    }
    if (items.size() >= static_cast<std::size_t>(kMaxItemsPerKillLine)) {
        dialogs_.NotifyLimit(Limit::ItemsPerKillLine,
                             std::string(kTooManyItemsMessage) + ShortestDecimal(turnNumber));
    }
}

BookedPage BookParsedPage(TallyStore& store, UserDialogs& dialogs, const ParsedPage& page,
                          TurnRangeTexts range) {
    return PageBooker(store, dialogs).Book(page, range);
}

}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "import_preview.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

#include "limit_notices.h"
#include "page_booking.h"
#include "parse_ahead.h"
#include "text_rules.h"
#include "windows1252.h"

namespace brennock {
namespace {

// Shows what a batch import would do by really doing it: the pages are booked in the store and
// recorded in the history, with the changes kept in a journal of the preview's own. WorkOut books
// and fills the rows, TakeBack undoes it all, and Apply lets the booking stand and tells what was
// held back. Leaving a page out or taking it in again undoes the whole booking and repeats it from
// the parsed pages. The flag standing_ says whether there is a booking to undo, and the destructor
// undoes one that was not applied.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // Only A to Z are changed, without regard to the locale; bytes outside ASCII stay as they
        // are, so accented letters still differ by case.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Drops everything from a "<" to the next ">", then trims: "<b>Ann</b> " becomes "Ann". A ">"
// outside a tag is kept, and a "<" that is never closed takes the rest of the text with it.
std::string WithoutMarkup(std::string_view text) {
    std::string plain;
    bool inTag = false;
    for (const char c : text) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>' && inTag) {
            inTag = false;
        } else if (!inTag) {
            plain += c;
        }
    }
    return std::string(Trim(plain));
}

// Whether one letter changed, added or taken away turns one text into the other.
bool OneLetterApart(std::string_view a, std::string_view b) {
    // Makes a the shorter text, so that the size difference below cannot wrap and an extra letter
    // can only be in b.
    if (a.size() > b.size()) {
        std::swap(a, b);
    }
    if (b.size() - a.size() > 1) {
        return false;
    }
    // Finds the first place where the texts differ, or the end of a.
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) {
        ++i;
    }
    // Same length: the rest after the differing letter must agree, as for "Karl" and "Carl". Equal
    // texts leave i at the end and answer false.
    if (a.size() == b.size()) {
        return i < a.size() && a.substr(i + 1) == b.substr(i + 1);
    }
    // The extra letter of b is skipped: for "Ana" and "Anna" i is 2, and "a" is left of both. When
    // a is just the start of b, both rests are empty.
    return a.substr(i) == b.substr(i + 1);
}

std::string FileName(const std::filesystem::path& page) {
    return Windows1252ToUtf8(page.filename().string());
}

std::string TurnNumberText(double turn) {
    return ShortestDecimal(turn);
}

// Attaches a journal again when it goes, however the scope ends.
class JournalReattach {
  public:
    JournalReattach(TallyStore& store, TallyJournal* journal) : store_(store), journal_(journal) {}
    // Neither copied nor moved, so that the journal is attached again exactly once.
    JournalReattach(const JournalReattach&) = delete;
    JournalReattach& operator=(const JournalReattach&) = delete;
    JournalReattach(JournalReattach&&) = delete;
    JournalReattach& operator=(JournalReattach&&) = delete;
    ~JournalReattach() { store_.AttachJournal(journal_); }

  private:
    TallyStore& store_;
    TallyJournal* journal_;
};

}  // namespace

// Keeps the messages of booking a page, to be told when the import is.
class ImportPreview::NoticeKeeper final : public UserDialogs {
  public:
    explicit NoticeKeeper(std::vector<Notice>& kept) : kept_(&kept) {}
    // Directs later messages to another list; WorkOut calls it before booking each page, so that
    // every message stays with its row.
    void Keep(std::vector<Notice>& kept) { kept_ = &kept; }

    void ShowMessage(std::string_view text, std::string_view title) override {
        // Having no limit marks it as a plain message, by which Apply knows how to pass it on.
        kept_->push_back({std::nullopt, std::string(text), std::string(title)});
    }
    [[nodiscard]] bool AskYesNo(std::string_view, std::string_view, MessageIcon, bool) override {
        return false;  // booking asks nothing
    }
    void NotifyLimit(Limit limit, std::string_view text) override {
        kept_->push_back({limit, std::string(text), {}});
    }

  private:
    std::vector<Notice>* kept_;
};

bool NamesClose(std::string_view newName, std::string_view known) {
    // The same name is no near miss, so it is never flagged.
    if (newName == known) {
        return false;
    }
    constexpr std::size_t kShortest = 3;  // below it, every name is a letter from another
    // The length rule holds for the last test alone: "Al" and "Ali" are not close, "Ann" and
    // "Anna" are, and "AL" and "Al" are close by case.
    return Lower(newName) == Lower(known) || Trim(newName) == Trim(known) ||
           WithoutMarkup(newName) == WithoutMarkup(known) ||
           (std::min(newName.size(), known.size()) >= kShortest && OneLetterApart(newName, known));
}

ImportPreview::ImportPreview(TallyStore& store, Ledger* history,
                             std::span<const std::filesystem::path> pages, std::string turnStart,
                             std::string turnEnd, std::vector<ImportError> folderErrors)
    : store_(store),
      history_(history),
      turnStart_(std::move(turnStart)),
      turnEnd_(std::move(turnEnd)),
      folderErrors_(std::move(folderErrors)) {
    parsed_.reserve(pages.size());
    rows_.resize(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        rows_[i].page = pages[i];
    }
    // Each page is booked as soon as it is parsed, while the next ones are parsed ahead.
    ParseAhead parse(pages);
    try {
        // The first run takes the parsed pages from the reader and keeps them; later runs pass no
        // reader and use the kept ones.
        WorkOut(&parse);
    } catch (...) {
        TakeBack();  // no destructor runs for what was never made
        throw;
    }
}

std::size_t ImportPreview::IncludedCount() const {
    return static_cast<std::size_t>(std::count_if(
        rows_.begin(), rows_.end(), [](const PreviewRow& row) { return row.included; }));
}

void ImportPreview::SetIncluded(std::size_t row, bool included) {
    // A change after Apply, a row that does not exist or a value already set does nothing.
    // Otherwise the whole batch is worked out anew, since a page's outcome depends on those before
    // it: with the first of two copies left out, the second may count.
    if (!applied_ && row < rows_.size() && rows_[row].included != included) {
        rows_[row].included = included;
        WorkOut();
    }
}

ImportPreview::~ImportPreview() {
    TakeBack();
}

void ImportPreview::TakeBack() {
    // Makes a second call harmless, and a call after Apply as well.
    if (!standing_) {
        return;
    }
    standing_ = false;
    (void)store_.Revert(booked_);
    booked_ = TallyJournal();
    // Comes after the revert, so that the flag ends as it was before the booking whatever
    // reverting did to it.
    store_.SetDataDirty(dirtyBefore_);
    if (history_ != nullptr) {
        (void)history_->TakeBackAfter(mark_);
    }
}

void ImportPreview::WorkOut(ParseAhead* reading) {
    // An earlier booking must go first; otherwise its pages would be found as imported before, and
    // the dirty flag read next would be that of the preview.
    TakeBack();
    dirtyBefore_ = store_.DataDirty();
    // The journal of the surrounding command is set aside, so that booked_ receives the preview's
    // changes alone and can undo just those. It is attached again when this method ends, also by
    // an exception.
    outer_ = store_.AttachedJournal();
    store_.AttachJournal(&booked_);
    // Set before the first page is booked, so that a run broken off halfway is still taken back.
    standing_ = true;
    const JournalReattach reattach(store_, outer_);

    // Slots count from 1, hence one element more. What is known is noted before booking, so "new"
    // means new to the tallies as they were without this batch.
    std::vector<bool> knownCharacter(kCharacterSlots + 1);
    std::vector<std::string> knownNames;
    for (int c = 1; c <= kCharacterSlots; ++c) {
        const std::string& name = store_.CharacterName(CharacterSlot(c));
        knownCharacter[static_cast<std::size_t>(c)] = !name.empty();
        if (!name.empty()) {
            knownNames.push_back(name);
        }
    }
    std::vector<bool> knownMonster(kMonsterSlots + 1);
    for (int m = 1; m <= kMonsterSlots; ++m) {
        knownMonster[static_cast<std::size_t>(m)] = !store_.MonsterName(MonsterSlot(m)).empty();
    }

    // The pages counted before of each game, party and turn, and those of this batch.
    using TurnKey = std::tuple<int, int, double>;
    std::map<TurnKey, std::pair<std::string, std::string>> turnPages;  // digest, file
    if (history_ != nullptr) {
        for (const LedgerPage& page : history_->CountedPages()) {
            if (page.page.turn) {
                // The first page filed for a game, party and turn stays; later ones do not replace
                // it.
                turnPages.emplace(TurnKey{page.page.game, page.page.party, *page.page.turn},
                                  std::pair{page.page.digest, page.page.file});
            }
        }
    }
    std::unordered_map<std::string, std::size_t> firstCopy;

    // One list for each row, emptied for every run, so that messages of an earlier run are not
    // told again.
    notices_.assign(rows_.size(), {});
    // Has to come before the keeper is made, as front() needs at least one list.
    if (rows_.empty()) {
        return;
    }
    NoticeKeeper keeper(notices_.front());
    PageBooker booker(store_, keeper);
    const NameAliases aliases = history_ != nullptr ? history_->Aliases() : NameAliases();
    booker.UseAliases(&aliases);
    std::optional<Ledger::Batch> batch;
    if (history_ != nullptr) {
        // Taken before any page is recorded, so that TakeBack can remove from the history what
        // this run adds.
        mark_ = history_->Mark();
        batch.emplace(*history_, Ledger::Batch::Writing::InTheBackground);
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        PreviewRow& row = rows_[i];
        row.reason.clear();
        row.newCharacters.clear();
        row.newMonsters.clear();
        row.flags.clear();
        if (reading != nullptr) {
            // Done for every row, even one that is left out, which keeps parsed_ and rows_ in step
            // by index.
            parsed_.push_back(reading->Next());
            if (!parsed_.back().turnLines.empty()) {
                row.turn = parsed_.back().turnLines.front().turn;
            }
        }
        // A row left out keeps the outcome of an earlier run, so whoever reads an outcome has to
        // check included first, as Flag, Apply and PreviewOutcomeText do.
        if (!row.included) {
            continue;
        }
        const ParsedPage& page = parsed_[i];
        keeper.Keep(notices_[i]);
        BookedPage booked = booker.Book(page, {turnStart_, turnEnd_});
        // Recorded now, as an import records it: the names as they stand after this page.
        if (history_ != nullptr && booked.outcome.status == PageStatus::Counted &&
            !page.digest.empty()) {
            history_->RecordPage(store_, CountedPageOf(store_, row.page, page, booked),
                                 booked.items);
        }
        row.outcome = std::move(booked.outcome);
        row.reason = OutcomeReason(row.outcome);
        for (const BookedItem& item : booked.items) {
            const auto c = static_cast<std::size_t>(item.character.value());
            if (!item.character.isNone() && !knownCharacter[c]) {
                knownCharacter[c] = true;
                const std::string& name = store_.CharacterName(item.character);
                for (const std::string& known : knownNames) {
                    if (NamesClose(name, known)) {
                        row.flags.push_back("name close to " + Windows1252ToUtf8(known));
                        // One hint per new name is enough: the first close one found.
                        break;
                    }
                }
                // Added after the comparison, so that names first met later in the batch are
                // compared with this one too.
                knownNames.push_back(name);
                row.newCharacters.push_back(Windows1252ToUtf8(name));
            }
            const auto m = static_cast<std::size_t>(item.monster.value());
            if (!item.monster.isNone() && !knownMonster[m]) {
                knownMonster[m] = true;
                row.newMonsters.push_back(Windows1252ToUtf8(store_.MonsterName(item.monster)));
            }
        }
        if (row.outcome.status == PageStatus::Counted && !page.digest.empty()) {
            firstCopy.emplace(page.digest, i);
            if (row.outcome.turn) {
                const TurnKey key{store_.GameNumber(), store_.PartyNumber(), *row.outcome.turn};
                const auto [known, isNew] =
                    turnPages.emplace(key, std::pair{page.digest, FileName(row.page)});
                // The same turn with the same digest is no conflict. The entry stays with the
                // first page, so a third differing page is also told against that one.
                if (!isNew && known->second.first != page.digest) {
                    row.flags.push_back("turn " + TurnNumberText(*row.outcome.turn) + " also on " +
                                        known->second.second + ", with other bytes");
                }
            }
        } else if (row.outcome.status == PageStatus::ImportedBefore) {
            // Found only if the earlier copy was counted in this batch; for a page known from
            // before, the reason from its outcome stands.
            if (const auto copy = firstCopy.find(page.digest); copy != firstCopy.end()) {
                row.reason = "a copy of " + FileName(rows_[copy->second].page) + " in this batch";
            }
        }
    }
    batch.reset();
    // The change a command records goes on from where it was; the booking joins it if applied.
    Flag();
}

// Turns missing between the whole turn numbers the batch counts.
void ImportPreview::Flag() {
    // Sorted by turn, so gaps are found whatever order the pages came in. Of several pages of one
    // turn, the first row stands for it.
    std::map<double, std::size_t> firstOfTurn;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const PreviewRow& row = rows_[i];
        // Turns with a fraction are passed over, as they fill no gap between whole numbers and
        // open none.
        if (row.included && row.outcome.status == PageStatus::Counted && row.outcome.turn &&
            std::floor(*row.outcome.turn) == *row.outcome.turn) {
            firstOfTurn.emplace(*row.outcome.turn, i);
        }
    }
    std::optional<double> before;
    for (const auto& [turn, row] : firstOfTurn) {
        // The gap is flagged on the page after it. With turns 3, 4 and 8, the row of turn 8 gets
        // "turns 5 to 7 missing"; with 6 instead of 8, from and to are both 5 and it reads "turn 5
        // missing".
        if (before && turn - *before > 1) {
            const double from = *before + 1;
            const double to = turn - 1;
            rows_[row].flags.push_back(from == to ? "turn " + TurnNumberText(from) + " missing"
                                                  : "turns " + TurnNumberText(from) + " to " +
                                                        TurnNumberText(to) + " missing");
        }
        before = turn;
    }
}

ImportReport ImportPreview::Apply(Desktop& desktop) {
    ImportReport report;
    report.folderErrors = folderErrors_;
    // Nothing is booked any more, as on a second call, so just the folder errors are reported.
    if (!standing_) {
        return report;
    }
    // From here on the destructor no longer takes the booking back; this is what makes it
    // permanent.
    standing_ = false;
    applied_ = true;
    if (outer_ != nullptr) {
        // The booking was kept from the outer journal while it was worked out; now it joins the
        // change which that journal records.
        outer_->Absorb(booked_);
    }
    booked_ = TallyJournal();
    std::vector<PageShape> shapes;
    LimitNotices limits(desktop);
    {
        const BusyStatus busy(desktop, rows_.size() > 1 ? "Please wait, batch importing turns..."
                                                        : "Please wait, importing turn...");
        bool adopted = false;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (!rows_[i].included) {
                continue;
            }
            // The kept messages are played back page by page, just as a direct import would have
            // raised them while booking.
            limits.StartPage();
            for (const Notice& notice : notices_[i]) {
                if (notice.limit) {
                    limits.NotifyLimit(*notice.limit, notice.text);
                } else {
                    limits.ShowMessage(notice.text, notice.title);
                }
            }
            const PageOutcome& outcome = rows_[i].outcome;
            // Gathered over all pages and shown once below, because the store already holds the
            // final numbers.
            adopted = adopted || outcome.gameAdopted || outcome.partyAdopted;
            report.pages.push_back({rows_[i].page, outcome,
                                    static_cast<std::int64_t>(parsed_[i].fileSize),
                                    parsed_[i].digest});
            // Added together with the report's page, so that both lists have the same length and
            // order, which the format check needs.
            shapes.push_back(ShapeOf(parsed_[i]));
        }
        if (adopted) {
            desktop.ShowGameAndParty(store_.GameNumber(), store_.PartyNumber());
        }
        desktop.RefreshLists();
        TellImportProblems(desktop, report, shapes);
    }
    limits.ShowGathered();
    TellPageErrors(desktop, report);
    return report;
}

// The reason follows the outcome after a colon, as in "imported before: a copy of a.html in this
// batch".
std::string PreviewOutcomeText(const PreviewRow& row) {
    if (!row.included) {
        return "left out";
    }
    std::string text = OutcomeText(row.outcome);
    if (!row.reason.empty()) {
        text += ": " + row.reason;
    }
    return text;
}

}  // namespace brennock

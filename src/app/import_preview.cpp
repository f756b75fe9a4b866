// SPDX-License-Identifier: MIT
#include "import_preview.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

#include "page_booking.h"
#include "parse_ahead.h"
#include "text_rules.h"
#include "windows1252.h"

namespace brennock {
namespace {

// The preview books and takes back: the limits it meets are told when the pages are imported.
class QuietDialogs final : public UserDialogs {
  public:
    void ShowMessage(std::string_view, std::string_view) override {}
    [[nodiscard]] bool AskYesNo(std::string_view, std::string_view, MessageIcon, bool) override {
        return false;
    }
    void NotifyLimit(Limit, std::string_view) override {}
};

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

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
    if (a.size() > b.size()) {
        std::swap(a, b);
    }
    if (b.size() - a.size() > 1) {
        return false;
    }
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) {
        ++i;
    }
    if (a.size() == b.size()) {
        return i < a.size() && a.substr(i + 1) == b.substr(i + 1);
    }
    return a.substr(i) == b.substr(i + 1);
}

std::string FileName(const std::filesystem::path& page) {
    return Windows1252ToUtf8(page.filename().string());
}

std::string TurnNumberText(double turn) {
    return ShortestDecimal(turn);
}

}  // namespace

bool NamesClose(std::string_view newName, std::string_view known) {
    if (newName == known) {
        return false;
    }
    constexpr std::size_t kShortest = 3;  // below it, every name is a letter from another
    return Lower(newName) == Lower(known) || Trim(newName) == Trim(known) ||
           WithoutMarkup(newName) == WithoutMarkup(known) ||
           (std::min(newName.size(), known.size()) >= kShortest && OneLetterApart(newName, known));
}

ImportPreview::ImportPreview(TallyStore& store, const Ledger* history,
                             std::span<const std::filesystem::path> pages, std::string turnStart,
                             std::string turnEnd, std::vector<ImportError> folderErrors)
    : store_(store),
      history_(history),
      turnStart_(std::move(turnStart)),
      turnEnd_(std::move(turnEnd)),
      folderErrors_(std::move(folderErrors)) {
    ParseAhead parse(pages);
    parsed_.reserve(pages.size());
    rows_.reserve(pages.size());
    for (const auto& page : pages) {
        parsed_.push_back(parse.Next());
        PreviewRow& row = rows_.emplace_back();
        row.page = page;
        if (!parsed_.back().turnLines.empty()) {
            row.turn = parsed_.back().turnLines.front().turn;
        }
    }
    WorkOut();
}

std::size_t ImportPreview::IncludedCount() const {
    return static_cast<std::size_t>(std::count_if(
        rows_.begin(), rows_.end(), [](const PreviewRow& row) { return row.included; }));
}

void ImportPreview::SetIncluded(std::size_t row, bool included) {
    if (row < rows_.size() && rows_[row].included != included) {
        rows_[row].included = included;
        WorkOut();
    }
}

void ImportPreview::WorkOut() {
    const std::int16_t dirty = store_.DataDirty();
    TallyJournal* const outer = store_.AttachedJournal();
    TallyJournal journal;
    store_.AttachJournal(&journal);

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
                turnPages.emplace(TurnKey{page.page.game, page.page.party, *page.page.turn},
                                  std::pair{page.page.digest, page.page.file});
            }
        }
    }
    std::unordered_map<std::string, std::size_t> firstCopy;

    QuietDialogs quiet;
    PageBooker booker(store_, quiet);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        PreviewRow& row = rows_[i];
        row.reason.clear();
        row.newCharacters.clear();
        row.newMonsters.clear();
        row.flags.clear();
        if (!row.included) {
            continue;
        }
        const ParsedPage& page = parsed_[i];
        BookedPage booked = booker.Book(page, {turnStart_, turnEnd_});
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
                        break;
                    }
                }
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
                if (!isNew && known->second.first != page.digest) {
                    row.flags.push_back("turn " + TurnNumberText(*row.outcome.turn) + " also on " +
                                        known->second.second + ", with other bytes");
                }
            }
        } else if (row.outcome.status == PageStatus::ImportedBefore) {
            if (const auto copy = firstCopy.find(page.digest); copy != firstCopy.end()) {
                row.reason = "a copy of " + FileName(rows_[copy->second].page) + " in this batch";
            }
        }
    }

    store_.AttachJournal(nullptr);
    (void)store_.Revert(journal);
    store_.AttachJournal(outer);
    store_.SetDataDirty(dirty);
    Flag();
}

// Turns missing between the whole turn numbers the batch counts.
void ImportPreview::Flag() {
    std::map<double, std::size_t> firstOfTurn;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const PreviewRow& row = rows_[i];
        if (row.included && row.outcome.status == PageStatus::Counted && row.outcome.turn &&
            std::floor(*row.outcome.turn) == *row.outcome.turn) {
            firstOfTurn.emplace(*row.outcome.turn, i);
        }
    }
    std::optional<double> before;
    for (const auto& [turn, row] : firstOfTurn) {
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

ImportReport ImportPreview::Apply(Desktop& desktop, Ledger* history) {
    std::vector<std::filesystem::path> pages;
    std::vector<const ParsedPage*> parsed;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].included) {
            pages.push_back(rows_[i].page);
            parsed.push_back(&parsed_[i]);
        }
    }
    ImportReport report;
    report.folderErrors = folderErrors_;
    return ImportParsedPages(store_, desktop, pages, parsed, std::move(report), history);
}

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

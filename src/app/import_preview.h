// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "desktop.h"
#include "import_commands.h"
#include "ledger.h"
#include "parsed_page.h"
#include "tally_journal.h"
#include "tally_store.h"

namespace brennock {

class ParseAhead;

// One page of a batch as the preview shows it: what importing it will do.
struct PreviewRow {
    std::filesystem::path page;
    bool included = true;
    std::optional<double> turn;  // of its first turn line, also when it will not be counted
    PageOutcome outcome;         // as it will be; of a page left out, as it was with all pages in
    std::string reason;          // why, beside the outcome: "a copy of turn3.htm in this batch"
    std::vector<std::string> newCharacters;  // UTF-8
    std::vector<std::string> newMonsters;
    // What may be amiss: a new name close to one known, a turn that another page of the party
    // carries with other bytes, turns missing before this one.
    std::vector<std::string> flags;
};

// What a batch import will do, worked out before it is told: every page is read and parsed
// once, booked and recorded in the history as the import would, so that each page's outcome is
// the one the import gives, copies within the batch included. Applying keeps it all and tells
// what the import tells; a preview not applied takes it all back when it goes, and leaves the
// tallies and the history exactly as they were.
class ImportPreview {
  public:
    // Reads, parses and books the pages. `history`, if given, tells the pages of the party
    // counted before, and records the pages when applied.
    ImportPreview(TallyStore& store, Ledger* history, std::span<const std::filesystem::path> pages,
                  std::string turnStart, std::string turnEnd,
                  std::vector<ImportError> folderErrors = {});
    ImportPreview(const ImportPreview&) = delete;
    ImportPreview& operator=(const ImportPreview&) = delete;
    ~ImportPreview();

    [[nodiscard]] const std::vector<PreviewRow>& rows() const { return rows_; }
    [[nodiscard]] std::size_t IncludedCount() const;
    // Leaves a page out, or takes it in again; the rows are worked out anew.
    void SetIncluded(std::size_t row, bool included);

    // Imports the pages kept in, as the import command does: keeps what was booked and recorded,
    // and tells what the import tells. Once only.
    [[nodiscard]] ImportReport Apply(Desktop& desktop);

  private:
    // A message the booking of a page gave, told when the import is.
    struct Notice {
        std::optional<Limit> limit;
        std::string text;
        std::string title;
    };
    class NoticeKeeper;

    // Books the pages kept in, each as read from `reading` when given, else as read before.
    void WorkOut(ParseAhead* reading = nullptr);
    void TakeBack();
    void Flag();

    TallyStore& store_;
    Ledger* history_;
    std::string turnStart_;
    std::string turnEnd_;
    std::vector<ImportError> folderErrors_;
    std::vector<ParsedPage> parsed_;
    std::vector<PreviewRow> rows_;
    // While the pages stand booked: the cells they changed, the journal that was attached
    // before, DataDirty before, where the history stood, and the messages of each page.
    TallyJournal booked_;
    TallyJournal* outer_ = nullptr;
    std::int16_t dirtyBefore_ = 0;
    LedgerMark mark_;
    bool standing_ = false;
    bool applied_ = false;
    std::vector<std::vector<Notice>> notices_;
};

// "counted", "imported before", ... with the reason when there is one.
[[nodiscard]] std::string PreviewOutcomeText(const PreviewRow& row);

// Whether a new character's name is close to a known one: it differs only in case, in blanks
// around it or in markup, or by one letter.
[[nodiscard]] bool NamesClose(std::string_view newName, std::string_view known);

}  // namespace brennock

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
#include "tally_store.h"

namespace brennock {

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

// What a batch import will do, worked out before anything is booked: every page is read and
// parsed once, then booked into the tallies and taken back at once, so that each page's outcome
// is the one the import gives, copies within the batch included. Applying books the pages kept
// in, parsed as they were read, exactly as an import of them would.
class ImportPreview {
  public:
    // Reads and parses the pages. `history`, if given, tells the pages of the party counted
    // before.
    ImportPreview(TallyStore& store, const Ledger* history,
                  std::span<const std::filesystem::path> pages, std::string turnStart,
                  std::string turnEnd, std::vector<ImportError> folderErrors = {});

    [[nodiscard]] const std::vector<PreviewRow>& rows() const { return rows_; }
    [[nodiscard]] std::size_t IncludedCount() const;
    // Leaves a page out, or takes it in again; the rows are worked out anew.
    void SetIncluded(std::size_t row, bool included);

    // Books the pages kept in, as the import command does, and records them in `history`.
    [[nodiscard]] ImportReport Apply(Desktop& desktop, Ledger* history);

  private:
    void WorkOut();
    void Flag();

    TallyStore& store_;
    const Ledger* history_;
    std::string turnStart_;
    std::string turnEnd_;
    std::vector<ImportError> folderErrors_;
    std::vector<ParsedPage> parsed_;
    std::vector<PreviewRow> rows_;
};

// "counted", "imported before", ... with the reason when there is one.
[[nodiscard]] std::string PreviewOutcomeText(const PreviewRow& row);

// Whether a new character's name is close to a known one: it differs only in case, in blanks
// around it or in markup, or by one letter.
[[nodiscard]] bool NamesClose(std::string_view newName, std::string_view known);

}  // namespace brennock

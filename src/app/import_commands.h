// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "desktop.h"
#include "ledger.h"
#include "tally_store.h"
#include "turn_reader.h"

namespace brennock {

// What became of each page of one import command.
struct ImportedPage {
    std::filesystem::path page;
    PageOutcome outcome;
    // The page's fingerprint, when it has one: its size and digest.
    std::int64_t size = 0;
    std::string digest;
};

struct ImportReport {
    std::vector<ImportedPage> pages;
    std::vector<ImportError> folderErrors;  // the folders that could not be listed, and why
};

// File > Import: one page that the user picks. Answers nothing when the user cancelled.
// Each command records the pages it counts, and their kill items, in `history`.
std::optional<ImportReport> ImportTurnCommand(TallyStore& store, Desktop& desktop,
                                              Ledger* history = nullptr);

// File > Batch Import: every turn page of the folder of the page the user picks, in natural name
// order, each once; first previewed when the desktop previews batches. Answers nothing when the
// user cancelled the dialog or the preview.
std::optional<ImportReport> BatchImportCommand(TallyStore& store, Desktop& desktop,
                                               Ledger* history = nullptr);

// Imports the given pages one by one and folders like the batch import.
ImportReport ImportPathsCommand(TallyStore& store, Desktop& desktop,
                                std::span<const std::filesystem::path> paths,
                                Ledger* history = nullptr);

// The same for pages and folders dropped on the window: more than one page is first previewed
// when the desktop previews batches. Answers nothing when the preview was cancelled.
std::optional<ImportReport> ImportDroppedCommand(TallyStore& store, Desktop& desktop,
                                                 std::span<const std::filesystem::path> paths,
                                                 Ledger* history = nullptr);

// The pages of the paths as an import takes them, each folder's listed in its place; folders that
// cannot be listed go into `folderErrors`.
[[nodiscard]] std::vector<std::filesystem::path> ListImportPages(
    std::span<const std::filesystem::path> paths, std::vector<ImportError>& folderErrors);

// Books pages parsed before, in their order, as a batch import books them.
ImportReport ImportParsedPages(TallyStore& store, Desktop& desktop,
                               std::span<const std::filesystem::path> pages,
                               std::span<const ParsedPage* const> parsed, ImportReport report,
                               Ledger* history = nullptr);

// The page as the history files it, just after it was booked.
[[nodiscard]] CountedPage CountedPageOf(const TallyStore& store, const std::filesystem::path& page,
                                        const ParsedPage& parsed, const BookedPage& booked);

// What the format check needs of a page: whether it has a party and a turn line, and kill lines.
struct PageShape {
    bool looksLikeATurn = false;
    bool hasKillLines = false;
};
[[nodiscard]] PageShape ShapeOf(const ParsedPage& page);

// What an import tells once its pages are booked, as the pages' report: a page without kill
// lines after pages with some is warned of (and a batch without any in one message) ...
void TellImportProblems(Desktop& desktop, ImportReport& report, std::span<const PageShape> shapes);
// ... and, last, the folders and pages that could not be read or taken.
void TellPageErrors(Desktop& desktop, const ImportReport& report);

// The folders that could not be listed, then the pages that could not be read or whose party
// line could not be taken, in the order imported, each with why.
[[nodiscard]] std::vector<ImportError> ImportErrors(const ImportReport& report);

// "12 pages: 9 counted, 2 imported before, 1 other party", and the kill items refused
[[nodiscard]] std::string ImportSummary(const ImportReport& report);

// "import of 12 pages", for the Edit menu.
[[nodiscard]] std::string ImportChangeText(const ImportReport& report);

// How an outcome is told in the import report: "counted", "imported before", ...
[[nodiscard]] std::string OutcomeText(const PageOutcome& outcome);

// What the import report tells beside the outcome: why the page could not be read, and the kill
// items it could not count, "2 kill items refused: they do not fit in the tallies".
[[nodiscard]] std::string OutcomeReason(const PageOutcome& outcome);

}  // namespace brennock

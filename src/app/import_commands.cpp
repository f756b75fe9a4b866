// SPDX-License-Identifier: MIT
#include "import_commands.h"

#include <array>

#include "import_preview.h"
#include "limit_notices.h"
#include "parse_ahead.h"
#include "turn_folder.h"
#include "windows1252.h"

namespace brennock {
namespace {

// Imports turn pages into the tallies: the commands gather page paths from a dialog, a folder or a
// list of paths, and either book them directly or show a preview first. Direct imports meet in
// BookPages, which hands the parsed pages in order to ImportOne; that books a page, records it in
// the history when there is one, and adds its outcome to the report. The report travels by value
// through the calls, already holding the folders that could not be listed. Messages wait until the
// last page is booked. The text functions at the end read nothing but that report or one outcome.
constexpr std::string_view kImportWait = "Please wait, importing turn...";
constexpr std::string_view kBatchWait = "Please wait, batch importing turns...";

// "2 kill items refused: they do not fit in the tallies"
std::string RefusedItemsText(int count) {
    return count == 1
               ? "1 kill item refused: it does not fit in the tallies"
               : std::to_string(count) + " kill items refused: they do not fit in the tallies";
}

// The pattern takes both spellings of the extension, page.htm as well as page.html.
FileDialogRequest TurnDialog(std::string title) {
    return {std::move(title), "HTML File (*.html)", "*.htm*", ""};
}

// A page file's name as UTF-8 text; a name that is no UTF-8 is taken as Windows-1252.
std::string FileNameText(const std::filesystem::path& page) {
    std::string name = page.filename().string();
    return IsValidUtf8(name) ? name : Windows1252ToUtf8(name);
}

void Record(const TallyStore& store, const std::filesystem::path& page, const ParsedPage& parsed,
            const BookedPage& booked, Ledger& history) {
    // CountedPageOf reads the game and party numbers from the store, so this has to run before
    // another page is booked, which could change them.
    history.RecordPage(store, CountedPageOf(store, page, parsed, booked), booked.items);
}

void ImportOne(TallyStore& store, Desktop& desktop, LimitNotices& limits, PageBooker& booker,
               const std::filesystem::path& page, const ParsedPage& parsed, ImportReport& report,
               Ledger* history) {
    // The turn range is read from the desktop again for each page, whereas a preview keeps the
    // range it was made with.
    const std::string start = desktop.TurnStartText();
    const std::string end = desktop.TurnEndText();
    // Comes before Book, because booking reports the limits it meets through this same object and
    // they must count for this page.
    limits.StartPage();
    BookedPage booked = booker.Book(parsed, {start, end});
    // A page counts in the history once its fingerprint is taken; a page with neither a turn
    // line nor a kill line is never fingerprinted, and books nothing.
    if (history != nullptr && booked.outcome.status == PageStatus::Counted &&
        !parsed.digest.empty()) {
        Record(store, page, parsed, booked, *history);
    }
    // The outcome is moved out only after Record, which still reads the turn from it.
    PageOutcome outcome = std::move(booked.outcome);
    // A page can set the game or party number of the store; the desktop is told at once, so that
    // it shows the numbers the following pages are booked under.
    if (outcome.gameAdopted || outcome.partyAdopted) {
        desktop.ShowGameAndParty(store.GameNumber(), store.PartyNumber());
    }
    // Every page gets an entry, whether counted or not. WarnOfFormatChanges relies on this when it
    // finds a page by its position.
    report.pages.push_back(
        {page, std::move(outcome), static_cast<std::int64_t>(parsed.fileSize), parsed.digest});
}

void AddFolder(const std::filesystem::path& folder, std::vector<std::filesystem::path>& pages,
               ImportReport& report) {
    std::vector<std::filesystem::path> listed;
    // A failed listing is noted but does not end the import: whatever is in the list is still
    // added, and other paths go on.
    if (FileResult listing = ListTurnPages(folder, listed); !listing.ok()) {
        report.folderErrors.push_back({folder, std::move(listing.reason)});
    }
    pages.insert(pages.end(), listed.begin(), listed.end());
}

// Why the page is an error of the import: it could not be read, or its party line not taken.
std::string PageErrorReason(const PageOutcome& outcome) {
    // An unreadable page brings its own error text; for a refused party line the fixed wording of
    // the outcome has to do.
    return outcome.status == PageStatus::Unreadable ? outcome.error : OutcomeText(outcome);
}

// Has to name the same statuses that ReportPageErrors asks PagesTold for, or the message and the
// error list beside it would tell of different pages.
bool IsPageError(const PageOutcome& outcome) {
    return outcome.status == PageStatus::Unreadable ||
           outcome.status == PageStatus::PartyLineOutOfRange;
}

// The pages of one outcome, each with why: "This turn page could not be read:\nPATH: WHY\n".
std::string PagesTold(const ImportReport& report, PageStatus status, std::string_view one,
                      std::string_view many) {
    std::string lines;
    std::size_t count = 0;
    for (const ImportedPage& page : report.pages) {
        if (page.outcome.status == status) {
            lines += page.page.string() + ": " + PageErrorReason(page.outcome) + "\n";
            ++count;
        }
    }
    // With no such page the text is empty, without a heading, so the caller can append the result
    // unconditionally.
    if (count == 0) {
        return {};
    }
    return std::string(count == 1 ? one : many) + "\n" + lines;
}

// Tells of every folder that could not be listed and every page that could not be read or whose
// party line could not be taken: the window in one message.
void ReportPageErrors(const ImportReport& report, Desktop& desktop) {
    std::string text;
    if (!report.folderErrors.empty()) {
        text += "The folder could not be read:\n";
        for (const ImportError& folder : report.folderErrors) {
            text += folder.path.string() + ": " + folder.reason + "\n";
        }
    }
    text += PagesTold(report, PageStatus::Unreadable,
                      "This turn page could not be read:", "These turn pages could not be read:");
    text += PagesTold(report, PageStatus::PartyLineOutOfRange,
                      "This turn page was refused:", "These turn pages were refused:");
    // Nothing went wrong, so no message is shown at all.
    if (text.empty()) {
        return;
    }
    // Each part ends in a line break, so the last character is one and can be dropped; the check
    // above makes sure there is a character to drop.
    text.pop_back();
    const std::vector<ImportError> errors = ImportErrors(report);
    desktop.ShowImportErrors(text, errors);
}

constexpr std::string_view kFormatWarning = "no kill lines found: has the page format changed?";

// A page with a party line and a turn line but no kill line, after pages that had kill lines,
// may be of a format the reader no longer knows.
void WarnOfFormatChanges(std::span<const PageShape> shapes, ImportReport& report,
                         Desktop& desktop) {
    // Becomes true at the first page with kill lines and stays so. For three turn pages of which
    // only the second has kill lines, the third is warned of, but not the first, as nothing before
    // it showed that kill lines could be read.
    bool killLinesBefore = false;
    std::size_t withTurns = 0;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const PageShape& page = shapes[i];
        withTurns += page.looksLikeATurn ? 1 : 0;
        if (page.looksLikeATurn && !page.hasKillLines && killLinesBefore) {
            // The shapes belong to the last pages of the report, in the same order. With 5 pages
            // in the report and 3 shapes, shape 0 is page 5 - 3 + 0 = 2. The report must therefore
            // hold at least as many pages as there are shapes, or the unsigned subtraction wraps.
            report.pages[report.pages.size() - shapes.size() + i].outcome.warning =
                std::string(kFormatWarning);
        }
        // Updated after the check, so that it speaks of earlier pages only. A page with kill lines
        // counts here even when it lacks a party or turn line.
        killLinesBefore = killLinesBefore || page.hasKillLines;
    }
    // One message for the whole batch, since no page had an earlier one to be measured against. A
    // single page is not told of, nor is a batch in which no page looks like a turn.
    if (shapes.size() > 1 && withTurns > 0 && !killLinesBefore) {
        desktop.Notify("No kill lines were found on any of the " + std::to_string(shapes.size()) +
                       " pages: has the page format changed?");
    }
}

// Books the pages in their order, each as `pageAt` hands it over parsed, and records them.
template <typename PageAt>
ImportReport BookPages(TallyStore& store, Desktop& desktop,
                       std::span<const std::filesystem::path> pages, std::string_view waitText,
                       ImportReport report, Ledger* history, PageAt pageAt) {
    // A limit that thousands of pages meet is told once, after the last page.
    LimitNotices limits(desktop);
    {
        // The inner block ends the busy status before the gathered limits and the page errors are
        // told.
        const BusyStatus busy(desktop, waitText);
        PageBooker booker(store, limits);
        // The booker is given a pointer, so the aliases are kept in a local that lasts until the
        // last page is booked. Without a history an empty set is used.
        const NameAliases aliases = history != nullptr ? history->Aliases() : NameAliases();
        booker.UseAliases(&aliases);
        // Optional for two reasons: there may be no history, and the batch has to end before the
        // lists are refreshed, earlier than its scope would end it.
        std::optional<Ledger::Batch> batch;
        if (history != nullptr) {
            batch.emplace(*history, Ledger::Batch::Writing::InTheBackground);
        }
        // Pages parsed ahead go away; the format check needs only this of each.
        std::vector<PageShape> shapes;
        shapes.reserve(pages.size());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (pages.size() > 1) {
                // Shows the pages already done, so the first call tells 0; a single page shows no
                // progress.
                desktop.ShowProgress(i, pages.size());
            }
            // Called exactly once per index, in rising order. ImportPages depends on it, since its
            // callback ignores the index and just takes the next page.
            const ParsedPage& parsed = pageAt(i);
            ImportOne(store, desktop, limits, booker, pages[i], parsed, report, history);
            // Taken now, while the parsed page is still there; the next call of pageAt may replace
            // it.
            shapes.push_back(ShapeOf(parsed));
        }
        batch.reset();  // the lists may show the history
        desktop.ShowProgress(0, 0);
        desktop.RefreshLists();
        WarnOfFormatChanges(shapes, report, desktop);
    }
    limits.ShowGathered();
    ReportPageErrors(report, desktop);
    return report;
}

}  // namespace

// The turn comes from the booking, but the game and party from the store as it stands, including
// numbers that this very page made it adopt.
CountedPage CountedPageOf(const TallyStore& store, const std::filesystem::path& page,
                          const ParsedPage& parsed, const BookedPage& booked) {
    return {FileNameText(page),  static_cast<std::int64_t>(parsed.fileSize),
            parsed.digest,       store.GameNumber(),
            store.PartyNumber(), booked.outcome.turn};
}

// A page lacking either the party or the turn line does not look like a turn, so the format check
// never warns of it.
PageShape ShapeOf(const ParsedPage& page) {
    return {!page.partyLines.empty() && !page.turnLines.empty(), !page.killLines.empty()};
}

// Lets the preview run the same format check as BookPages, on a report it filled itself.
void TellImportProblems(Desktop& desktop, ImportReport& report, std::span<const PageShape> shapes) {
    WarnOfFormatChanges(shapes, report, desktop);
}

void TellPageErrors(Desktop& desktop, const ImportReport& report) {
    ReportPageErrors(report, desktop);
}

namespace {

ImportReport ImportPages(TallyStore& store, Desktop& desktop,
                         std::span<const std::filesystem::path> pages, std::string_view waitText,
                         ImportReport report, Ledger* history) {
    // Pages are parsed ahead on other threads and booked here, in the listing's order.
    ParseAhead parsed(pages);
    // The index can be ignored because BookPages asks for the pages in the order in which
    // ParseAhead was given them.
    return BookPages(store, desktop, pages, waitText, std::move(report), history,
                     [&](std::size_t) -> const ParsedPage& { return parsed.Next(); });
}

// Shows what the batch will do, then imports the pages kept in.
std::optional<ImportReport> PreviewThenImport(TallyStore& store, Desktop& desktop,
                                              std::span<const std::filesystem::path> pages,
                                              ImportReport listed, Ledger* history) {
    // Optional so that it can be built inside the busy block and still live on for the review,
    // which must not run under the wait text.
    std::optional<ImportPreview> preview;
    {
        const BusyStatus busy(desktop, "Please wait, reading turns...");
        preview.emplace(store, history, pages, desktop.TurnStartText(), desktop.TurnEndText(),
                        std::move(listed.folderErrors));
    }
    // On cancel the preview is destroyed on return, and its destructor takes back everything it
    // had booked in the store and the history.
    if (!desktop.ReviewImport(*preview)) {
        return std::nullopt;
    }
    return preview->Apply(desktop);
}

// The pages of the paths, folders listed in their place.
std::vector<std::filesystem::path> PagesOf(std::span<const std::filesystem::path> paths,
                                           ImportReport& report, bool& anyFolder) {
    std::vector<std::filesystem::path> pages;
    for (const auto& path : paths) {
        // With the error code a path that cannot be examined does not throw; it counts as no
        // folder and goes on as a page.
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            // Set but never cleared here, so callers start it as false.
            anyFolder = true;
            AddFolder(path, pages, report);
        } else {
            pages.push_back(path);
        }
    }
    return pages;
}

}  // namespace

std::optional<ImportReport> ImportTurnCommand(TallyStore& store, Desktop& desktop,
                                              Ledger* history) {
    const auto page = desktop.ChooseFileToOpen(TurnDialog("Import HTML Turn..."));
    if (!page) {
        return std::nullopt;
    }
    // The span points into the optional above, which lives until the import returns.
    return ImportPages(store, desktop, std::span(&*page, 1), kImportWait, {}, history);
}

std::optional<ImportReport> BatchImportCommand(TallyStore& store, Desktop& desktop,
                                               Ledger* history) {
    const auto page = desktop.ChooseFileToOpen(TurnDialog("Select folder with HTML turns..."));
    if (!page) {
        return std::nullopt;
    }
    ImportReport report;
    std::vector<std::filesystem::path> pages;
    // The picked page serves only to name its folder; which pages are imported is up to the
    // listing.
    AddFolder(page->parent_path(), pages, report);
    // A folder with no page or just one is imported without a preview.
    if (pages.size() > 1 && desktop.PreviewsBatches()) {
        return PreviewThenImport(store, desktop, pages, std::move(report), history);
    }
    return ImportPages(store, desktop, pages, kBatchWait, std::move(report), history);
}

ImportReport ImportPathsCommand(TallyStore& store, Desktop& desktop,
                                std::span<const std::filesystem::path> paths, Ledger* history) {
    ImportReport report;
    bool anyFolder = false;
    const std::vector<std::filesystem::path> pages = PagesOf(paths, report, anyFolder);
    // A folder makes it a batch even when it holds a single page; this affects just the wait text.
    const bool batch = anyFolder || pages.size() > 1;
    return ImportPages(store, desktop, pages, batch ? kBatchWait : kImportWait, std::move(report),
                       history);
}

std::optional<ImportReport> ImportDroppedCommand(TallyStore& store, Desktop& desktop,
                                                 std::span<const std::filesystem::path> paths,
                                                 Ledger* history) {
    ImportReport report;
    bool anyFolder = false;
    const std::vector<std::filesystem::path> pages = PagesOf(paths, report, anyFolder);
    // This is the one difference from ImportPathsCommand, which never asks and so always has a
    // report to give back.
    if (pages.size() > 1 && desktop.PreviewsBatches()) {
        return PreviewThenImport(store, desktop, pages, std::move(report), history);
    }
    const bool batch = anyFolder || pages.size() > 1;
    return ImportPages(store, desktop, pages, batch ? kBatchWait : kImportWait, std::move(report),
                       history);
}

std::vector<std::filesystem::path> ListImportPages(std::span<const std::filesystem::path> paths,
                                                   std::vector<ImportError>& folderErrors) {
    ImportReport report;
    bool anyFolder = false;
    std::vector<std::filesystem::path> pages = PagesOf(paths, report, anyFolder);
    // Replaces what the caller's list held before rather than adding to it.
    folderErrors = std::move(report.folderErrors);
    return pages;
}

ImportReport ImportParsedPages(TallyStore& store, Desktop& desktop,
                               std::span<const std::filesystem::path> pages,
                               std::span<const ParsedPage* const> parsed, ImportReport report,
                               Ledger* history) {
    // Pages and parsed pages are matched by index: parsed needs an entry for every page, none of
    // them null, and what they point to must last until the call returns.
    return BookPages(store, desktop, pages, pages.size() > 1 ? kBatchWait : kImportWait,
                     std::move(report), history,
                     [&](std::size_t i) -> const ParsedPage& { return *parsed[i]; });
}

std::vector<ImportError> ImportErrors(const ImportReport& report) {
    std::vector<ImportError> errors = report.folderErrors;
    for (const ImportedPage& page : report.pages) {
        if (IsPageError(page.outcome)) {
            errors.push_back({page.page, PageErrorReason(page.outcome)});
        }
    }
    return errors;
}

std::string ImportChangeText(const ImportReport& report) {
    const std::size_t pages = report.pages.size();
    return "import of " + std::to_string(pages) + (pages == 1 ? " page" : " pages");
}

std::string OutcomeText(const PageOutcome& outcome) {
    // There is no default case; the return after the switch serves a value that matches none of
    // the names.
    switch (outcome.status) {
        case PageStatus::Counted:
            return "counted";
        case PageStatus::OtherGame:
            return "other game";
        case PageStatus::OtherParty:
            return "other party";
        case PageStatus::OutsideTurnRange:
            return "outside the turn range";
        case PageStatus::ImportedBefore:
            return "imported before";
        case PageStatus::FingerprintStoreFull:
            return "fingerprint store full";
        case PageStatus::PartyLineOutOfRange:
            return "its party line holds a number out of range";
        case PageStatus::Unreadable:
            return "could not be read";
    }
    return {};
}

std::string OutcomeReason(const PageOutcome& outcome) {
    std::string reason = outcome.error;
    // Joins the parts with "; " but puts nothing before the first. A page with 2 refused items and
    // a warning gives "2 kill items refused: they do not fit in the tallies; no kill lines found:
    // has the page format changed?".
    const auto add = [&](const std::string& text) {
        reason += reason.empty() ? "" : "; ";
        reason += text;
    };
    if (outcome.refusedItems > 0) {
        add(RefusedItemsText(outcome.refusedItems));
    }
    if (!outcome.warning.empty()) {
        add(outcome.warning);
    }
    return reason;
}

std::string ImportSummary(const ImportReport& report) {
    // Sets the order in the text. A status missing here would still count in the total but have no
    // part of its own, so a new status must be added.
    constexpr std::array kOrder = {PageStatus::Counted,
                                   PageStatus::ImportedBefore,
                                   PageStatus::OtherGame,
                                   PageStatus::OtherParty,
                                   PageStatus::OutsideTurnRange,
                                   PageStatus::FingerprintStoreFull,
                                   PageStatus::PartyLineOutOfRange,
                                   PageStatus::Unreadable};
    const std::size_t total = report.pages.size();
    std::string text = std::to_string(total) + (total == 1 ? " page" : " pages");
    // A colon goes before the first part and a comma before later ones: 3 pages with 2 counted and
    // 1 unreadable give "3 pages: 2 counted, 1 could not be read".
    std::string separator = ": ";
    for (const PageStatus status : kOrder) {
        std::size_t count = 0;
        PageOutcome sample;
        sample.status = status;
        for (const ImportedPage& page : report.pages) {
            count += page.outcome.status == status;
        }
        if (count > 0) {
            // The wording of OutcomeText for this status speaks of one page ("its party line"),
            // which does not read well after a count.
            text += separator + std::to_string(count) + " " +
                    (status == PageStatus::PartyLineOutOfRange
                         ? "with a number out of range on the party line"
                         : OutcomeText(sample));
            separator = ", ";
        }
    }
    // Summed over all pages, as a counted page can still have had items refused.
    int refused = 0;
    for (const ImportedPage& page : report.pages) {
        refused += page.outcome.refusedItems;
    }
    if (refused > 0) {
        text += "; " + RefusedItemsText(refused);
    }
    return text;
}

}  // namespace brennock

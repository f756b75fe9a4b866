// SPDX-License-Identifier: MIT
#include "tally_command.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "backup_summary.h"
#include "backups_table.h"
#include "by_turn_csv.h"
#include "console_desktop.h"
#include "data_file.h"
#include "file_commands.h"
#include "file_io.h"
#include "html_report.h"
#include "import_commands.h"
#include "import_preview.h"
#include "kill_report.h"
#include "kill_table_csv.h"
#include "merges.h"
#include "number_boxes.h"
#include "page_removal.h"
#include "party_markdown.h"
#include "tally_options.h"
#include "tally_store.h"
#include "terminal_text.h"
#include "text_rules.h"
#include "windows1252.h"

#ifndef BRENNOCK_VERSION
#define BRENNOCK_VERSION "0.0.0"
#endif

namespace brennock {
namespace {

// The --csv name that stands for standard output.
constexpr std::string_view kStandardOutputName = "-";

// Writes `text` to standard output and flushes it. A write that did not arrive (a full disk, a
// closed standard output) is said on `err`, with the reason when the failed call left one.
bool WriteStandardOutput(std::ostream& out, std::ostream& err, std::string_view text) {
    errno = 0;
    out << text << std::flush;
    if (out) {
        return true;
    }
    const int error = errno;
    err << "error: cannot write to standard output";
    if (error != 0) {
        err << ": " << std::generic_category().message(error);
    }
    err << '\n';
    return false;
}

// The word of an outcome in the lines of --dry-run.
std::string_view OutcomeWord(PageStatus status) {
    switch (status) {
        case PageStatus::Counted:
            return "counted";
        case PageStatus::OtherGame:
            return "other-game";
        case PageStatus::OtherParty:
            return "other-party";
        case PageStatus::OutsideTurnRange:
            return "outside-range";
        case PageStatus::ImportedBefore:
            return "imported-before";
        case PageStatus::FingerprintStoreFull:
            return "store-full";
        case PageStatus::Unreadable:
            return "unreadable";
        case PageStatus::PartyLineOutOfRange:
            return "refused";
    }
    return {};
}

// "counted <TAB> PATH <TAB> 12 <TAB> 3 <TAB> Aldric, Borin <TAB> name close to Aldric". A tab or
// line end in a name would split the line, and becomes a blank.
std::string DryRunLine(const PreviewRow& row) {
    const auto joined = [](const std::vector<std::string>& texts, std::string_view separator) {
        std::string text;
        for (const std::string& part : texts) {
            text += (text.empty() ? "" : std::string(separator)) + part;
        }
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; },
            ' ');
        return text;
    };
    return std::string(OutcomeWord(row.outcome.status)) + '\t' + row.page.string() + '\t' +
           (row.turn ? ShortestDecimal(*row.turn) : "") + '\t' +
           std::to_string(row.outcome.killItems) + '\t' + joined(row.newCharacters, ", ") + '\t' +
           joined(row.flags, "; ") + '\n';
}

class TallyRun {
  public:
    TallyRun(const TallyOptions& options, std::ostream& out, std::ostream& err,
             StandardOutput outKind)
        : options_(options),
          out_(out),
          err_(err),
          outKind_(outKind),
          desktop_(err, options.turnStart, options.turnEnd) {
        session_.program = "brennock-tally";
    }

    int Run() {
        if (options_.listBackups) {
            return ListBackupsOf(*options_.listBackups);
        }
        if (options_.dryRun) {
            return DryRun();
        }
        if (options_.save && !LockSaveTarget(*options_.save)) {
            return 1;
        }
        if (const int failed = Prepare(); failed != 0) {
            return failed;
        }
        if (!options_.paths.empty()) {
            Import();
        }
        if (options_.save) {
            if (saveLock_.held()) {
                session_.lock = std::move(saveLock_);
            }
            if (const FileResult saved =
                    SaveDataFileTo(*store_, session_, desktop_, *options_.save);
                !saved.ok()) {
                err_ << "error: cannot save " << *options_.save << ": " << saved.reason << '\n';
                status_ = 1;
            }
        }
        if (options_.csv) {
            Write(*options_.csv, KillTableCsv(*store_));
        }
        if (options_.byTurn) {
            Write(*options_.byTurn, ByTurnCsv(session_.history, *store_));
        }
        if (options_.html) {
            Write(*options_.html, HtmlReport(*store_, session_.history, LocalDateToday()));
        }
        if (options_.report) {
            Print(Windows1252ToUtf8(KillReport(*store_)));  // as the clipboard gets it
        }
        if (options_.markdown) {
            Print(PartyMarkdown(*store_));
        }
        if (options_.aliases) {
            PrintAliases();
        }
        return status_;
    }

  private:
    // Writes a table to its file, or prints it for "-".
    void Write(const std::string& file, std::string table) {
        if (file == kStandardOutputName) {
            Print(std::move(table));
        } else if (const FileResult written = WriteFileAtomically(file, table); !written.ok()) {
            err_ << "error: cannot write " << file << ": " << written.reason << '\n';
            status_ = 1;
        }
    }

    // Prints UTF-8 text.
    void Print(std::string text) {
        if (outFailed_) {
            return;  // said once
        }
        if (outKind_ == StandardOutput::Terminal) {
            text = TerminalSafeText(text);
        }
        if (!WriteStandardOutput(out_, err_, text)) {
            outFailed_ = true;
            status_ = 1;
        }
    }

    int ListBackupsOf(const std::string& file) {
        if (const DataFileReadResult read = ReadDataFile(*store_, file); !read.ok()) {
            err_ << "error: cannot read " << file << ": " << read.reason << '\n';
            return 1;
        }
        Print(BackupsTable(SummarizeBackups(file, *store_)));
        return status_;
    }

    bool Load(const std::string& file) {
        // A dry run leaves even the history's files as they are.
        const DataFileReadResult result = LoadDataFileFrom(
            *store_, session_, desktop_, file,
            options_.dryRun ? LedgerFiles::LeaveAsTheyAre : LedgerFiles::PutInOrder);
        switch (result.outcome) {
            case ReadOutcome::ReadCompletely:
                return true;
            case ReadOutcome::Refused:
                desktop_.Notify(kRefusedDataFileMessage);
                return false;
            case ReadOutcome::NotOpened:
            case ReadOutcome::FailedPartWay:
                break;
        }
        err_ << "error: cannot load " << file << ": " << result.reason << '\n';
        return false;
    }

    bool SetNumber(const std::optional<std::string>& text, std::string_view what,
                   void (TallyStore::*set)(std::int16_t)) {
        if (!text) {
            return true;
        }
        const auto number = GameOrPartyNumber(*text);
        if (!number) {
            err_ << "error: the " << what << " number " << *text << " is above 32767\n";
            return false;
        }
        ((*store_).*set)(*number);
        return true;
    }

    // The tallies the pages are imported into: loaded, with the game and party given and the
    // pages to remove taken off. Answers the exit status when that fails, else 0.
    int Prepare() {
        if (options_.load && !Load(*options_.load)) {
            return 1;
        }
        if (!SetNumber(options_.game, "game", &TallyStore::SetGameNumber) ||
            !SetNumber(options_.party, "party", &TallyStore::SetPartyNumber)) {
            return 2;
        }
        return RemovePages() && Merge(NameKind::Character, options_.mergeCharacters) &&
                       Merge(NameKind::Monster, options_.mergeMonsters)
                   ? 0
                   : 1;
    }

    // Each "KEEP=OTHER" in turn; the names as a UTF-8 page would spell them.
    bool Merge(NameKind kind, const std::vector<std::string>& merges) {
        const std::string_view what = kind == NameKind::Character ? "character" : "monster type";
        for (const std::string& merge : merges) {
            const auto equals = merge.find('=');
            const std::string keep = Utf8ToWindows1252(merge.substr(0, equals));
            const std::string other = Utf8ToWindows1252(merge.substr(equals + 1));
            for (const std::string& name : {keep, other}) {
                if (SlotOfName(*store_, kind, name) == 0) {
                    err_ << "error: there is no " << what << " named " << Windows1252ToUtf8(name)
                         << '\n';
                    return false;
                }
            }
            const MergeSlots slots{
                kind, SlotOfName(*store_, kind, keep), {SlotOfName(*store_, kind, other)}};
            if (slots.others.front() != slots.kept &&
                !MergeCommand(*store_, &session_.history, desktop_, slots)) {
                return false;
            }
        }
        return true;
    }

    void PrintAliases() {
        std::string lines;
        const NameAliases aliases = session_.history.Aliases();
        for (const NameAlias& alias : aliases.all()) {
            lines += std::string(alias.kind == NameKind::Character ? "character" : "monster") +
                     '\t' + Windows1252ToUtf8(alias.alias) + '\t' +
                     Windows1252ToUtf8(alias.target) + '\n';
        }
        Print(std::move(lines));
    }

    // What the run would import, page by page: read, worked out and printed; nothing is changed
    // on disk, and what the tables go through in memory is dropped.
    int DryRun() {
        if (const int failed = Prepare(); failed != 0) {
            return failed;
        }
        const std::vector<std::filesystem::path> paths(options_.paths.begin(),
                                                       options_.paths.end());
        std::vector<ImportError> folderErrors;
        const std::vector<std::filesystem::path> pages = ListImportPages(paths, folderErrors);
        int status = 0;
        for (const ImportError& error : folderErrors) {
            err_ << "error: " << error.path.string() << ": " << error.reason << '\n';
            status = 1;
        }
        const ImportPreview preview(*store_, &session_.history, pages, options_.turnStart,
                                    options_.turnEnd);
        std::string lines;
        for (const PreviewRow& row : preview.rows()) {
            lines += DryRunLine(row);
            if (row.outcome.status == PageStatus::Unreadable ||
                row.outcome.status == PageStatus::PartyLineOutOfRange) {
                status = 1;  // as the import itself would fail
            }
        }
        Print(std::move(lines));
        return outFailed_ ? 1 : status;
    }

    // The file to save is locked from the start, so that no other program writes it between
    // this run's reading and its saving.
    bool LockSaveTarget(const std::string& file) {
        LockAttempt attempt = TryLockDataFile(file, session_.program);
        if (attempt.outcome == LockOutcome::HeldByOther) {
            err_ << "error: cannot save " << file << ": It is open in "
                 << LockHolderText(attempt.holder) << '\n';
            return false;
        }
        saveLock_ = std::move(attempt.lock);  // none when no lock file can be made there
        return true;
    }

    // Every page is looked up first: when one cannot be, nothing is removed.
    bool RemovePages() {
        std::vector<LedgerPage> pages;
        for (const std::string& file : options_.removePages) {
            FoundPage found = FindPageOfFile(session_.history, file);
            if (found.lookup == PageLookup::NotRead) {
                err_ << "error: cannot read " << file << ": " << found.reason << '\n';
                return false;
            }
            if (found.lookup == PageLookup::NotInHistory) {
                err_ << "error: " << file << " is not a page counted in the history\n";
                return false;
            }
            pages.push_back(std::move(*found.page));
        }
        for (const LedgerPage& page : pages) {
            // A page given twice is removed once.
            if (session_.history.FindCountedPage(page.page.size, page.page.digest)) {
                RemovePageKills(*store_, session_.history, page);
            }
        }
        return true;
    }

    // All the paths in one import, as when they are dropped on the window: each limit is told
    // once, then the pages and folders in error, then the summary of the window's import report.
    void Import() {
        const std::vector<std::filesystem::path> paths(options_.paths.begin(),
                                                       options_.paths.end());
        const ImportReport report = ImportPathsCommand(*store_, desktop_, paths, &session_.history);
        err_ << ImportSummary(report) << '\n' << std::flush;
        if (!ImportErrors(report).empty()) {
            status_ = 1;
        }
    }

    const TallyOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    StandardOutput outKind_;
    ConsoleDesktop desktop_;
    FileSession session_;
    DataFileLock saveLock_;
    std::unique_ptr<TallyStore> store_ = std::make_unique<TallyStore>();
    int status_ = 0;
    bool outFailed_ = false;
};

}  // namespace

int RunTallyCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
                    StandardOutput outKind) {
    const ParsedCommandLine parsed = ParseTallyCommandLine(args);
    switch (parsed.request) {
        case CommandLineRequest::Run:
            break;
        case CommandLineRequest::Help:
            return WriteStandardOutput(out, err, parsed.text) ? 0 : 1;
        case CommandLineRequest::Version:
            return WriteStandardOutput(out, err, "brennock-tally " BRENNOCK_VERSION "\n") ? 0 : 1;
        case CommandLineRequest::UsageError:
            err << parsed.text;
            return 2;
    }
    return TallyRun(parsed.options, out, err, outKind).Run();
}

}  // namespace brennock

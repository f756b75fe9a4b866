#include "tally_command.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "data_file.h"
#include "file_io.h"
#include "import_commands.h"
#include "kill_report.h"
#include "kill_table_csv.h"
#include "limit_notices.h"
#include "number_boxes.h"
#include "tally_options.h"
#include "tally_store.h"
#include "terminal_text.h"
#include "turn_folder.h"
#include "turn_reader.h"
#include "user_dialogs.h"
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

class PrintedDialogs : public UserDialogs {
  public:
    explicit PrintedDialogs(std::ostream& err) : err_(err) {}
    void ShowMessage(std::string_view text, std::string_view) override {
        err_ << text << '\n' << std::flush;
    }
    bool AskYesNo(std::string_view text, std::string_view, MessageIcon, bool) override {
        err_ << text << " (answered No)\n" << std::flush;
        return false;
    }

  private:
    std::ostream& err_;
};

class TallyRun {
  public:
    TallyRun(const TallyOptions& options, std::ostream& out, std::ostream& err,
             StandardOutput outKind)
        : options_(options), out_(out), err_(err), outKind_(outKind), dialogs_(err) {}

    int Run() {
        if (options_.load && !Load(*options_.load)) {
            return 1;
        }
        if (!SetNumber(options_.game, "game", &TallyStore::SetGameNumber) ||
            !SetNumber(options_.party, "party", &TallyStore::SetPartyNumber)) {
            return 2;
        }
        for (const std::string& path : options_.paths) {
            ImportPath(path);
        }
        limits_.ShowGathered();
        if (options_.save) {
            if (const FileResult saved = WriteDataFile(*store_, *options_.save); !saved.ok()) {
                err_ << "error: cannot save " << *options_.save << ": " << saved.reason << '\n';
                status_ = 1;
            }
        }
        if (options_.csv == kStandardOutputName) {
            Print(KillTableCsv(*store_));
        } else if (options_.csv) {
            if (const FileResult written =
                    WriteFileAtomically(*options_.csv, KillTableCsv(*store_));
                !written.ok()) {
                err_ << "error: cannot write " << *options_.csv << ": " << written.reason << '\n';
                status_ = 1;
            }
        }
        if (options_.report) {
            Print(Windows1252ToUtf8(KillReport(*store_)));  // as the clipboard gets it
        }
        return status_;
    }

  private:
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

    bool Load(const std::string& file) {
        const DataFileReadResult result = ReadDataFile(*store_, file);
        switch (result.outcome) {
            case ReadOutcome::ReadCompletely:
                return true;
            case ReadOutcome::Refused:
                dialogs_.Notify(kRefusedDataFileMessage);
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

    void ImportPath(const std::filesystem::path& path) {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            std::vector<std::filesystem::path> pages;
            if (const FileResult listing = ListTurnPages(path, pages); !listing.ok()) {
                err_ << "error: " << path.string() << ": " << listing.reason << '\n';
                status_ = 1;
            }
            for (const auto& page : pages) {
                ImportPage(page);
            }
            return;
        }
        ImportPage(path);
    }

    void ImportPage(const std::filesystem::path& page) {
        limits_.StartPage();
        const PageOutcome outcome =
            ImportTurn(*store_, limits_, page, {options_.turnStart, options_.turnEnd});
        if (const auto error = PageError(outcome)) {
            err_ << "error: " << page.string() << ": " << *error << '\n';
            status_ = 1;
        }
    }

    // Why a page makes the run fail, for the pages that do.
    static std::optional<std::string> PageError(const PageOutcome& outcome) {
        switch (outcome.status) {
            case PageStatus::Unreadable:
                return outcome.error;
            case PageStatus::PartyLineOutOfRange:
                return OutcomeText(outcome);
            default:
                return std::nullopt;
        }
    }

    const TallyOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    StandardOutput outKind_;
    PrintedDialogs dialogs_;
    // The limit messages of all the pages of the run, each told once.
    LimitNotices limits_{dialogs_};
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

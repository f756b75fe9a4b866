#include "tally_command.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "data_file.h"
#include "file_io.h"
#include "import_commands.h"
#include "kill_report.h"
#include "kill_table_csv.h"
#include "limit_notices.h"
#include "number_boxes.h"
#include "tally_store.h"
#include "terminal_text.h"
#include "turn_folder.h"
#include "turn_reader.h"
#include "user_dialogs.h"

#ifndef BRENNOCK_VERSION
#define BRENNOCK_VERSION "0.0.0"
#endif

namespace brennock {
namespace {

constexpr std::string_view kUsage =
    "Usage: brennock-tally [--load FILE] [--game TEXT] [--party TEXT] [--turn-start TEXT]\n"
    "                      [--turn-end TEXT] [--save FILE] [--report] [--csv FILE] PATH...\n"
    "\n"
    "Tallies the kills on turn pages of one game and party.\n"
    "\n"
    "  -l, --load FILE        start from this data file\n"
    "  -g, --game TEXT        the game number, as typed into the game box\n"
    "  -p, --party TEXT       the party number, as typed into the party box\n"
    "  -s, --turn-start TEXT  the first turn to count (empty: no lower bound)\n"
    "  -e, --turn-end TEXT    the last turn to count (empty: no upper bound)\n"
    "  -o, --save FILE        write the data file when done\n"
    "  -r, --report           print the kill report to standard output\n"
    "  -c, --csv FILE         write the tallies as a spreadsheet table (CSV, UTF-8);\n"
    "                         --csv - writes it to standard output\n"
    "  -h, --help             show this help\n"
    "  -V, --version          show the version\n"
    "\n"
    "Each PATH is a turn page, or a folder whose .htm and .html pages are imported in\n"
    "natural name order.\n"
    "On a terminal, control characters in names are shown (ESC as ^[) instead of being sent.\n"
    "Exit status: 0 done, 1 a page or file could not be read or written, 2 bad usage.\n";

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

struct Options {
    std::optional<std::string> load;
    std::optional<std::string> game;
    std::optional<std::string> party;
    std::string turnStart;
    std::string turnEnd;
    std::optional<std::string> save;
    std::optional<std::string> csv;
    bool report = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> paths;
};

struct ParsedOptions {
    Options options;
    std::string error;
};

ParsedOptions ParseOptions(std::span<const std::string_view> args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    struct ValueOption {
        std::string_view longName;
        std::string_view shortName;
        std::string* target;
        std::optional<std::string>* optionalTarget;
    };
    const std::vector<ValueOption> valueOptions = {
        {"--load", "-l", nullptr, &o.load},        {"--game", "-g", nullptr, &o.game},
        {"--party", "-p", nullptr, &o.party},      {"--turn-start", "-s", &o.turnStart, nullptr},
        {"--turn-end", "-e", &o.turnEnd, nullptr}, {"--save", "-o", nullptr, &o.save},
        {"--csv", "-c", nullptr, &o.csv},
    };
    bool onlyPaths = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (onlyPaths || arg.empty() || arg[0] != '-' || arg == "-") {
            o.paths.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyPaths = true;
            continue;
        }
        if (arg == "--report" || arg == "-r") {
            o.report = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--version" || arg == "-V") {
            o.version = true;
            continue;
        }
        bool known = false;
        for (const ValueOption& option : valueOptions) {
            std::optional<std::string> value;
            if (arg == option.longName || arg == option.shortName) {
                if (i + 1 >= args.size()) {
                    parsed.error = std::string(arg) + " needs a value";
                    return parsed;
                }
                value = std::string(args[++i]);
            } else if (arg.starts_with(option.longName) && arg.size() > option.longName.size() &&
                       arg[option.longName.size()] == '=') {
                value = std::string(arg.substr(option.longName.size() + 1));
            } else {
                continue;
            }
            known = true;
            if (option.target != nullptr) {
                *option.target = *value;
            } else {
                *option.optionalTarget = *value;
            }
            break;
        }
        if (!known) {
            parsed.error = "unknown option " + std::string(arg);
            return parsed;
        }
    }
    return parsed;
}

class TallyRun {
  public:
    TallyRun(const Options& options, std::ostream& out, std::ostream& err, StandardOutput outKind)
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
            if (const std::string error = WriteDataFile(*store_, *options_.save); !error.empty()) {
                err_ << "error: cannot save " << *options_.save << ": " << error << '\n';
                status_ = 1;
            }
        }
        if (options_.csv == kStandardOutputName) {
            Print(KillTableCsv(*store_), TextEncoding::Utf8);
        } else if (options_.csv) {
            if (const std::string error = WriteFileAtomically(*options_.csv, KillTableCsv(*store_));
                !error.empty()) {
                err_ << "error: cannot write " << *options_.csv << ": " << error << '\n';
                status_ = 1;
            }
        }
        if (options_.report) {
            Print(KillReport(*store_), TextEncoding::Windows1252);
        }
        return status_;
    }

  private:
    void Print(std::string text, TextEncoding encoding) {
        if (outFailed_) {
            return;  // said once
        }
        if (outKind_ == StandardOutput::Terminal) {
            text = TerminalSafeText(text, encoding);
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
            const TurnFolderListing listing = ListTurnPages(path);
            if (!listing.error.empty()) {
                err_ << "error: " << path.string() << ": " << listing.error << '\n';
                status_ = 1;
            }
            for (const auto& page : listing.pages) {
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

    const Options& options_;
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
    const ParsedOptions parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        err << "brennock-tally: " << parsed.error << "\n\n" << kUsage;
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        return WriteStandardOutput(out, err, kUsage) ? 0 : 1;
    }
    if (options.version) {
        return WriteStandardOutput(out, err, "brennock-tally " BRENNOCK_VERSION "\n") ? 0 : 1;
    }
    if (options.paths.empty() && !options.load && !options.report && !options.save &&
        !options.csv) {
        err << kUsage;
        return 2;
    }
    return TallyRun(options, out, err, outKind).Run();
}

}  // namespace brennock

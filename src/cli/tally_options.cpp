// SPDX-License-Identifier: MIT
#include "tally_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <utility>

namespace brennock {
namespace {

// Turns the argument list into a ParsedCommandLine: the options filled in, or a text to print and
// the kind of request it answers. DescribeOptions binds each option to a field, ReversedArguments
// puts the arguments in the shape and order CLI11 wants, and parsing then writes straight into
// those fields. Parse errors thrown by CLI11 are caught here and come back as a request. The
// options must be declared before the arguments are rearranged, because the rearranging asks the
// app which of them need a value.
constexpr std::string_view kProgram = "brennock-tally";
constexpr std::string_view kDescription = "Tallies the kills on turn pages of one game and party.";
constexpr std::string_view kFooter =
    "Each PATH is a turn page, or a folder whose .htm and .html pages are imported in\n"
    "natural name order.\n"
    "Every --save over a data file first keeps the file it replaces, and its history,\n"
    "in FILE.backups beside it; the last 10 are kept. A data file that another program\n"
    "has open (FILE.lock) is not saved over.\n"
    "On a terminal, control characters in names are shown (ESC as ^[) instead of being sent.\n"
    "Exit status: 0 done, 1 a page or file could not be read or written, 2 bad usage.";

// The usage line comes first, as in the help of most programs; CLI11 puts the description
// above it.
class UsageFirstFormatter : public CLI::Formatter {
  public:
    // Changes only the order of the parts; each part is still built by CLI::Formatter.
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override {
        return make_usage(app, std::move(name)) + '\n' + make_description(app) +
               make_positionals(app) + make_groups(app, mode) + '\n' + make_footer(app);
    }
};

// The app keeps references to the fields of `o` and to `version`, so both must still exist when it
// parses.
void DescribeOptions(CLI::App& app, TallyOptions& o, bool& version) {
    app.formatter(std::make_shared<UsageFirstFormatter>());
    // Set after the formatter is installed, since get_formatter answers the one in place at that
    // moment.
    app.get_formatter()->column_width(26);
    app.footer(std::string(kFooter));
    // Options copy these defaults when they are added, so this comes before the first of them.
    // With TakeLast, "-g 3 -g 4" means game 4 instead of an error; the options that may be
    // repeated override it with TakeAll.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    app.add_option("-l,--load", o.load, "start from this data file")->type_name("FILE");
    app.add_option("-g,--game", o.game, "the game number, as typed into the game box");
    app.add_option("-p,--party", o.party, "the party number, as typed into the party box");
    app.add_option("-s,--turn-start", o.turnStart,
                   "the first turn to count (empty: no lower bound)");
    app.add_option("-e,--turn-end", o.turnEnd, "the last turn to count (empty: no upper bound)");
    app.add_option("-x,--remove-page", o.removePages,
                   "take off the kills this page booked, found in the history by its\n"
                   "fingerprint, before importing; may be given again")
        ->type_name("PAGE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // An empty answer accepts the value, any other text is the error. "=Borin" and "Aldric=" are
    // refused. "A=B=C" passes, and is later split at its first '=' into A and B=C, so KEEP cannot
    // contain one. TallyRun::Merge relies on this check to find a '='.
    const auto keepOther = [](const std::string& value) {
        const auto equals = value.find('=');
        return equals == std::string::npos || equals == 0 || equals + 1 == value.size()
                   ? std::string("KEEP=OTHER expected, both names given")
                   : std::string();
    };
    app.add_option("--merge-character", o.mergeCharacters,
                   "merge the character OTHER into KEEP after loading, before importing;\n"
                   "later pages that name OTHER count for KEEP; may be given again")
        ->type_name("KEEP=OTHER")
        ->check(keepOther)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--merge-monster", o.mergeMonsters,
                   "merge the monster type OTHER into KEEP, for every character,\n"
                   "likewise; may be given again")
        ->type_name("KEEP=OTHER")
        ->check(keepOther)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_flag("--aliases", o.aliases,
                 "print the aliases in effect at the end, one tab-separated line each:\n"
                 "character or monster, the alias, the name it counts for");
    app.add_option("-o,--save", o.save, "write the data file when done")->type_name("FILE");
    app.add_flag("-r,--report", o.report, "print the kill report (UTF-8) to standard output");
    app.add_flag("-n,--dry-run", o.dryRun,
                 "print what importing the PATHs would do, one tab-separated line a\n"
                 "page, and change and write nothing");
    app.add_option("-c,--csv", o.csv,
                   "write the tallies as a spreadsheet table (CSV, UTF-8);\n"
                   "--csv - writes it to standard output")
        ->type_name("FILE");
    app.add_option("-b,--by-turn", o.byTurn,
                   "write the kills per turn, character and monster type (CSV, UTF-8);\n"
                   "--by-turn - writes it to standard output")
        ->type_name("FILE");
    app.add_option("-H,--html", o.html,
                   "write the campaign as one self-contained HTML page (UTF-8) with\n"
                   "charts; --html - writes it to standard output")
        ->type_name("FILE");
    app.add_flag("-m,--markdown", o.markdown,
                 "print the party's table in Markdown (UTF-8), to paste into a chat");
    app.add_option("--list-backups", o.listBackups,
                   "list the backups of this data file, newest first, with\n"
                   "what restoring each would change, and do nothing else")
        ->type_name("FILE");
    app.set_help_flag("-h,--help", "show this help");
    // A plain flag, unlike help: parsing goes on past it, so a bad argument beside --version is
    // still a usage error.
    app.add_flag("-V,--version", version, "show the version");
    app.add_option("PATH", o.paths, "turn pages and folders to import")->type_name("");
}

// CLI11 takes "--turn-start=" for the option without a value and gives it the next argument
// instead; a script's --turn-start="$FROM" with FROM empty means the empty text. CLI11 reads the
// arguments from the back.
std::vector<std::string> ReversedArguments(const CLI::App& app,
                                           std::span<const std::string_view> args) {
    std::vector<std::string> words;
    bool onlyPaths = false;
    for (const std::string_view arg : args) {
        // True only when the first '=' is also the last character: "--turn-start=" matches,
        // "--turn-start=3" and "--csv=a=" do not.
        if (!onlyPaths && arg.starts_with("--") && arg.find('=') == arg.size() - 1) {
            std::string name(arg.substr(0, arg.size() - 1));
            const CLI::Option* option = app.get_option_no_throw(name);
            // Only an option that needs a value is split in two, the name and an empty word. A
            // flag or an unknown name goes on as written, for CLI11 to judge.
            if (option != nullptr && option->get_expected_min() > 0) {
                words.push_back(std::move(name));
                words.emplace_back();
                continue;
            }
        }
        // Behind a bare "--" each word is a path, so even one that ends in '=' is kept whole.
        onlyPaths = onlyPaths || arg == "--";
        words.emplace_back(arg);
    }
    std::reverse(words.begin(), words.end());
    return words;
}

// The game, party and turn range do not count as work: they only shape an import or a saved file,
// so "-g 3" alone gets the usage error.
bool HasWork(const TallyOptions& o) {
    return !o.paths.empty() || !o.removePages.empty() || !o.mergeCharacters.empty() ||
           !o.mergeMonsters.empty() || o.aliases || o.load || o.report || o.save || o.csv ||
           o.byTurn || o.html || o.markdown || o.listBackups || o.dryRun;
}

}  // namespace

ParsedCommandLine ParseTallyCommandLine(std::span<const std::string_view> args) {
    ParsedCommandLine parsed;
    CLI::App app{std::string(kDescription), std::string(kProgram)};
    bool version = false;
    DescribeOptions(app, parsed.options, version);
    try {
        app.parse(ReversedArguments(app, args));
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so it has to be caught first, or --help would end as
        // bad usage.
        parsed.request = CommandLineRequest::Help;
        parsed.text = app.help();
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.request = CommandLineRequest::UsageError;
        parsed.text = std::string(kProgram) + ": " + error.what() + "\n\n" + app.help();
        return parsed;
    }
    // Looked at before HasWork, as --version alone gives the run nothing to do and would otherwise
    // be refused.
    if (version) {
        parsed.request = CommandLineRequest::Version;
    } else if (!HasWork(parsed.options)) {
        parsed.request = CommandLineRequest::UsageError;
        // No argument was wrong here, so the help stands without an error line above it.
        parsed.text = app.help();
    }
    return parsed;
}

}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "tally_command.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

#include "backup_summary.h"
#include "backups.h"
#include "data_file.h"
#include "data_file_lock.h"
#include "file_commands.h"
#include "import_commands.h"
#include "kill_report.h"
#include "kill_table_csv.h"
#include "made_up_pages.h"
#include "scripted_desktop.h"
#include "temp_folder.h"
#include "terminal_text.h"
#include "windows1252.h"

namespace brennock {
namespace {

// Both paths come from macros that the build has to define: the folder of sample pages and
// expected texts, and the program that the process tests start.
const std::filesystem::path kFixtures = BRENNOCK_FIXTURES;
const std::filesystem::path kTally = BRENNOCK_TALLY;

// The outcome of one run, however it was started. Runs on a terminal leave err empty, since there
// both streams arrive mixed in out.
struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// Runs the command inside this process, with string streams in place of the console. The arguments
// are views, often into temporaries such as a path's text; these live until the end of the calling
// expression, and so outlast the run.
RunResult Tally(std::initializer_list<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string_view> list(args);
    const int status = RunTallyCommand(list, out, err);
    return {status, out.str(), err.str()};
}

// For the shell, so that spaces and the like in a path stay part of one word. The path itself must
// hold no single quote.
std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Runs the built program as a player's script would. A program that hangs is stopped, and its
// status is then timeout's 124.
RunResult TallyProcess(const std::string& args, const testing::TempFolder& folder) {
    // popen carries standard output alone, so standard error goes through a file in the test's
    // folder.
    const auto errFile = folder.path() / "stderr.txt";
    // The arguments go to the shell as they are, so callers quote the paths in them.
    const std::string command =
        "timeout 60 " + Quoted(kTally) + " " + args + " 2>" + Quoted(errFile);
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    // Appends by count instead of as C text, so a zero byte in the output would not cut it short.
    for (std::size_t got = 0; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, got);
    }
    // pclose waits for the program to end, so the error file is complete when it is read on the
    // next line.
    const int status = pclose(pipe);
    return {WEXITSTATUS(status), out, testing::TempFolder::Read(errFile)};
}

// Runs the built program with its standard output and error on a pseudo-terminal, as a player
// at a console would, and answers what the terminal received.
RunResult TallyOnTerminal(const std::vector<std::string>& args) {
    // The strings own the bytes that argv points to. The pointers are taken after the last
    // insertion, because growing the vector could move the strings and leave them dangling.
    std::vector<std::string> words = {kTally.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    termios raw{};
    // Without raw mode the terminal would usually turn each line feed into a carriage return and a
    // line feed, and the exact comparisons of the output would fail.
    cfmakeraw(&raw);  // the terminal passes every byte as it is
    int terminal = -1;
    // The child gets the far side of the terminal as its standard input, output and error, and the
    // parent reads all it writes from this side.
    const pid_t child = forkpty(&terminal, nullptr, &raw, nullptr);
    if (child == 0) {
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit ends the child without running the test program's exit
        // handlers or flushing its copied buffers; 127 is the shell's status for a command not
        // found.
        _exit(127);
    }
    if (child < 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return {-1, "", ""};
    }
    std::string out;
    char buffer[4096];
    // Reads to the end before waiting for the child, which could otherwise block on a full
    // terminal buffer while the parent waits for it to finish.
    for (;;) {
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got > 0) {
            out.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            // A signal interrupted the read before any byte came, which does not mean the end.
            continue;
        } else {
            break;  // EIO: the program has closed its side
        }
    }
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status, so -1 stands in and matches no expected one.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, ""};
}

TEST(TallyProgram, ImportsAFolderOnceInNaturalOrderAndReportsInUtf8) {
    testing::TempFolder folder;
    const auto saved = folder.path() / "tally.mvk";
    const RunResult run = TallyProcess(
        "--turn-end 50 --save " + Quoted(saved) + " --report " + Quoted(kFixtures / "turns"),
        folder);
    // Pages passed over, here 3 of 6, do not fail the run.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "6 pages: 3 counted, 1 imported before, 1 other game, 1 outside the turn range\n");
    EXPECT_EQ(run.out, testing::TempFolder::Read(kFixtures / "cli" / "folder-report.txt"));

    // The data file holds the same tallies, its names in Windows-1252: loading it reports the
    // same again.
    TallyStore loaded;
    ASSERT_EQ(ReadDataFile(loaded, saved).outcome, ReadOutcome::ReadCompletely);
    // The report is built in Windows-1252, while the program prints UTF-8, so it is converted
    // before comparing.
    EXPECT_EQ(Windows1252ToUtf8(KillReport(loaded)), run.out);
    EXPECT_EQ(testing::TempFolder::Read(saved), DataFileBytes(loaded));
    // One byte, E9, for the accented letter; in UTF-8 it would be the two bytes C3 A9.
    EXPECT_NE(testing::TempFolder::Read(saved).find("\"Jos\xE9\""), std::string::npos);
    EXPECT_EQ(loaded.GameNumber(), 56);
    EXPECT_EQ(loaded.PartyNumber(), 1234);

    // What was counted is known from the save, not just from the run that did it: the report of
    // the second run would show higher numbers if turn1.htm were booked again.
    const RunResult again = TallyProcess(
        "--load " + Quoted(saved) + " --report " + Quoted(kFixtures / "turns" / "turn1.htm"),
        folder);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, run.out);  // every page was counted before
}

TEST(TallyProgram, UnreadablePagesAreNamedAndTheRestGoesOn) {
    testing::TempFolder folder;
    const RunResult run = TallyProcess(Quoted(folder.path() / "missing.htm") + " --report " +
                                           Quoted(kFixtures / "turns" / "turn10.htm"),
                                       folder);
    EXPECT_EQ(run.status, 1);
    // A search from the end that may start no later than position 0 can match at the very
    // beginning or not at all, so this asks whether the text starts with the prefix. The tests
    // below use the same form.
    EXPECT_EQ(run.err.rfind("error: ", 0), 0u);
    EXPECT_NE(run.err.find("missing.htm"), std::string::npos);
    // The missing page stands first on the command line, yet the report still has the page after
    // it, though the status is 1.
    EXPECT_NE(run.out.find("Borin (3 total kills)"), std::string::npos);
}

TEST(TallyProgram, ATerminalIsShownControlCharactersInNamesInsteadOfBeingSentThem) {
    testing::TempFolder folder;
    // A killer whose name retitles the terminal and sends DEL and two C1 bytes.
    const auto page =
        folder.Write("escapes.htm", "Ev\x1b]0;x\x07il\x7f\x9b\x9dQ: killing 3 Orcs\r\n");

    const RunResult piped = TallyProcess("--report " + Quoted(page), folder);
    ASSERT_EQ(piped.status, 0);
    // Into a pipe the control characters go out unchanged. The last two bytes only change their
    // encoding: 9B becomes E2 80 BA and 9D becomes C2 9D.
    EXPECT_NE(piped.out.find("Ev\x1b]0;x\x07il\x7f\xE2\x80\xBA\xC2\x9DQ (3 total kills)\r\n"),
              std::string::npos);

    // In UTF-8, 0x9B is a printable character; 0x9D, which Windows-1252 leaves undefined,
    // becomes the C1 control U+009D. The import's summary on standard error comes first.
    const RunResult report = TallyOnTerminal({"--report", page.string()});
    EXPECT_EQ(report.status, 0);
    // A control character is shown as a caret and the character whose code differs by hex 40: 1B
    // gives ^[, 07 gives ^G and 7F gives ^?. The C1 control is spelled out as a backslash, x and
    // 9D.
    EXPECT_NE(report.out.find("Ev^[]0;x^Gil^?\xE2\x80\xBA\\x9DQ (3 total kills)\r\n"),
              std::string::npos);
    // Apart from the summary, which shares the terminal, the text is the piped report put through
    // TerminalSafeText, so nothing else may differ between the two.
    EXPECT_EQ(report.out, "1 page: 1 counted\n" + TerminalSafeText(piped.out));

    // The table shows the name the same way.
    const RunResult table = TallyOnTerminal({"--csv", "-", page.string()});
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.out,
              "1 page: 1 counted\nCharacter,Orcs,Total\r\nEv^[]0;x^Gil^?\xE2\x80\xBA\\x9DQ,3,3\r\n"
              "Party total,3,3\r\n");
}

TEST(TallyProgram, AWriteToStandardOutputThatFailsIsAnError) {
    testing::TempFolder folder;
    const auto errFile = folder.path() / "stderr.txt";
    const std::string page = Quoted(kFixtures / "turns" / "turn10.htm");
    struct Case {
        std::string redirect;
        std::string reason;
    };
    // With standard output closed, the writes fail with a bad descriptor.
    std::vector<Case> cases = {{">&-", "Bad file descriptor"}};
    // Writes to this device fail as on a full disk. Not every system has it, so the case is added
    // where it exists.
    if (std::filesystem::exists("/dev/full")) {
        cases.push_back({">/dev/full", "No space left on device"});
    }
    for (const Case& c : cases) {
        // Covers the report, the table, both together, and the help and version texts, so a failed
        // write must not pass as success in any of these.
        for (const std::string& args :
             {"--report " + page, "--csv - " + page, "--csv - --report " + page,
              std::string("--help"), std::string("--version")}) {
            const std::string command =
                Quoted(kTally) + " " + args + " " + c.redirect + " 2>" + Quoted(errFile);
            const int status = std::system(command.c_str());
            // std::system answers a wait status, not the exit status itself, so it is taken apart
            // first.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << command;
            // The argument texts that end in the page import it and tell its summary before the
            // output fails; help and version import nothing.
            const std::string summary = args.ends_with(page) ? "1 page: 1 counted\n" : "";
            EXPECT_EQ(testing::TempFolder::Read(errFile),
                      summary + "error: cannot write to standard output: " + c.reason + "\n")
                << command;
        }
    }
}

TEST(TallyProgram, SpecialFilesAreRefusedAndTheRestGoesOn) {
    testing::TempFolder folder;
    const auto fifo = folder.path() / "fifo.htm";
    // Opening a pipe that nobody writes to would block, and reading /dev/zero would not end. If
    // the program tried either, the time limit in TallyProcess would stop it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const auto zero = folder.path() / "zero.htm";
    // A link, so the check has to look at what the link leads to and not at the link.
    std::filesystem::create_symlink("/dev/zero", zero);
    const RunResult pages =
        TallyProcess(Quoted(fifo) + " " + Quoted(zero) + " /dev/urandom --report " +
                         Quoted(kFixtures / "turns" / "turn10.htm"),
                     folder);
    EXPECT_EQ(pages.status, 1);
    EXPECT_EQ(pages.err, "error: " + fifo.string() +
                             ": Is not a regular file\nerror: " + zero.string() +
                             ": Is not a regular file\nerror: /dev/urandom: Is not a regular file\n"
                             "4 pages: 1 counted, 3 could not be read\n");
    EXPECT_NE(pages.out.find("Borin (3 total kills)"), std::string::npos);

    const RunResult load = TallyProcess("--load " + Quoted(fifo) + " --report", folder);
    EXPECT_EQ(load.status, 1);
    // A load that fails ends the run at once: there is neither a report nor a summary.
    EXPECT_EQ(load.err, "error: cannot load " + fifo.string() + ": Is not a regular file\n");

    const auto csv = folder.path() / "fifo.csv";
    ASSERT_EQ(::mkfifo(csv.c_str(), 0644), 0);
    const RunResult save = TallyProcess("--save " + Quoted(fifo) + " --csv " + Quoted(csv) + " " +
                                            Quoted(kFixtures / "turns" / "turn10.htm"),
                                        folder);
    EXPECT_EQ(save.status, 1);
    // Both failures are told, so a save that fails does not keep the table from being tried.
    EXPECT_EQ(save.err, "1 page: 1 counted\nerror: cannot save " + fifo.string() +
                            ": Is not a regular file\nerror: cannot write " + csv.string() +
                            ": Is not a regular file\n");
    // The pipes are still pipes: neither was replaced by a regular file of the same name.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_fifo(csv));
}

TEST(TallyProgram, APartyLineOutOfRangeIsAnErrorAndAdoptsNothing) {
    testing::TempFolder folder;
    // The first page sets the game and party when none is set. Had this one set game 57 before
    // being refused, turn10.htm of game 56 would count as another game's page.
    const auto refused = folder.Write("a.htm", "Party# 1e99 of game # 57\r\nTurn# :1\r\n");
    const RunResult run = TallyProcess(
        Quoted(refused) + " --report " + Quoted(kFixtures / "turns" / "turn10.htm"), folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "error: " + refused.string() +
                           ": its party line holds a number out of range\n"
                           "2 pages: 1 counted, 1 with a number out of range on the party line\n");
    EXPECT_NE(run.out.find("Stats for party #1234 in game #56"), std::string::npos);
}

TEST(TallyCommand, ALimitMetOnManyPagesIsToldOnce) {
    testing::TempFolder folder;
    // Makes 27 kill items on one line, the first here and 26 in the loop, which is enough to meet
    // the limit.
    std::string items = "1 X";
    for (int i = 0; i < 26; ++i) {
        items += ", 1 X";
    }
    for (int turn = 1; turn <= 3; ++turn) {
        folder.Write("t" + std::to_string(turn) + ".htm",
                     "Turn# :" + std::to_string(turn) + "\r\nA: killing " + items + "\r\n");
    }
    const RunResult run = Tally({folder.path().c_str()});
    // The pages are still counted, so meeting the limit does not fail the run. The message names
    // the first turn, and one line sums up all three pages.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "There seems to have been an error in the processing of turn #1\n\n"
              "In this import it affected 3 kill lines on 3 pages.\n"
              "3 pages: 3 counted\n");
}

// The summary is the window's for the same pages, and only pages that could not be read or were
// refused fail the run.
TEST(TallyCommand, TellsTheSummaryOfTheImportReportAndFailsByItsOutcomes) {
    testing::TempFolder folder;
    const auto page = [&](std::string_view name, std::string_view party, int turn,
                          std::string_view kills) {
        return folder.Write(name, "Party# " + std::string(party) + " of game # 56\r\nTurn# :" +
                                      std::to_string(turn) + "\r\n" + std::string(kills) + "\r\n");
    };
    const auto first = page("first.htm", "1234", 1, "Brand: killing 2 Orcs");
    // The same contents under another file name: a page is known again by what it holds, not by
    // its name.
    const auto copy = page("copy.htm", "1234", 1, "Brand: killing 2 Orcs");
    const auto other = page("other.htm", "9999", 2, "Brand: killing 1 Orc");
    const auto late = page("late.htm", "1234", 80, "Brand: killing 1 Orc");
    // The first item is too large for the tallies and is refused by itself. The page still counts,
    // and the run still ends with 0.
    const auto huge = page("huge.htm", "1234", 3, "Brand: killing 3e9 Orcs and 1 Rat");
    const auto outOfRange = folder.Write("range.htm", "Party# 1e99 of game # 56\r\n");
    const auto missing = folder.path() / "missing.htm";
    const auto empty = folder.path() / "empty";
    std::filesystem::create_directory(empty);
    struct Case {
        std::vector<std::filesystem::path> paths;
        int status;
        std::string summary;
    };
    // The order of the paths matters. The first page sets party 1234, which makes the page of
    // party 9999 another party's, and the copy must come after its original. Turn 80 falls outside
    // because every case runs with an end of 50.
    const Case cases[] = {
        {{first, copy, other, late},
         0,
         "4 pages: 1 counted, 1 imported before, 1 other party, 1 outside the turn range"},
        {{first, huge},
         0,
         "2 pages: 2 counted; 1 kill item refused: it does not fit in the tallies"},
        {{first, missing}, 1, "2 pages: 1 counted, 1 could not be read"},
        {{outOfRange, first},
         1,
         "2 pages: 1 counted, 1 with a number out of range on the party line"},
        {{empty}, 0, "0 pages"},
    };
    for (const Case& c : cases) {
        // The strings are all in place before the views into them are made, as adding more could
        // move them.
        std::vector<std::string> words = {"--turn-end", "50"};
        for (const auto& path : c.paths) {
            words.push_back(path.string());
        }
        const std::vector<std::string_view> args(words.begin(), words.end());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunTallyCommand(args, out, err), c.status) << c.summary;
        std::string lines = err.str();
        // Must stop the test when it fails, since pop_back on an empty string is undefined.
        ASSERT_TRUE(lines.ends_with('\n')) << lines;
        lines.pop_back();
        // The summary is the last line, after any errors. When it is the single line, as for "0
        // pages", rfind finds nothing and answers npos; adding 1 wraps to 0, so the whole text is
        // taken.
        EXPECT_EQ(lines.substr(lines.rfind('\n') + 1), c.summary);

        // The window's import of the same paths reports the same.
        TallyStore store;
        testing::ScriptedDesktop window;
        window.turnEnd = "50";
        EXPECT_EQ(ImportSummary(ImportPathsCommand(store, window, c.paths)), c.summary);
    }
    // Without a path there is no import, and nothing to sum up.
    EXPECT_EQ(Tally({"--report"}).err, "");
}

TEST(TallyCommand, GameAndPartyActAsTypedIntoTheBoxes) {
    testing::TempFolder folder;
    const auto page = kFixtures / "turns" / "turn1.htm";
    // The text is read up to the first character that is no part of a number, so 12abc is party
    // 12. The sample page is party 1234's and is passed over without failing the run.
    const RunResult otherParty =
        Tally({"--game", "56", "--party", "12abc", "--report", page.c_str()});
    EXPECT_EQ(otherParty.status, 0);
    EXPECT_NE(otherParty.out.find("Stats for party #12 in game #56"), std::string::npos);
    EXPECT_EQ(otherParty.out.find("Ariel"), std::string::npos);  // another party's page

    // A negative game becomes 0, and a fraction loses what follows the point.
    const RunResult cleared = Tally({"--game=-5", "--party", "2.5", "--report"});
    EXPECT_NE(cleared.out.find("Stats for party #2 in game #0"), std::string::npos);

    // A number too large is not turned into 0 as the negative one was: it is bad usage.
    EXPECT_EQ(Tally({"--game", "40000", "--report"}).status, 2);
}

TEST(TallyCommand, TheTurnRangeComesFromItsTwoTexts) {
    const auto folder = kFixtures / "turns";
    const RunResult run =
        Tally({"--turn-start", "2", "--turn-end", "9.5", "--report", folder.c_str()});
    EXPECT_EQ(run.status, 0);
    // Borin has 3 kills on turn 10 as well, so his total would be 6 if an end of 9.5 let that turn
    // in.
    EXPECT_NE(run.out.find("Borin (3 total kills)"), std::string::npos);  // turn 2 only
}

TEST(TallyCommand, DataFilesThatCannotBeLoadedStopEverything) {
    testing::TempFolder folder;
    const auto beta = folder.Write("beta.mvk", "12\r\n3\r\n");
    const auto save = folder.path() / "out.mvk";
    // Asks for a save and a report too, to show that a refused load keeps both from happening.
    const RunResult refused = Tally({"--load", beta.c_str(), "--save", save.c_str(), "--report"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "Sorry, this data file is from early beta versions, and is no longer supported.\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_FALSE(std::filesystem::exists(save));

    // The version line is right, but the file ends long before the tables do. This is told as an
    // error, while the old format above gets its own sentence without the prefix.
    const auto cut = folder.Write("cut.mvk", "\"Ver: 6\"\r\n1\r\n");
    const RunResult failed = Tally({"--load", cut.c_str(), "--report"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err.rfind("error: ", 0), 0u);
    EXPECT_EQ(failed.out, "");
}

TEST(TallyCommand, EngineMessagesGoToStandardError) {
    testing::TempFolder folder;
    std::string page = "A: killing ";
    // Again 27 items on one line. The page has no turn line, so the message speaks of turn 0, and
    // with a single page affected there is no line adding up the pages.
    for (int i = 0; i < 26; ++i) {
        page += "1 X, ";
    }
    const auto path = folder.Write("long.htm", page + "1 X\r\n");
    const RunResult run = Tally({path.c_str()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "There seems to have been an error in the processing of turn #0\n"
              "1 page: 1 counted\n");
}

TEST(TallyCommand, UsageHelpAndVersion) {
    // Status 2 marks a command line that cannot be carried out, apart from the 1 of a page or file
    // that failed.
    EXPECT_EQ(Tally({}).status, 2);
    EXPECT_EQ(Tally({"--nope"}).status, 2);
    EXPECT_EQ(Tally({"--load"}).status, 2);
    const RunResult help = Tally({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: brennock-tally", 0), 0u);
    const RunResult version = Tally({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("brennock-tally ", 0), 0u);
}

// Makes `folder` the working folder for a while, for paths that must be relative.
class WorkingFolder {
  public:
    // The old folder is read in the initialiser, before the body changes it. The working folder
    // belongs to the whole process, so relative paths everywhere follow it.
    explicit WorkingFolder(const std::filesystem::path& folder)
        : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    // A copy would set the working folder back a second time, perhaps while the other is still in
    // use.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    // Also runs when a failed assertion leaves the test early, so later tests start from the usual
    // folder.
    ~WorkingFolder() { std::filesystem::current_path(before_); }

  private:
    std::filesystem::path before_;
};

TEST(TallyCommand, OptionsTakeTheirValuesInEveryUsualForm) {
    testing::TempFolder folder;
    folder.Write("-dash.htm",
                 "Party# 1 of game # 2<br>\r\nTurn# :1<br>\r\nDash: killing 4 Rats\r\n");
    // Declared after the temporary folder and so destroyed before it: the process has left the
    // folder by the time the folder object goes.
    const WorkingFolder inFolder(folder.path());
    // This path must be absolute, since relative ones now start from the temporary folder.
    const std::string turn10 = (kFixtures / "turns" / "turn10.htm").string();
    struct Case {
        std::vector<std::string_view> args;
        int status;
        std::string_view holds;  // the output; with a fault, the first line on standard error
    };
    // Short options can share one dash, the last taking the rest as its value: -rg12 is -r and -g
    // 12. An option that needs a value takes the next word even if it starts with a dash, as with
    // --game -5. After a bare -- every word is a page, so -r there asks for no report but names a
    // missing file. An empty turn limit is no limit, and an empty game is 0.
    const Case cases[] = {
        {{"--game=12", "--report"}, 0, "in game #12\r\n"},
        {{"--game", "12", "--report"}, 0, "in game #12\r\n"},
        {{"-g", "12", "--report"}, 0, "in game #12\r\n"},
        {{"-g12", "--report"}, 0, "in game #12\r\n"},
        {{"-rg12"}, 0, "in game #12\r\n"},
        {{"--game", "-5", "-r"}, 0, "in game #0\r\n"},
        {{"-g", "3", "--game=12", "-r"}, 0, "in game #12\r\n"},  // the last one counts
        {{"--party=7", "-p8", "-r"}, 0, "party #8 in"},
        {{"--turn-start=", "-e", "", "-r", turn10}, 0, "Jos\xC3\xA9 (5 total kills)"},
        {{"--game=", "-r"}, 0, "in game #0\r\n"},
        {{"--", "--game="}, 1, "--game="},                              // a page there, and missing
        {{"--turn-start", "11", "-r", turn10}, 0, "=\r\n\r\nOverall"},  // nobody counted
        {{"-c", "-", turn10}, 0, "Jos\xC3\xA9,5,0,5\r\n"},
        {{"-m", turn10}, 0, "| Jos\xC3\xA9        |     5 | Harpy 5"},
        {{"-H", "-", turn10}, 0, "<h3>Jos\xC3\xA9</h3>"},
        {{"--html=-", turn10}, 0, "<!DOCTYPE html>"},
        {{"-r", "--", "-dash.htm"}, 0, "Dash (4 total kills)\r\n"},
        {{"--", "-dash.htm", "-r"}, 1, "-r"},  // a page there, and missing
        {{"-r", "-dash.htm"}, 2, "-dash.htm"},
        {{"--nope", "--report"}, 2, "--nope"},
        {{"-q", "-r"}, 2, "-q"},
        {{"--Game=1", "-r"}, 2, "--Game"},
        {{"--report", "--load"}, 2, "--load"},
        {{"-r", "-g"}, 2, "--game"},
        {{"-r", "--csv"}, 2, "--csv"},
        {{"-r", "--html"}, 2, "--html"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunTallyCommand(c.args, out, err);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(status, c.status) << shown << "\n" << err.str();
        if (c.status == 0) {
            EXPECT_NE(out.str().find(c.holds), std::string::npos) << shown << "\n" << out.str();
            continue;
        }
        // In the failing cases here nothing was asked for that could still be printed, so the
        // output stays empty for status 1 and 2 alike.
        EXPECT_EQ(out.str(), "") << shown;
        // Just the first line is searched, so a word that turns up in later text cannot satisfy
        // the check.
        const std::string firstLine = err.str().substr(0, err.str().find('\n'));
        EXPECT_NE(firstLine.find(c.holds), std::string::npos) << shown << "\n" << firstLine;
        if (c.status == 2) {
            // Faults of the command line start with the program's name, which tells them from
            // faults of a page.
            EXPECT_EQ(firstLine.rfind("brennock-tally: ", 0), 0u) << shown;
        }
    }
}

TEST(TallyCommand, TheHelpNamesEveryOptionAndTheExitStatuses) {
    const RunResult help = Tally({"-h"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out, Tally({"--help"}).out);
    for (const std::string_view option :
         {"-l,--load FILE", "-g,--game TEXT", "-p,--party TEXT", "-s,--turn-start TEXT",
          "-e,--turn-end TEXT", "-o,--save FILE", "-r,--report", "-c,--csv FILE",
          "-b,--by-turn FILE", "-H,--html FILE", "-m,--markdown", "-x,--remove-page PAGE",
          "-n,--dry-run", "--list-backups FILE", "-h,--help", "-V,--version", "PATH"}) {
        // The line break and two spaces before, and the space after, make sure that the option
        // heads its own line of the help and is not merely mentioned in a sentence.
        EXPECT_NE(help.out.find("\n  " + std::string(option) + " "), std::string::npos) << option;
    }
    EXPECT_NE(help.out.find("\nTallies the kills on turn pages of one game and party.\n"),
              std::string::npos);
    EXPECT_NE(help.out.find("\nExit status: 0 done, 1 a page or file could not be read or "
                            "written, 2 bad usage.\n"),
              std::string::npos);

    // Nothing to do is bad usage: the help goes to standard error.
    const RunResult nothing = Tally({});
    EXPECT_EQ(nothing.out, "");
    // The same text as for --help, but on the other stream, so a script reading the output does
    // not take it for a report.
    EXPECT_EQ(nothing.err, help.out);
}

TEST(TallyProgram, TheReportIsTheUtf8TextOfTheClipboard) {
    testing::TempFolder folder;
    const auto page = kFixtures / "cli" / "zoe.htm";
    // Makes sure that the sample still holds the single byte EB. Saved again as UTF-8 by an
    // editor, it would no longer test the conversion.
    ASSERT_NE(testing::TempFolder::Read(page).find("Zo\xEB: killing"), std::string::npos);
    const auto saved = folder.path() / "zoe.mvk";
    // Brought to UTF-8, the byte EB becomes C3 AB. The total of 3 is 2 Wolves and 1 Troll, and the
    // word kills stays plural after a 1.
    const std::string expected =
        "Stats for party #1234 in game #56\r\n"
        "(generated by Brennock, available from https://brennock.morvantis.example.org/)\r\n"
        "Individual kill stats:\r\n"
        "======================\r\n"
        "Zo\xC3\xAB (3 total kills)\r\n"
        "  Wolves : 2 kills\r\n"
        "  Troll : 1 kills\r\n"
        "\r\n"
        "Overall group kill stats:\r\n"
        "=========================\r\n"
        "Wolves : 2 group kills\r\n"
        "Troll : 1 group kills\r\n";

    const RunResult piped = TallyProcess("--save " + Quoted(saved) + " -r " + Quoted(page), folder);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "1 page: 1 counted\n");
    EXPECT_EQ(piped.out, expected);
    // The command run inside the test gives the same bytes as the built program.
    EXPECT_EQ(Tally({"--report", page.c_str()}).out, expected);

    // A UTF-8 terminal shows the name as it is; the data file keeps its Windows-1252 byte.
    const RunResult terminal = TallyOnTerminal({"--report", page.string()});
    EXPECT_EQ(terminal.status, 0);
    EXPECT_EQ(terminal.out, "1 page: 1 counted\n" + expected);
    TallyStore loaded;
    ASSERT_EQ(ReadDataFile(loaded, saved).outcome, ReadOutcome::ReadCompletely);
    // In memory and in the file the name keeps the byte it had on the page; the conversion belongs
    // to the output alone.
    EXPECT_EQ(loaded.CharacterName(CharacterSlot{1}), "Zo\xEB");
    EXPECT_EQ(testing::TempFolder::Read(saved), DataFileBytes(loaded));
    EXPECT_EQ(Windows1252ToUtf8(KillReport(loaded)), expected);
}

TEST(TallyCommand, WritesTheSpreadsheetTable) {
    testing::TempFolder folder;
    const auto csv = folder.path() / "tallies.csv";
    const auto page = kFixtures / "turns" / "turn10.htm";
    const RunResult run = Tally({"--csv", csv.c_str(), page.c_str()});
    EXPECT_EQ(run.status, 0);
    // A type that a character has not killed is written as 0, not left empty. The last row adds up
    // the columns, 5 and 3, and their sum is 8.
    EXPECT_EQ(testing::TempFolder::Read(csv),
              "Character,Harpy,Swordsmen,Total\r\nJos\xC3\xA9,5,0,5\r\nBorin,0,3,3\r\n"
              "Party total,5,3,8\r\n");
}

// The history goes with the data file: --save writes it beside, --load reads it, and
// --by-turn covers the loaded history and this run's pages.
TEST(TallyCommand, WritesTheKillsByTurnAndKeepsTheHistoryBesideTheDataFile) {
    testing::TempFolder folder;
    const auto saved = folder.path() / "campaign.mvk";
    const auto first =
        Tally({"--save", saved.c_str(), (kFixtures / "turns" / "turn10.htm").c_str()});
    ASSERT_EQ(first.status, 0);
    // The history's name is the whole data file name with .history added, not a changed ending.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "campaign.mvk.history"));

    const auto second = Tally({"--load", saved.c_str(), "--by-turn", "-"});
    EXPECT_EQ(second.status, 0);
    // No page was given, so there is no import summary, and the rows that follow can come from the
    // loaded history alone.
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(second.out,
              "turn,character,monster,kills\r\n10,Jos\xC3\xA9,Harpy,5\r\n10,Borin,Swordsmen,3\r\n");

    // A data file saved without its history starts one from its tallies, without a word.
    std::filesystem::remove(folder.path() / "campaign.mvk.history");
    const auto csv = folder.path() / "by-turn.csv";
    const auto third = Tally({"--load", saved.c_str(), "--by-turn", csv.c_str()});
    EXPECT_EQ(third.status, 0);
    EXPECT_EQ(third.err, "");
    EXPECT_EQ(testing::TempFolder::Read(csv),
              "turn,character,monster,kills\r\nbefore,Jos\xC3\xA9,Harpy,5\r\n"
              "before,Borin,Swordsmen,3\r\n");
}

// Removing pages of a campaign, then importing one of them again, with the report each time.
TEST(TallyCommand, RemovesPagesFoundByTheirFilesOrNamesThePageThatIsNot) {
    testing::TempFolder folder;
    const auto saved = folder.path() / "campaign.mvk";
    const auto first = folder.Write("t1.htm", "Turn# :1\r\nBrand: killing 3 Orcs\r\n");
    const auto second = folder.Write("t2.htm", "Turn# :2\r\nCara: killing 2 Rats\r\n");
    const auto never = folder.Write("t3.htm", "Turn# :3\r\nDane: killing 1 Rat\r\n");
    ASSERT_EQ(Tally({"--save", saved.c_str(), first.c_str(), second.c_str()}).status, 0);
    const std::string before = testing::TempFolder::Read(saved);

    // The first page could be removed and the second could not. All are looked up before any is
    // taken out, so the one unknown page stops the whole run.
    const RunResult unknown = Tally(
        {"-l", saved.c_str(), "-x", second.c_str(), "-x", never.c_str(), "-o", saved.c_str()});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "error: " + never.string() + " is not a page counted in the history\n");
    EXPECT_EQ(testing::TempFolder::Read(saved), before);  // nothing removed, nothing saved
    // A file that cannot be read cannot be matched with a counted page either, and fails in the
    // same way.
    EXPECT_EQ(Tally({"-l", saved.c_str(), "-x", (folder.path() / "gone.htm").c_str()}).status, 1);

    // Naming one page twice removes it once and is no error.
    const RunResult removed = Tally({"-l", saved.c_str(), "--remove-page", second.c_str(),
                                     "--remove-page", second.c_str(), "-o", saved.c_str(), "-r"});
    EXPECT_EQ(removed.status, 0);
    EXPECT_EQ(removed.err, "");
    EXPECT_NE(removed.out.find("Brand (3 total kills)"), std::string::npos);
    EXPECT_EQ(removed.out.find("Cara"), std::string::npos);
    // The removal was saved, so a new run no longer finds the page.
    EXPECT_EQ(Tally({"-l", saved.c_str(), "-x", second.c_str()}).status, 1);  // gone already

    // Freed, the page counts again.
    const RunResult again = Tally({"-l", saved.c_str(), "-r", second.c_str()});
    EXPECT_EQ(again.err, "1 page: 1 counted\n");
    EXPECT_NE(again.out.find("Cara (2 total kills)"), std::string::npos);
}

// Merged after loading and before importing: the pages of the same run already book under the
// kept names, and so do those of later runs once the aliases are saved.
TEST(TallyCommand, MergesBeforeImportingAndKeepsTheAliasesWithTheSave) {
    testing::TempFolder folder;
    const auto saved = folder.path() / "campaign.mvk";
    // Both spellings on one page make two characters and two monster types, as names differ by
    // case until they are merged.
    const auto first =
        folder.Write("t1.htm", "Turn# :1\r\nBrand: killing 3 Orcs\r\nbrand: killing 2 Orks\r\n");
    const auto second = folder.Write("t2.htm", "Turn# :2\r\nbrand: killing 1 Ork\r\n");
    const auto third = folder.Write("t3.htm", "Turn# :3\r\nbrand: killing 4 Orks\r\n");
    ASSERT_EQ(Tally({"--save", saved.c_str(), first.c_str()}).status, 0);

    // The name to keep stands before the equals sign and the one to give up after it. Brand then
    // has 3 and 2 from the save and 1 from the new page, 6 in all. The aliases are printed after
    // the table.
    const RunResult merged =
        Tally({"-l", saved.c_str(), "--merge-character", "Brand=brand", "--merge-monster",
               "Orcs=Orks", "-o", saved.c_str(), "--aliases", "-c", "-", second.c_str()});
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out,
              "Character,Orcs,Total\r\nBrand,6,6\r\nParty total,6,6\r\n"
              "character\tbrand\tBrand\nmonster\tOrks\tOrcs\n");

    // No merge is asked for in this run: the saved aliases alone bring the 4 new kills to Brand's
    // 6.
    const RunResult later = Tally({"-l", saved.c_str(), "-c", "-", third.c_str()});
    EXPECT_EQ(later.out, "Character,Orcs,Total\r\nBrand,10,10\r\nParty total,10,10\r\n");

    struct Case {
        std::initializer_list<std::string_view> args;
        int status;
        std::string err;
    };
    // Names that are well formed but unknown end with 1, and a text without an equals sign is bad
    // usage. That last case leaves its message empty, which skips the comparison of the texts.
    for (const Case& c : std::initializer_list<Case>{
             {{"-l", saved.c_str(), "--merge-character", "Brand=Cara"},
              1,
              "error: there is no character named Cara\n"},
             {{"-l", saved.c_str(), "--merge-monster", "Orcs=Rat", "--aliases"},
              1,
              "error: there is no monster type named Rat\n"},
             {{"--merge-character", "Brand"}, 2, ""}}) {
        const RunResult refused = Tally(c.args);
        EXPECT_EQ(refused.status, c.status);
        if (!c.err.empty()) {
            EXPECT_EQ(refused.err, c.err);
            EXPECT_EQ(refused.out, "");
        }
    }
}

TEST(TallyCommand, ADryRunPrintsWhatEachPageWouldDoAndWritesNothing) {
    testing::TempFolder folder;
    const auto first = folder.Write("t1.htm",
                                    "Party# 1234 of game # 56\r\nTurn# :1\r\n"
                                    "Aldric: killing 3 Orcs\r\n");
    const auto other = folder.Write("t2.htm",
                                    "Party# 9999 of game # 56\r\nTurn# :2\r\n"
                                    "Borin: killing 1 Rat\r\n");
    // One letter away from Aldric and two turns later than the next one due, to bring out both
    // kinds of note.
    const auto close = folder.Write("t3.htm",
                                    "Party# 1234 of game # 56\r\nTurn# :4\r\n"
                                    "Aldrik: killing 1 Rat\r\n");
    const auto saved = folder.path() / "campaign.mvk";
    const auto csv = folder.path() / "t.csv";
    // The save and the table are asked for as well, and so is the list by turn on standard output;
    // with -n none of them may appear. The first page comes twice.
    const RunResult run = Tally({"-n", "-o", saved.c_str(), "-c", csv.c_str(), "-b", "-",
                                 first.c_str(), other.c_str(), close.c_str(), first.c_str()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Six cells parted by tabs: outcome, path, turn, kill items, new character and notes. Items
    // are not kills, so "3 Orcs" is 1. Turn 2 is reported missing although a page of turn 2 was
    // given, as that page is another party's. The repeated page is told as imported before, so
    // each page is judged as if those ahead of it had been counted.
    EXPECT_EQ(run.out, "counted\t" + first.string() + "\t1\t1\tAldric\t\n" + "other-party\t" +
                           other.string() + "\t2\t0\t\t\n" + "counted\t" + close.string() +
                           "\t4\t1\tAldrik\tname close to Aldric; turns 2 to 3 missing\n" +
                           "imported-before\t" + first.string() + "\t1\t0\t\t\n");
    EXPECT_FALSE(std::filesystem::exists(saved));
    EXPECT_FALSE(std::filesystem::exists(csv));

    const RunResult unreadable = Tally({"--dry-run", (folder.path() / "gone.htm").c_str()});
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.out.rfind("unreadable\t", 0), 0U);
    const auto outOfRange = folder.Write("t9.htm", "Party# 1e99 of game # 56\r\nTurn# :9\r\n");
    const RunResult refused = Tally({"-n", outOfRange.c_str()});
    EXPECT_EQ(refused.status, 1);  // as the import fails
    EXPECT_EQ(refused.out.rfind("refused\t", 0), 0U);
    // Unlike a run without any argument, this is no bad usage: there are simply no pages to tell
    // of.
    const RunResult nothing = Tally({"-n"});
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(nothing.out, "");

    // Not even a damaged history beside the data file is moved aside.
    ASSERT_EQ(Tally({"-o", saved.c_str(), first.c_str()}).status, 0);
    const auto history = folder.path() / "campaign.mvk.history";
    // Replaces the good history with text that cannot be read as one. After the dry run the file
    // must still be there, unchanged and under its own name.
    folder.Write("campaign.mvk.history", "not a history");
    const RunResult loaded = Tally({"-n", "-l", saved.c_str(), close.c_str()});
    EXPECT_EQ(loaded.status, 0);
    EXPECT_EQ(testing::TempFolder::Read(history), "not a history");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "campaign.mvk.history.damaged"));
}

// On made-up campaigns: the pages a dry run calls counted are those the import counts, with the
// kill items it books.
TEST(TallyCommand, ADryRunCountsThePagesAndKillItemsThatTheImportDoes) {
    // Fixed seeds make a failure repeatable, and the messages below name the seed.
    for (const unsigned seed : {3U, 11U, 29U}) {
        testing::TempFolder pages;
        testing::MadeUpPages(seed).Write(pages, 60);
        // A folder of its own for the save, so that the data file does not land among the pages to
        // import.
        testing::TempFolder folder;
        const auto saved = folder.path() / "campaign.mvk";
        // Both runs get the same range; with different ones they would count different pages.
        const std::initializer_list<std::string_view> range = {"-s", "3", "-e", "50"};
        std::vector<std::string_view> dry = {"--dry-run", pages.path().c_str()};
        dry.insert(dry.end(), range);
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(RunTallyCommand(dry, out, err), 0) << err.str();
        std::set<std::string> counted;
        std::int64_t items = 0;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '\t');) {
                fields.push_back(cell);
            }
            // Reading up to each tab gives no last cell when the line ends in a tab, so a line
            // without notes has 5 fields instead of 6. The code below reads no further than the
            // fourth.
            ASSERT_GE(fields.size(), 4U) << line;
            if (fields[0] == "counted") {
                // The history is compared by file name without the folder, so the path is cut down
                // to match.
                counted.insert(std::filesystem::path(fields[1]).filename().string());
                items += std::stoll(fields[3]);
            }
        }

        std::vector<std::string_view> real = {"--save", saved.c_str(), pages.path().c_str()};
        real.insert(real.end(), range);
        std::ostringstream realOut;
        std::ostringstream realErr;
        RunTallyCommand(real, realOut, realErr);
        TallyStore store;
        FileSession session;
        testing::ScriptedDesktop desktop;
        // Loading the data file also brings in the history saved beside it, which is what the dry
        // run is compared with.
        ASSERT_TRUE(LoadDataFileFrom(store, session, desktop, saved).ok());
        std::set<std::string> imported;
        for (const LedgerPage& page : session.history.CountedPages()) {
            imported.insert(page.page.file);
        }
        EXPECT_EQ(counted, imported) << "seed " << seed;
        // The pages could match while the items do not, so the two are checked apart.
        EXPECT_EQ(items, session.history.ItemCount()) << "seed " << seed;
    }
}

// The page shows the turns of the history it was given, and says when there was none to give.
TEST(TallyCommand, WritesTheCampaignPageAndPrintsThePartysTable) {
    testing::TempFolder folder;
    const auto saved = folder.path() / "campaign.mvk";
    const auto page = folder.path() / "campaign.html";
    const auto first = Tally({"--save", saved.c_str(), "--html", page.c_str(), "--markdown",
                              (kFixtures / "turns" / "turn10.htm").c_str()});
    ASSERT_EQ(first.status, 0);
    // Columns are padded by characters, not bytes: the accented name takes 5 bytes but is filled
    // up as 4 characters, or the bars would not line up.
    EXPECT_EQ(first.out,
              "Kills of party #1234 in game #56\n"
              "```\n"
              "| Character   | Kills | Top monster types    |\n"
              "|-------------|------:|----------------------|\n"
              "| Jos\xC3\xA9        |     5 | Harpy 5              |\n"
              "| Borin       |     3 | Swordsmen 3          |\n"
              "| Party total |     8 | Harpy 5, Swordsmen 3 |\n"
              "```\n");
    const std::string withHistory = testing::TempFolder::Read(page);
    // The row of turn 10: 8 kills in all, made up of 5 and 3.
    EXPECT_NE(withHistory.find("<tr><th scope=row>10<td>1<td>8<td>5<td>3\n"), std::string::npos);
    EXPECT_EQ(withHistory.find("The per-turn parts of this report"), std::string::npos);

    // Without the history the tallies are still there but their turns are not known, so the page
    // keeps the characters and puts a sentence where the parts by turn would be.
    std::filesystem::remove(folder.path() / "campaign.mvk.history");
    const auto second = Tally({"--load", saved.c_str(), "--html", page.c_str()});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, "");
    const std::string without = testing::TempFolder::Read(page);
    EXPECT_NE(without.find("The per-turn parts of this report"), std::string::npos);
    EXPECT_NE(without.find("<h3>Jos\xC3\xA9</h3>"), std::string::npos);
    EXPECT_EQ(without.find("id=pt"), std::string::npos);
}

TEST(TallyCommand, ACsvNamedDashGoesToStandardOutput) {
    const auto page = kFixtures / "turns" / "turn10.htm";
    // The type is written out for each list, because lists of different lengths inside one pair of
    // braces give the compiler nothing to deduce it from.
    for (const std::initializer_list<std::string_view> args :
         {std::initializer_list<std::string_view>{"--csv", "-", page.c_str()},
          std::initializer_list<std::string_view>{"--csv=-", "--report", page.c_str()}}) {
        const RunResult run = Tally(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "1 page: 1 counted\n");
        // Compares just the beginning, since in the second case the report follows the table.
        EXPECT_EQ(
            run.out.rfind("Character,Harpy,Swordsmen,Total\r\nJos\xC3\xA9,5,0,5\r\nBorin,0,3,3\r\n"
                          "Party total,5,3,8\r\n",
                          0),
            0u);
    }
}

TEST(TallyCommand, SaveWritesExactlyTheNameGiven) {
    testing::TempFolder folder;
    const auto save = folder.path() / "one";
    const RunResult run = Tally({"--save", save.c_str()});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(std::filesystem::exists(save));
    // No ending is added to a name typed on the command line.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "one.mvk"));
}

TEST(TallyCommand, AFailedSaveIsAnError) {
    testing::TempFolder folder;
    // The folder in this path does not exist, and the save does not make it.
    const auto save = folder.path() / "missing" / "out.mvk";
    const RunResult run = Tally({"--save", save.c_str()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot save"), std::string::npos);
}

TEST(TallyCommand, ListsTheBackupsOfADataFileAgainstItsTalliesNow) {
    testing::TempFolder folder;
    const auto saved = folder.path() / "campaign.mvk";
    const auto page = (kFixtures / "turns" / "turn10.htm").string();
    const RunResult none = Tally({"--list-backups", saved.c_str()});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err.rfind("error: cannot read " + saved.string() + ": ", 0), 0u) << none.err;
    EXPECT_EQ(none.out, "");

    // The first save replaces nothing and so leaves no backup; having none is told in a sentence,
    // not as an error.
    ASSERT_EQ(Tally({"--save", saved.c_str()}).status, 0);
    EXPECT_EQ(Tally({"--list-backups", saved.c_str()}).out,
              "There are no backups of this data file yet.\n");
    // This save replaces the empty data file, which becomes the one backup.
    ASSERT_EQ(Tally({"--load", saved.c_str(), "--save", saved.c_str(), page}).status, 0);
    const std::vector<Backup> backups = ListBackups(saved);
    ASSERT_EQ(backups.size(), 1u);

    const RunResult listed = Tally({"--list-backups", saved.c_str()});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.err, "");
    const std::string time = BackupTimeText(backups[0].time);
    // The heading is as wide as the time text below it: the word Time takes 4 characters and
    // spaces fill the rest.
    const std::string heading = "Time" + std::string(time.size() - 4, ' ');
    // The backup holds no pages and no kills, while the data file now has 2 characters and 5 + 3 =
    // 8 kills, so the difference is negative. It is written with the true minus sign, U+2212, not
    // a hyphen.
    EXPECT_EQ(listed.out, heading + "  Pages  Kills  Difference from now\n" + time +
                              "      0      0  \u22122 characters, \u22128 kills\n");
}

// The lock is held by this test's process; the program run is another.
TEST(TallyProgram, ASaveOverADataFileThatAnotherProgramHasOpenFails) {
    testing::TempFolder folder;
    const auto saved = folder.path() / "campaign.mvk";
    ASSERT_EQ(Tally({"--save", saved.c_str()}).status, 0);
    const std::string before = testing::TempFolder::Read(saved);
    // Kept in a variable that lives to the end of the test, so the lock is still held while the
    // other program runs.
    const LockAttempt held = TryLockDataFile(saved, "Brennock");
    ASSERT_EQ(held.outcome, LockOutcome::Locked);

    const auto page = kFixtures / "turns" / "turn10.htm";
    const RunResult run = TallyProcess("--save " + Quoted(saved) + " " + Quoted(page), folder);
    EXPECT_EQ(run.status, 1);
    // The process number is this test's own, as it holds the lock. The text stops after "on",
    // because what follows depends on where the test runs.
    const std::string expected = "error: cannot save " + saved.string() +
                                 ": It is open in Brennock (process " + std::to_string(::getpid()) +
                                 " on ";
    EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
    EXPECT_EQ(testing::TempFolder::Read(saved), before);
    // The refusal comes before anything is touched: the file has its old bytes, and no backup was
    // made on the way.
    EXPECT_TRUE(ListBackups(saved).empty());
}

}  // namespace
}  // namespace brennock

// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brennock {

// What brennock-tally is asked to do, in the order it does it.
struct TallyOptions {
    std::optional<std::string> load;
    std::optional<std::string> game;
    std::optional<std::string> party;
    std::string turnStart;
    std::string turnEnd;
    std::vector<std::string> removePages;
    // "KEEP=OTHER": OTHER is merged into KEEP, in the order given.
    std::vector<std::string> mergeCharacters;
    std::vector<std::string> mergeMonsters;
    std::optional<std::string> save;
    std::optional<std::string> csv;
    std::optional<std::string> byTurn;
    std::optional<std::string> html;
    bool report = false;
    bool markdown = false;
    bool dryRun = false;
    bool aliases = false;
    std::vector<std::string> paths;
    // Only lists the backups of this data file, against its tallies.
    std::optional<std::string> listBackups;
};

enum class CommandLineRequest {
    Run,   // the options say what to do
    Help,  // `text` is the help
    Version,
    UsageError,  // `text` names the fault, if there is one, and gives the help
};

struct ParsedCommandLine {
    CommandLineRequest request = CommandLineRequest::Run;
    TallyOptions options;
    std::string text;
};

// Reads brennock-tally's arguments (without the program name). Long options take their value
// as the next argument or after "="; short ones as the next argument or joined ("-g12"). A
// repeated option keeps its last value, and every argument after "--" is a PATH.
[[nodiscard]] ParsedCommandLine ParseTallyCommandLine(std::span<const std::string_view> args);

}  // namespace brennock

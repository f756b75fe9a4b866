// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "tally_command.h"

// Turns the process arguments into views over argv, notes whether standard output is a terminal,
// and returns the status of RunTallyCommand as the exit status.
int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto outKind = isatty(STDOUT_FILENO) == 1 ? brennock::StandardOutput::Terminal
                                                    : brennock::StandardOutput::FileOrPipe;
    return brennock::RunTallyCommand(args, std::cout, std::cerr, outKind);
}

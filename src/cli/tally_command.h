// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace brennock {

// Where standard output goes. A terminal is shown control characters in names instead of being
// sent them; files and pipes get the text unchanged.
enum class StandardOutput { FileOrPipe, Terminal };

// brennock-tally: loads a data file, sets the game and party, imports pages and folders, saves
// and reports, in that order, through the window's own commands. Messages the window would show
// in a box go to `err` as they come, and after an import the summary of its import report.
// Answers the exit status: 0 all went well, 1 a page or file could not be read or written
// (standard output included), 2 bad usage.
int RunTallyCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
                    StandardOutput outKind = StandardOutput::FileOrPipe);

}  // namespace brennock

#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace brennock {

// brennock-tally: loads a data file, sets the game and party, imports pages and folders, saves
// and reports, in that order. Messages the desktop would show in a box go to `err` as they come.
// Answers the exit status: 0 all went well, 1 a page or file could not be read or written,
// 2 bad usage.
int RunTallyCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace brennock

// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "tally_store.h"

namespace brennock {

// The tallies as a spreadsheet table (RFC 4180, UTF-8, CR LF line ends): a heading row, one row
// per character with one column per monster type that has kills and a total column, and a party
// total row. Characters and types are in slot order. A name that starts with "=", "+", "-", "@",
// a tab or a CR gets a leading "'", so that a spreadsheet does not run it as a formula.
[[nodiscard]] std::string KillTableCsv(const TallyStore& store);

}  // namespace brennock

// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "tally_store.h"

namespace brennock {

// The tallies as a spreadsheet table (RFC 4180, UTF-8, CR LF line ends): a heading row, one row
// per character with one column per monster type that has kills and a total column, and a party
// total row. Characters and types are in slot order. A name that starts with "=", "+", "-", "@",
// a tab or a CR gets a leading "'", so that a spreadsheet does not run it as a formula.
[[nodiscard]] std::string KillTableCsv(const TallyStore& store);

// Appends one field, quoted when it holds a comma, a quote or a line end; quotes inside are
// doubled.
void AppendCsvField(std::string& out, std::string_view utf8);
// Appends a name of the tallies: converted to UTF-8, and kept from being run as a formula.
void AppendCsvName(std::string& out, std::string_view windows1252);

}  // namespace brennock

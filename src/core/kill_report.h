// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "tally_store.h"

namespace brennock {

// Where players can get the program; named on the report's second line.
inline constexpr std::string_view kProgramWebAddress = "https://brennock.morvantis.example.org/";

// The plain-text report of every character's kills by monster type and of the whole party's, in
// slot order, every line ending CR LF. Names are written as stored (Windows-1252).
[[nodiscard]] std::string KillReport(const TallyStore& store);

}  // namespace brennock

// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "file_io.h"

namespace brennock {

// Lists into `pages` the turn pages of a folder: its ordinary, non-hidden files whose names end
// in ".htm" or ".html" in any letter case, each once, in natural name order. A listing that
// fails part-way keeps the pages found before.
[[nodiscard]] FileResult ListTurnPages(const std::filesystem::path& folder,
                                       std::vector<std::filesystem::path>& pages);

// Name order in which runs of digits compare by their value (turn9 before turn10); names that
// are equal that way are ordered byte by byte.
[[nodiscard]] bool NaturalNameLess(std::string_view a, std::string_view b);

}  // namespace brennock

#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brennock {

struct TurnFolderListing {
    std::vector<std::filesystem::path> pages;
    std::string error;  // why the folder could not be listed; empty when it was
};

// The turn pages of a folder: its ordinary, non-hidden files whose names end in ".htm" or
// ".html" in any letter case, each once, in natural name order.
[[nodiscard]] TurnFolderListing ListTurnPages(const std::filesystem::path& folder);

// Name order in which runs of digits compare by their value (turn9 before turn10); names that
// are equal that way are ordered byte by byte.
[[nodiscard]] bool NaturalNameLess(std::string_view a, std::string_view b);

}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "turn_folder.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace brennock {
namespace {

// Checks the page listing against real files in a temporary folder, and the name order on plain
// strings. The listing tests look at both results of ListTurnPages, the outcome it returns and the
// vector it fills; the last test pins the comparison that the expected listing follows.
TEST(TurnFolder, ListsPagesOnceInNaturalOrder) {
    testing::TempFolder folder;
    for (const char* name : {"turn10.htm", "turn9.html", "Turn2.HTM", "turn09.htm", "b.Html",
                             "notes.txt", ".hidden.htm", "turn1.htmx", "a.htm"}) {
        folder.Write(name, "x");
    }
    // A directory must stay out even when its name ends like a page's.
    std::filesystem::create_directory(folder.path() / "folder.htm");
    std::vector<std::filesystem::path> pages;
    const FileResult listing = ListTurnPages(folder.path(), pages);
    EXPECT_TRUE(listing.ok());
    EXPECT_EQ(listing.reason, "");
    std::vector<std::string> names;
    for (const auto& page : pages) {
        names.push_back(page.filename().string());
    }
    // The capital T sorts before the small letters by byte, and 9 comes before 10 by value.
    EXPECT_EQ(names, (std::vector<std::string>{"Turn2.HTM", "a.htm", "b.Html", "turn09.htm",
                                               "turn9.html", "turn10.htm"}));
}

TEST(TurnFolder, AMissingFolderSaysWhy) {
    // The old entry shows that a failed listing empties the vector.
    std::vector<std::filesystem::path> pages = {"left from before"};
    const FileResult listing = ListTurnPages("/nonexistent/brennock", pages);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(listing.outcome, FileOutcome::Failed);
    EXPECT_NE(listing.reason, "");
}

TEST(TurnFolder, NaturalOrderComparesDigitRunsByValue) {
    EXPECT_TRUE(NaturalNameLess("turn9", "turn10"));
    EXPECT_FALSE(NaturalNameLess("turn10", "turn9"));
    EXPECT_TRUE(NaturalNameLess("turn09", "turn9"));  // equal by value: bytes decide
    EXPECT_TRUE(NaturalNameLess("a2b", "a2c"));
    EXPECT_TRUE(NaturalNameLess("a", "a1"));
    EXPECT_FALSE(NaturalNameLess("x", "x"));
}

}  // namespace
}  // namespace brennock

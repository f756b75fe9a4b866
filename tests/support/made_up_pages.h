// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "turn_folder.h"

namespace brennock::testing {

// Turn pages of game 56, party 1234 and others, made up from a seed: party and turn lines or
// none, kill lines above and below the turn line, joined lines, the arena, limits met now and
// then, and copies of earlier pages under other names.
class MadeUpPages {
  public:
    // One seed gives the same pages again with the same standard library; the standard fixes the
    // output of mt19937 but not that of uniform_int_distribution.
    explicit MadeUpPages(unsigned seed) : random_(seed) {}

    // Returns the paths in the order of ListTurnPages, followed by four repeats. The count must be
    // at least 1, since the repeats are drawn from the listed pages.
    std::vector<std::filesystem::path> Write(const testing::TempFolder& folder, int count) {
        std::vector<std::string> pages;
        for (int i = 0; i < count; ++i) {
            if (!pages.empty() && Chance(10)) {
                pages.push_back(pages[Below(pages.size())]);  // a copy
            } else {
                pages.push_back(MakePage());
            }
            folder.Write("turn" + std::to_string(i) + (Chance(50) ? ".htm" : ".html"),
                         pages.back());
        }
        std::vector<std::filesystem::path> listed;
        EXPECT_TRUE(ListTurnPages(folder.path(), listed).ok());
        // A few pages listed twice over.
        for (int i = 0; i < 4; ++i) {
            // The list grows as it is drawn from, so a repeat can itself be repeated.
            listed.push_back(listed[Below(listed.size())]);
        }
        return listed;
    }

  private:
    // Below(100) gives 0 to 99, so Chance(10) holds for the ten values 0 to 9.
    bool Chance(int percent) { return Below(100) < static_cast<std::size_t>(percent); }
    std::size_t Below(std::size_t n) {
        // Both bounds are inclusive, hence n - 1. With n at 0 this would wrap round to the largest
        // value, so callers must not pass an empty range.
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }
    template <typename T>
    const T& Pick(const std::vector<T>& from) {
        return from[Below(from.size())];
    }

    std::string KillLine() {
        static const std::vector<std::string> killers = {"Brand", "Cara", "Dorn", "Eld",
                                                         "<b>Fay</b>"};
        // Singular and plural stand side by side, so that both forms of a name meet in the same
        // store.
        static const std::vector<std::string> monsters = {
            "Orc",        "Orcs",        "Wolf",        "Wolves",      "Harpy", "Harpies",
            "Swordsman",  "Swordsmen",   "Man at arms", "Men at arms", "Witch", "Witches",
            "Hill Giant", "Hill Giants", "Rat",         "Rats",        "Imp",   "Imps"};
        std::string line = Pick(killers) + ": fought on, killing ";
        // Mostly one to four items, now and then 27 for a very long list.
        const std::size_t items = Chance(3) ? 27 : 1 + Below(4);
        for (std::size_t i = 0; i < items; ++i) {
            if (i > 0) {
                line += i + 1 == items ? " and " : ", ";
            }
            // 3000000000 is more than a signed 32-bit integer can hold.
            line += Chance(2) ? "3000000000" : std::to_string(1 + Below(5));
            // One item in ten is a bare count without a monster.
            line += Chance(10) ? "" : " " + Pick(monsters);
        }
        if (Chance(20)) {
            const std::size_t cut = line.rfind(' ');
            // The break goes in before the last space, so the next line starts with that space:
            // "killing 2 Orc" becomes "killing 2" and " Orc".
            line.insert(cut, "\r\n");  // the list goes on on the next line
        }
        if (Chance(3)) {
            // One more than the 26 continuation lines that the reader joins.
            for (int i = 0; i < 27; ++i) {
                line += "\r\nmore";
            }
        }
        return line;
    }

    std::string MakePage() {
        std::vector<std::string> lines = {"<html><body>"};
        // Adds 0 to most - 1 entries. A later chance is rolled only when the earlier ones fail, so
        // a kill line comes up in 0.9 * 0.9 * 0.6, about 49 of 100 entries.
        const auto some = [&](int most) {
            for (std::size_t i = Below(static_cast<std::size_t>(most)); i > 0; --i) {
                if (Chance(10)) {
                    lines.emplace_back(Chance(50) ? "The crowd roared." : "As we drew closer.");
                } else if (Chance(10)) {
                    lines.emplace_back("While moving through here we saw nothing.");
                } else if (Chance(60)) {
                    lines.push_back(KillLine());
                } else {
                    lines.emplace_back("<p>Nothing of note.</p>");
                }
                // The blank line keeps the next entry from being joined to a kill line.
                lines.emplace_back("");
            }
        };
        some(4);
        if (!Chance(10)) {
            // Of ten party lines, about one names another party and one another game.
            const std::size_t which = Below(10);
            lines.emplace_back(which == 0   ? "Party# 99   of game # 56"
                               : which == 1 ? "Party# 1234 of game # 57"
                                            : "Party# 1234 of game # 56");
        }
        if (!Chance(20)) {
            lines.push_back("Turn# :" + std::to_string(1 + Below(60)));
        }
        some(20);
        std::string page;
        for (const std::string& line : lines) {
            page += line + "\r\n";
        }
        return page;
    }

    std::mt19937 random_;
};

}  // namespace brennock::testing

// SPDX-License-Identifier: MIT
#include "backups_table.h"

#include <algorithm>
#include <string_view>

namespace brennock {
namespace {

// Lays the backups out in text columns: each becomes a Row of strings, a second pass finds the
// widest entry of the first three columns, and a third joins the rows, padded to those widths.
// Padded sets the numbers flush right; times are flush left.
std::string Padded(std::string_view text, std::size_t width) {
    // Text wider than the column comes back whole; without the min the unsigned subtraction would
    // wrap round.
    return std::string(width - std::min(width, text.size()), ' ') + std::string(text);
}

}  // namespace

std::string BackupsTable(std::span<const BackupSummary> backups) {
    if (backups.empty()) {
        return "There are no backups of this data file yet.\n";
    }
    struct Row {
        std::string time, pages, kills, change;
    };
    // The headings are a row too, so Pages makes its column at least five wide.
    std::vector<Row> rows{{"Time", "Pages", "Kills", "Difference from now"}};
    for (const BackupSummary& backup : backups) {
        const bool read = backup.unreadable.empty();
        rows.push_back({BackupTimeText(backup.backup.time),
                        read ? std::to_string(backup.pages) : "?",
                        read ? std::to_string(backup.kills) : "?", BackupChangeText(backup)});
    }
    std::size_t timeWidth = 0;
    std::size_t pagesWidth = 0;
    std::size_t killsWidth = 0;
    for (const Row& row : rows) {
        timeWidth = std::max(timeWidth, row.time.size());
        pagesWidth = std::max(pagesWidth, row.pages.size());
        killsWidth = std::max(killsWidth, row.kills.size());
    }
    std::string table;
    for (const Row& row : rows) {
        table += row.time + std::string(timeWidth - row.time.size(), ' ') + "  " +
                 Padded(row.pages, pagesWidth) + "  " + Padded(row.kills, killsWidth) + "  " +
                 row.change + "\n";
    }
    return table;
}

}  // namespace brennock

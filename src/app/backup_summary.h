// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "backups.h"
#include "tally_store.h"

namespace brennock {

// One backup as File > Restore backup lists it, against the tallies now.
struct BackupSummary {
    Backup backup;
    std::string unreadable;  // why its data file cannot be read; the numbers below are then 0
    int pages = 0;           // counted in its ledger; without one, its fingerprints
    std::int64_t kills = 0;  // the characters' totals
    int characters = 0;
    // What restoring it would change: its characters and kills less those of the tallies now.
    int characterChange = 0;
    std::int64_t killChange = 0;
};

// The backups of a data file, newest first, each against the tallies in `now`.
[[nodiscard]] std::vector<BackupSummary> SummarizeBackups(const std::filesystem::path& dataFile,
                                                          const TallyStore& now);

// The backup's time in local time: "2026-12-19 06:30:12".
[[nodiscard]] std::string BackupTimeText(std::chrono::sys_seconds time);

// "+1 character, +245 kills", "\u221212 kills", "same"; for an unreadable one, why.
[[nodiscard]] std::string BackupChangeText(const BackupSummary& summary);

}  // namespace brennock

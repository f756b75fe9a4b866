// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace brennock {

// How many backups of a data file are kept; a save beyond them deletes the oldest.
inline constexpr std::size_t kBackupsKept = 10;

// One backup of a data file: a copy of it as it was before a save replaced it, named for the
// moment of that save, with its ledger beside it when it had one.
struct Backup {
    std::filesystem::path dataFile;  // in the backups folder
    std::chrono::sys_seconds time;   // of the save that replaced it, UTC
    int sequence = 1;                // 2 and up for further backups within the same second

    friend bool operator==(const Backup&, const Backup&) = default;
};

// The folder that keeps the backups of a data file, beside it: "campaign.mvk.backups".
[[nodiscard]] std::filesystem::path BackupFolderFor(const std::filesystem::path& dataFile);

// The backups of a data file, newest first.
[[nodiscard]] std::vector<Backup> ListBackups(const std::filesystem::path& dataFile);

enum class BackupOutcome {
    Kept,
    NothingToKeep,  // there is no regular file there yet
    Failed,         // see the reason
};

struct KeptBackup {
    BackupOutcome outcome = BackupOutcome::Kept;
    std::string reason;
    Backup backup;  // when kept
};

// Keeps the data file as it is now, and its ledger if it has one, as a backup named for `now`,
// e.g. "campaign.mvk.backups/campaign-20261219T053012Z.mvk" and the same name with ".history".
// A backup of the same second takes the next free sequence, "-2" and up. The backup is a hard
// link where the file system allows one, else a copy: a save puts a new file in place by
// renaming, so the old file under another name stays as it was. A data file without its ledger
// is no backup at all; neither is left behind when one of them cannot be kept.
[[nodiscard]] KeptBackup KeepBackupOf(const std::filesystem::path& dataFile,
                                      std::chrono::system_clock::time_point now);

// Deletes a backup with its ledger, as when the save it was made for failed.
void DropBackup(const Backup& backup);

// Deletes all but the newest `keep` backups of a data file, each with its ledger. The backup just
// kept, if given, is one of those kept whatever its name says: a clock set wrong once must not
// make every later backup the oldest.
void PruneBackups(const std::filesystem::path& dataFile, std::size_t keep = kBackupsKept,
                  const std::filesystem::path& justKept = {});

}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "backups.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <system_error>

#include "file_io.h"
#include "ledger_file.h"

namespace brennock {
namespace {

// "20261219T053012Z"
constexpr std::size_t kStampLength = 16;
// Far more than the saves of one second could ever need.
constexpr int kMaxSequence = 1000;

std::string StampOf(std::chrono::sys_seconds time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    // The stamp's 16 characters and the terminating null fill this exactly, so a longer format
    // needs a larger kStampLength.
    std::array<char, kStampLength + 1> text{};
    std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
    return text.data();
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// Expects digits only and does not check for overflow. The callers pass at most four digits, after
// AllDigits has accepted them.
int Number(std::string_view digits) {
    int number = 0;
    for (const char c : digits) {
        number = number * 10 + (c - '0');
    }
    return number;
}

std::optional<std::chrono::sys_seconds> TimeOfStamp(std::string_view stamp) {
    // Eight digits of date, a T at index 8, six digits of time and a Z at index 15. The length is
    // tested first, so the indexing and the substr calls stay within the text.
    if (stamp.size() != kStampLength || stamp[8] != 'T' || stamp[15] != 'Z' ||
        !AllDigits(stamp.substr(0, 8)) || !AllDigits(stamp.substr(9, 6))) {
        return std::nullopt;
    }
    std::tm utc{};
    // tm counts years from 1900 and months from 0, so "20261219T053012Z" gives a tm_year of 126
    // and a tm_mon of 11.
    utc.tm_year = Number(stamp.substr(0, 4)) - 1900;
    utc.tm_mon = Number(stamp.substr(4, 2)) - 1;
    utc.tm_mday = Number(stamp.substr(6, 2));
    utc.tm_hour = Number(stamp.substr(9, 2));
    utc.tm_min = Number(stamp.substr(11, 2));
    utc.tm_sec = Number(stamp.substr(13, 2));
    // timegm reads the fields as UTC, which matches gmtime_r in StampOf; mktime would shift the
    // time by the local zone.
    return std::chrono::sys_seconds(std::chrono::seconds(::timegm(&utc)));
}

// For "tally.dat" the first backup of a second is "tally-20261219T053012Z.dat" and the next
// "tally-20261219T053012Z-2.dat". BackupNamed takes these names apart again, so the two must
// change together.
std::string BackupName(const std::filesystem::path& dataFile, std::chrono::sys_seconds time,
                       int sequence) {
    std::string name = dataFile.stem().string() + "-" + StampOf(time);
    if (sequence > 1) {
        name += "-" + std::to_string(sequence);
    }
    return name + dataFile.extension().string();
}

// The backup a file of the backups folder is, if it is one of this data file's.
std::optional<Backup> BackupNamed(const std::filesystem::path& dataFile,
                                  const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const std::string prefix = dataFile.stem().string() + "-";
    const std::string extension = dataFile.extension().string();
    // The length test also keeps prefix and extension from overlapping in a short name, and leaves
    // at least a whole stamp between them.
    if (name.size() < prefix.size() + kStampLength + extension.size() ||
        !name.starts_with(prefix) || !name.ends_with(extension)) {
        return std::nullopt;
    }
    const std::string_view middle = std::string_view(name).substr(
        prefix.size(), name.size() - prefix.size() - extension.size());
    const auto time = TimeOfStamp(middle.substr(0, kStampLength));
    if (!time) {
        return std::nullopt;
    }
    int sequence = 1;
    if (middle.size() > kStampLength) {
        const std::string_view rest = middle.substr(kStampLength);
        // A hyphen and one to four digits, enough for kMaxSequence. Anything else after the stamp
        // means the file is not one of these backups.
        if (rest.size() < 2 || rest.size() > 5 || rest[0] != '-' || !AllDigits(rest.substr(1))) {
            return std::nullopt;
        }
        sequence = Number(rest.substr(1));
    }
    return Backup{file, *time, sequence};
}

// 0, or the error of making the folder.
int MakeFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0777) == 0) {
        return 0;
    }
    // Saved at once, since the stat below may overwrite errno.
    const int error = errno;
    struct stat info {};
    if (error == EEXIST) {
        return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    }
    return error;
}

// Puts `from` under the new name `to`, by a hard link or else a copy: 0, EEXIST when the name is
// taken, or the error.
int KeepFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // A data file that is a symbolic link is kept as the file it names, the one a save replaces.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    if (errno == EEXIST) {
        return EEXIST;
    }
    std::error_code ec;
    // Reached when the link failed for a reason other than a taken name, such as a file system
    // without hard links. With copy_options::none an existing target is an error and is not
    // overwritten.
    if (std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, ec)) {
        return 0;
    }
    if (ec == std::errc::file_exists) {
        return EEXIST;
    }
    std::error_code ignored;
    // Removes what a broken-off copy may have left. This must stay below the test for a taken
    // name, or it would delete an earlier backup.
    std::filesystem::remove(to, ignored);
    return ec.value() != 0 ? ec.value() : EIO;
}

bool IsRegularFile(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

KeptBackup Failed(int error) {
    return {BackupOutcome::Failed, std::strerror(error), {}};
}

}  // namespace

// Appends to the whole file name, so "tally.dat" gets "tally.dat.backups" beside it and data files
// that differ only in extension have separate folders.
std::filesystem::path BackupFolderFor(const std::filesystem::path& dataFile) {
    std::filesystem::path folder = dataFile;
    folder += ".backups";
    return folder;
}

std::vector<Backup> ListBackups(const std::filesystem::path& dataFile) {
    std::vector<Backup> backups;
    std::error_code ec;
    // With the error code passed in, a folder that does not exist gives an empty list and no
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(BackupFolderFor(dataFile), ec)) {
        if (auto backup = BackupNamed(dataFile, entry.path())) {
            backups.push_back(std::move(*backup));
        }
    }
    std::sort(backups.begin(), backups.end(), [](const Backup& a, const Backup& b) {
        return a.time != b.time ? a.time > b.time : a.sequence > b.sequence;
    });
    return backups;
}

// Keeps the data file, and its ledger if there is one, under the first free sequence of this
// second. A backup may be a hard link to the live file, so it holds the old content only as long
// as a save replaces that file and does not write into it.
KeptBackup KeepBackupOf(const std::filesystem::path& dataFile,
                        std::chrono::system_clock::time_point now) {
    if (!IsRegularFile(dataFile)) {
        return {BackupOutcome::NothingToKeep, {}, {}};
    }
    const std::filesystem::path folder = BackupFolderFor(dataFile);
    if (const int error = MakeFolder(folder); error != 0) {
        return Failed(error);
    }
    const std::filesystem::path ledger = LedgerPathFor(dataFile);
    const bool withLedger = IsRegularFile(ledger);
    // Names carry whole seconds, so the time returned equals the one ListBackups later reads from
    // the name.
    const auto time = std::chrono::floor<std::chrono::seconds>(now);
    for (int sequence = 1; sequence <= kMaxSequence; ++sequence) {
        const Backup backup{folder / BackupName(dataFile, time, sequence), time, sequence};
        const int error = KeepFile(dataFile, backup.dataFile);
        if (error == EEXIST) {
            continue;
        }
        if (error != 0) {
            return Failed(error);
        }
        if (withLedger) {
            if (const int ledgerError = KeepFile(ledger, LedgerPathFor(backup.dataFile));
                ledgerError != 0) {
                // Data file and ledger must share one sequence. If the ledger cannot be kept, the
                // data file just placed is taken back, and when only the name was taken the next
                // sequence is tried for both.
                std::remove(backup.dataFile.c_str());
                if (ledgerError == EEXIST) {
                    continue;
                }
                return Failed(ledgerError);
            }
        }
        SyncFolderOf(backup.dataFile);
        return {BackupOutcome::Kept, {}, backup};
    }
    return Failed(EEXIST);
}

void DropBackup(const Backup& backup) {
    // The ledger goes first: if the work stops in between, the data file is still there for
    // ListBackups to find and a later prune to remove.
    std::remove(LedgerPathFor(backup.dataFile).c_str());
    std::remove(backup.dataFile.c_str());
    // The folder goes too when this was its only backup.
    ::rmdir(backup.dataFile.parent_path().c_str());
}

void PruneBackups(const std::filesystem::path& dataFile, std::size_t keep,
                  const std::filesystem::path& justKept) {
    std::vector<Backup> backups = ListBackups(dataFile);
    const auto kept = std::find_if(backups.begin(), backups.end(), [&](const Backup& backup) {
        return !justKept.empty() && backup.dataFile == justKept;
    });
    if (kept != backups.end()) {
        // Moves the backup just kept to the front, even if a clock set back sorted it as older,
        // and leaves the others in order. With keep 2 and the list A, B, C, where C was just kept,
        // the order becomes C, A, B and only B is removed.
        std::rotate(backups.begin(), kept, kept + 1);
    }
    for (std::size_t i = keep; i < backups.size(); ++i) {
        const std::filesystem::path ledger = LedgerPathFor(backups[i].dataFile);
        std::remove(DamagedLedgerPathFor(ledger).c_str());
        std::remove(PendingLedgerPathFor(ledger).c_str());
        std::remove(ledger.c_str());
        std::remove(backups[i].dataFile.c_str());
    }
}

}  // namespace brennock

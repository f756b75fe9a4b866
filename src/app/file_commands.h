// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "data_file.h"
#include "data_file_lock.h"
#include "desktop.h"
#include "file_io.h"
#include "ledger.h"
#include "ledger_file.h"
#include "result.h"
#include "tally_store.h"

namespace brennock {

// The current data file and how the next save finds its target.
struct FileSession {
    std::filesystem::path DataFilePath;  // last saved to or completely read; empty for none
    bool AskForFileName = false;         // the next SaveData shows the save dialog
    // Every change to the tallies since they were blank or read from a file without a history;
    // saved beside the data file.
    Ledger history;
    // The program named in the locks it takes.
    std::string program = "Brennock";
    // Held on DataFilePath while this session may write it, so that no other program does.
    DataFileLock lock;
    // Set when DataFilePath was opened although another program held its lock: Save refuses.
    std::optional<LockHolder> readOnlyBecause;

    [[nodiscard]] bool ReadOnly() const { return readOnlyBecause.has_value(); }
};

// File > Blank all data: asks, then empties every table and the game and party numbers. Answers
// whether it did.
bool BlankAllDataCommand(TallyStore& store, Desktop& desktop, Ledger* history = nullptr);

// File > Open saved data: asks first when the tallies hold unsaved changes. Answers whether a
// data file was read.
bool OpenCommand(TallyStore& store, FileSession& session, Desktop& desktop);

// File > Restore backup: the same question as Open first, then the backup and its ledger are
// read as Open reads a file, and the store changes only when the whole file was read. The data
// file stays the current one, and the tallies count as changed, so that the next Save writes
// them over it (keeping it as a backup first). Answers whether the backup was read.
bool RestoreBackupCommand(TallyStore& store, FileSession& session, Desktop& desktop,
                          const std::filesystem::path& backup);

// Open saved data for a file chosen beforehand, as from a list of recent files: the same
// question first, then the file is read without a dialog. Answers whether it was read.
bool OpenFileCommand(TallyStore& store, FileSession& session, Desktop& desktop,
                     const std::filesystem::path& file);

// File > Save data: to the current data file, or through the save dialog when there is none.
// Answers whether the tallies were saved.
bool SaveCommand(TallyStore& store, FileSession& session, Desktop& desktop);

// File > Save data As: always through the save dialog. Answers whether the tallies were saved.
bool SaveAsCommand(TallyStore& store, FileSession& session, Desktop& desktop);

enum class SaveOutcome {
    Saved,
    NotChosen,  // the dialog was cancelled, or replacing the file declined
    ReadOnly,   // the data file is open read-only: only Save As may write
    Failed,     // see the reason
};

// Saves to DataFilePath, or, with AskForFileName, to a file the user picks (asking before
// replacing one). The tallies count as saved only once the file is written. A failure is told,
// and so is a save to a data file opened read-only, which is refused.
Result<SaveOutcome> SaveData(TallyStore& store, FileSession& session, Desktop& desktop);

// Writes the data file to exactly `path`, and the session's history beside it, with no dialog or
// question; once written, it is the current data file, the tallies count as saved and the
// session holds its lock. A file that another program holds locked is not written. The file it
// replaces is first kept as a backup, with its history; a backup that cannot be kept does not
// stop the save, and is the only thing told. The history is written first and put in place
// last, so that a failure to write either leaves both files as they were.
FileResult SaveDataFileTo(TallyStore& store, FileSession& session, Desktop& desktop,
                          const std::filesystem::path& path);

// Reads a data file the user picks. The store changes only when the whole file was read.
// Answers whether it was.
bool LoadData(TallyStore& store, FileSession& session, Desktop& desktop);

// Reads the data file at `path`, with no dialog; the store changes only when the whole file was
// read, which makes it the current data file. Then its history is read from beside it, or starts
// from its tallies; what went wrong with the history, if anything, is told. A lock the session
// held on another file is let go; none is taken.
DataFileReadResult LoadDataFileFrom(TallyStore& store, FileSession& session, Desktop& desktop,
                                    const std::filesystem::path& path,
                                    LedgerFiles files = LedgerFiles::PutInOrder);

// File > Export as CSV: writes the tallies as a spreadsheet table to a file the user picks.
void ExportCsvCommand(const TallyStore& store, Desktop& desktop);

// File > Export as HTML: writes the campaign as one self-contained page, made on `madeOn`, to
// a file the user picks.
void ExportHtmlCommand(const TallyStore& store, const Ledger& history, Desktop& desktop,
                       std::chrono::year_month_day madeOn);
// The date of today where the user is, for the page's "made on".
[[nodiscard]] std::chrono::year_month_day LocalDateToday();

// Whether a file of that name can be opened for reading.
[[nodiscard]] bool FileExists(const std::filesystem::path& path);

// Before the program closes: with unsaved changes, asks whether to exit without saving.
// Answers whether to close.
[[nodiscard]] bool ConfirmExit(const TallyStore& store, Desktop& desktop);

}  // namespace brennock

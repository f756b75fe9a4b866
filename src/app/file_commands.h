// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

#include "data_file.h"
#include "desktop.h"
#include "file_io.h"
#include "ledger.h"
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
};

// File > Blank all data: asks, then empties every table and the game and party numbers. Answers
// whether it did.
bool BlankAllDataCommand(TallyStore& store, Desktop& desktop, Ledger* history = nullptr);

// File > Open saved data: asks first when the tallies hold unsaved changes. Answers whether a
// data file was read.
bool OpenCommand(TallyStore& store, FileSession& session, Desktop& desktop);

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
    Failed,     // see the reason
};

// Saves to DataFilePath, or, with AskForFileName, to a file the user picks (asking before
// replacing one). The tallies count as saved only once the file is written. A failure is told.
Result<SaveOutcome> SaveData(TallyStore& store, FileSession& session, Desktop& desktop);

// Writes the data file to exactly `path`, and the session's history beside it, with no dialog or
// question, and tells nothing; once written, it is the current data file and the tallies count as
// saved. The history is written first and put in place last, so that a failure to write either
// leaves both files as they were.
FileResult SaveDataFileTo(TallyStore& store, FileSession& session, Desktop& desktop,
                          const std::filesystem::path& path);

// Reads a data file the user picks. The store changes only when the whole file was read.
// Answers whether it was.
bool LoadData(TallyStore& store, FileSession& session, Desktop& desktop);

// Reads the data file at `path`, with no dialog; the store changes only when the whole file was
// read, which makes it the current data file. Then its history is read from beside it, or starts
// from its tallies; what went wrong with the history, if anything, is told.
DataFileReadResult LoadDataFileFrom(TallyStore& store, FileSession& session, Desktop& desktop,
                                    const std::filesystem::path& path);

// File > Export as CSV: writes the tallies as a spreadsheet table to a file the user picks.
void ExportCsvCommand(const TallyStore& store, Desktop& desktop);

// Whether a file of that name can be opened for reading.
[[nodiscard]] bool FileExists(const std::filesystem::path& path);

// Before the program closes: with unsaved changes, asks whether to exit without saving.
// Answers whether to close.
[[nodiscard]] bool ConfirmExit(const TallyStore& store, Desktop& desktop);

}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "file_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "backups.h"
#include "data_file.h"
#include "file_io.h"
#include "html_report.h"
#include "kill_table_csv.h"
#include "ledger_file.h"

namespace brennock {
namespace {

FileDialogRequest DataFileDialog(std::string title) {
    return {std::move(title), "Morvantis Kill Files (*.mvk)", "*.mvk", ""};
}

// Asks before a chosen file that exists is replaced; answers whether to go on.
bool MayReplace(const std::filesystem::path& file, Desktop& desktop) {
    return !FileExists(file) || desktop.AskYesNo("Are you sure you wish to over-write this file?",
                                                 kQuestionTitle, MessageIcon::Question, false);
}

void ShowNumbers(const TallyStore& store, Desktop& desktop) {
    desktop.ShowGameAndParty(store.GameNumber(), store.PartyNumber());
}

// Reads the data file and its history into the store and the session, the store changing only
// when the whole file was read; what went wrong with the history, if anything, is told.
DataFileReadResult ReadDataAndHistory(TallyStore& store, FileSession& session, Desktop& desktop,
                                      const std::filesystem::path& path,
                                      LedgerFiles files = LedgerFiles::PutInOrder) {
    DataFileReadResult result;
    std::string notice;
    {
        const BusyStatus busy(desktop, "Please wait, loading data...");
        std::string bytes;
        if (FileResult read = ReadWholeFile(path, bytes, kMaxDataFileBytes); !read.ok()) {
            return {ReadOutcome::NotOpened, std::move(read.reason)};
        }
        result = ReadDataFileBytes(store, bytes);
        if (result.ok()) {
            OpenedLedger opened = OpenLedgerBeside(path, bytes, store, files);
            notice = LedgerOpenNotice(opened, path);
            session.history = std::move(opened.ledger);
        }
    }
    if (!notice.empty()) {
        desktop.Notify(notice);
    }
    return result;
}

// Tells why a data file could not be read; answers whether it was.
bool TellRead(const DataFileReadResult& result, const std::filesystem::path& file,
              Desktop& desktop) {
    switch (result.outcome) {
        case ReadOutcome::ReadCompletely:
            return true;
        case ReadOutcome::Refused:
            desktop.Notify(kRefusedDataFileMessage);
            return false;
        case ReadOutcome::NotOpened:
        case ReadOutcome::FailedPartWay:
            desktop.Notify("The data file " + file.string() +
                           " could not be read: " + result.reason + "\nNothing was changed.");
            return false;
    }
    return false;
}

// Reads the file into the store; the store changes only when the whole file was read. A file
// that another program holds locked is read only when the user agrees to read-only.
bool LoadDataFile(TallyStore& store, FileSession& session, Desktop& desktop,
                  const std::filesystem::path& file) {
    LockAttempt attempt;
    if (!session.lock.IsFor(file)) {
        attempt = TryLockDataFile(file, session.program);
        if (attempt.outcome == LockOutcome::HeldByOther &&
            !desktop.AskYesNo(file.filename().string() + " is open in " +
                                  LockHolderText(attempt.holder) + ". Open it read-only?",
                              kQuestionTitle, MessageIcon::Question, true)) {
            return false;
        }
    }
    if (!TellRead(LoadDataFileFrom(store, session, desktop, file), file, desktop)) {
        return false;
    }
    if (attempt.lock.held()) {
        session.lock = std::move(attempt.lock);
    }
    if (attempt.outcome == LockOutcome::HeldByOther) {
        session.readOnlyBecause = attempt.holder;
    }
    return true;
}

// Open saved data, reading with `load` once unsaved tallies may be given up.
template <typename Load>
bool OpenWith(TallyStore& store, Desktop& desktop, Load load) {
    if (store.DataDirty() != 0 &&
        !desktop.AskYesNo("Are you sure you wish to load a new data file without saving?",
                          kQuestionTitle, MessageIcon::Stop, false)) {
        return false;
    }
    const bool read = load();
    ShowNumbers(store, desktop);
    desktop.RefreshLists();
    return read;
}

// The history goes to a file of its own name first, and over the old one only once the data file
// is written, so that a failure to write either leaves both as they were. Should it not get put
// in place, it stays under its own name, in step with the data file, and opening takes it there.
FileResult WriteDataAndHistory(std::string_view bytes, Ledger& history,
                               const std::filesystem::path& path) {
    const std::filesystem::path ledger = LedgerPathFor(path);
    const std::filesystem::path pending = PendingLedgerPathFor(ledger);
    history.SetSavedWith(static_cast<std::int64_t>(bytes.size()), DataFileDigest(bytes));
    if (FileResult written = WriteLedgerFile(history, pending); !written.ok()) {
        return written;
    }
    FileResult written = WriteDataFileBytes(bytes, path);
    if (!written.ok()) {
        std::remove(pending.c_str());
        return written;
    }
    if (std::rename(pending.c_str(), ledger.c_str()) == 0) {
        SyncFolderOf(ledger);
    }
    return written;
}

// Whether the data file and its history hold exactly what saving would write.
bool HoldAlready(std::string_view bytes, const Ledger& history, const std::filesystem::path& path) {
    std::string onDisk;
    if (!ReadWholeFile(path, onDisk, kMaxDataFileBytes).ok() || onDisk != bytes) {
        return false;
    }
    const auto savedWith = history.SavedWith();
    const std::string digest = DataFileDigest(bytes);
    if (!savedWith || savedWith->first != static_cast<std::int64_t>(bytes.size()) ||
        savedWith->second != digest) {
        return false;  // the history was last saved with another file
    }
    const std::string ledger = history.ToBytes();
    std::string ledgerOnDisk;
    return ReadWholeFile(LedgerPathFor(path), ledgerOnDisk, ledger.size()).ok() &&
           ledgerOnDisk == ledger;
}

}  // namespace

bool BlankAllDataCommand(TallyStore& store, Desktop& desktop, Ledger* history) {
    if (!desktop.AskYesNo("Are you sure you wish to blank all data?", kQuestionTitle,
                          MessageIcon::Question, true)) {
        return false;
    }
    if (history != nullptr) {
        history->RecordBlank();
    }
    store.BlankAllData();
    ShowNumbers(store, desktop);
    desktop.RefreshLists();
    desktop.SetBusy(false);
    desktop.SetStatus("");
    return true;
}

bool OpenCommand(TallyStore& store, FileSession& session, Desktop& desktop) {
    return OpenWith(store, desktop, [&] { return LoadData(store, session, desktop); });
}

bool OpenFileCommand(TallyStore& store, FileSession& session, Desktop& desktop,
                     const std::filesystem::path& file) {
    return OpenWith(store, desktop, [&] { return LoadDataFile(store, session, desktop, file); });
}

bool RestoreBackupCommand(TallyStore& store, FileSession& session, Desktop& desktop,
                          const std::filesystem::path& backup) {
    return OpenWith(store, desktop, [&] {
        if (!TellRead(ReadDataAndHistory(store, session, desktop, backup), backup, desktop)) {
            return false;
        }
        store.SetDataDirty(1);
        return true;
    });
}

bool SaveCommand(TallyStore& store, FileSession& session, Desktop& desktop) {
    session.AskForFileName = session.DataFilePath.empty();
    return SaveData(store, session, desktop).ok();
}

bool SaveAsCommand(TallyStore& store, FileSession& session, Desktop& desktop) {
    session.AskForFileName = true;
    return SaveData(store, session, desktop).ok();
}

Result<SaveOutcome> SaveData(TallyStore& store, FileSession& session, Desktop& desktop) {
    std::filesystem::path target = session.DataFilePath;
    const bool choose = session.AskForFileName || target.empty();
    if (!choose && session.ReadOnly()) {
        std::string reason = "This data file is open read-only because " +
                             LockHolderShortText(*session.readOnlyBecause) +
                             " has it open. Use Save As to save a copy under another name.";
        desktop.Notify(reason);
        return {SaveOutcome::ReadOnly, std::move(reason)};
    }
    if (choose) {
        auto chosen = desktop.ChooseFileToSave(DataFileDialog("Save Data File As..."));
        if (!chosen) {
            return {SaveOutcome::NotChosen, {}};
        }
        // A name typed without an extension gets the data files' own, so that the Open dialog,
        // which shows only those, finds the file again.
        if (!chosen->has_extension()) {
            *chosen += ".mvk";
        }
        if (!MayReplace(*chosen, desktop)) {
            return {SaveOutcome::NotChosen, {}};
        }
        target = *chosen;
    }
    FileResult written = SaveDataFileTo(store, session, desktop, target);
    if (!written.ok()) {
        desktop.Notify("The data file " + target.string() + " could not be saved: " +
                       written.reason + "\nThe file as it was before is unchanged.");
        return {SaveOutcome::Failed, std::move(written.reason)};
    }
    return {};
}

FileResult SaveDataFileTo(TallyStore& store, FileSession& session, Desktop& desktop,
                          const std::filesystem::path& path) {
    DataFileLock taken;
    if (!session.lock.IsFor(path)) {
        LockAttempt attempt = TryLockDataFile(path, session.program);
        if (attempt.outcome == LockOutcome::HeldByOther) {
            return {FileOutcome::Failed, "It is open in " + LockHolderText(attempt.holder)};
        }
        taken = std::move(attempt.lock);  // none when no lock file can be made there
    }
    FileResult written;
    KeptBackup kept;
    {
        const BusyStatus busy(desktop, "Please wait, saving data...");
        // A save of what the files hold already keeps no backup: it would only push out an
        // older one that differs.
        const std::string bytes = DataFileBytes(store);
        if (!HoldAlready(bytes, session.history, path)) {
            kept = KeepBackupOf(path, std::chrono::system_clock::now());
        }
        written = WriteDataAndHistory(bytes, session.history, path);
        if (!written.ok() && kept.outcome == BackupOutcome::Kept) {
            DropBackup(kept.backup);  // the file it keeps is still there
        } else if (written.ok() && kept.outcome == BackupOutcome::Kept) {
            PruneBackups(path, kBackupsKept, kept.backup.dataFile);
        }
    }
    if (!written.ok()) {
        return written;
    }
    session.DataFilePath = path;
    if (!session.lock.IsFor(path)) {
        session.lock = std::move(taken);
    }
    session.readOnlyBecause.reset();
    store.SetDataDirty(0);
    if (kept.outcome == BackupOutcome::Failed) {
        desktop.Notify("The data file " + path.string() +
                       " was saved, but no backup of the file it replaced could be kept in " +
                       BackupFolderFor(path).string() + ": " + kept.reason + ".");
    }
    return written;
}

bool LoadData(TallyStore& store, FileSession& session, Desktop& desktop) {
    const auto chosen = desktop.ChooseFileToOpen(DataFileDialog("Load Data File..."));
    return chosen && LoadDataFile(store, session, desktop, *chosen);
}

DataFileReadResult LoadDataFileFrom(TallyStore& store, FileSession& session, Desktop& desktop,
                                    const std::filesystem::path& path, LedgerFiles files) {
    DataFileReadResult result = ReadDataAndHistory(store, session, desktop, path, files);
    if (result.ok()) {
        session.DataFilePath = path;
        if (!session.lock.IsFor(path)) {
            session.lock = DataFileLock();
        }
        session.readOnlyBecause.reset();
        store.SetDataDirty(0);
    }
    return result;
}

namespace {

// Writes what `make` makes to a file the user picks through `dialog`, asking before replacing
// one; `what` names it in the message of a failure.
template <typename Make>
void ExportTo(Desktop& desktop, const FileDialogRequest& dialog, std::string_view what, Make make) {
    const auto chosen = desktop.ChooseFileToSave(dialog);
    if (!chosen) {
        return;
    }
    if (!MayReplace(*chosen, desktop)) {
        return;
    }
    FileResult written;
    {
        const BusyStatus busy(desktop, "Please wait, exporting data...");
        written = WriteFileAtomically(*chosen, make());
    }
    if (!written.ok()) {
        desktop.Notify(std::string(what) + ' ' + chosen->string() +
                       " could not be written: " + written.reason);
    }
}

}  // namespace

void ExportCsvCommand(const TallyStore& store, Desktop& desktop) {
    ExportTo(desktop, {"Export as CSV...", "CSV File (*.csv)", "*.csv", "tallies.csv"}, "The table",
             [&] { return KillTableCsv(store); });
}

void ExportHtmlCommand(const TallyStore& store, const Ledger& history, Desktop& desktop,
                       std::chrono::year_month_day madeOn) {
    ExportTo(desktop, {"Export as HTML...", "HTML File (*.html)", "*.html", "campaign.html"},
             "The report", [&] { return HtmlReport(store, history, madeOn); });
}

std::chrono::year_month_day LocalDateToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::year_month_day{std::chrono::year(local.tm_year + 1900),
                                       std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                       std::chrono::day(static_cast<unsigned>(local.tm_mday))};
}

bool FileExists(const std::filesystem::path& path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer, forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool file = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    return file;
}

bool ConfirmExit(const TallyStore& store, Desktop& desktop) {
    return store.DataDirty() == 0 ||
           desktop.AskYesNo("Are you sure you wish to exit without saving?", kQuestionTitle,
                            MessageIcon::Stop, false);
}

}  // namespace brennock

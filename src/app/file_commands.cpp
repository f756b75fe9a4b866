#include "file_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data_file.h"
#include "file_io.h"
#include "kill_table_csv.h"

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

}  // namespace

void BlankAllDataCommand(TallyStore& store, Desktop& desktop) {
    if (!desktop.AskYesNo("Are you sure you wish to blank all data?", kQuestionTitle,
                          MessageIcon::Question, true)) {
        return;
    }
    store.BlankAllData();
    ShowNumbers(store, desktop);
    desktop.RefreshLists();
    desktop.SetBusy(false);
    desktop.SetStatus("");
}

void OpenCommand(TallyStore& store, FileSession& session, Desktop& desktop) {
    if (store.DataDirty() != 0 &&
        !desktop.AskYesNo("Are you sure you wish to load a new data file without saving?",
                          kQuestionTitle, MessageIcon::Stop, false)) {
        return;
    }
    LoadData(store, session, desktop);
    ShowNumbers(store, desktop);
    desktop.RefreshLists();
}

void SaveCommand(TallyStore& store, FileSession& session, Desktop& desktop) {
    session.AskForFileName = session.DataFilePath.empty();
    SaveData(store, session, desktop);
}

void SaveAsCommand(TallyStore& store, FileSession& session, Desktop& desktop) {
    session.AskForFileName = true;
    SaveData(store, session, desktop);
}

Result<SaveOutcome> SaveData(TallyStore& store, FileSession& session, Desktop& desktop) {
    std::filesystem::path target = session.DataFilePath;
    if (session.AskForFileName || target.empty()) {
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
    FileResult written;
    {
        const BusyStatus busy(desktop, "Please wait, saving data...");
        written = WriteDataFile(store, path);
    }
    if (written.ok()) {
        session.DataFilePath = path;
        store.SetDataDirty(0);
    }
    return written;
}

void LoadData(TallyStore& store, FileSession& session, Desktop& desktop) {
    const auto chosen = desktop.ChooseFileToOpen(DataFileDialog("Load Data File..."));
    if (!chosen) {
        return;
    }
    const DataFileReadResult result = LoadDataFileFrom(store, session, desktop, *chosen);
    switch (result.outcome) {
        case ReadOutcome::ReadCompletely:
            break;
        case ReadOutcome::Refused:
            desktop.Notify(kRefusedDataFileMessage);
            break;
        case ReadOutcome::NotOpened:
        case ReadOutcome::FailedPartWay:
            desktop.Notify("The data file " + chosen->string() +
                           " could not be read: " + result.reason + "\nNothing was changed.");
            break;
    }
}

DataFileReadResult LoadDataFileFrom(TallyStore& store, FileSession& session, Desktop& desktop,
                                    const std::filesystem::path& path) {
    DataFileReadResult result;
    {
        const BusyStatus busy(desktop, "Please wait, loading data...");
        result = ReadDataFile(store, path);
    }
    if (result.ok()) {
        session.DataFilePath = path;
        store.SetDataDirty(0);
    }
    return result;
}

void ExportCsvCommand(const TallyStore& store, Desktop& desktop) {
    const auto chosen =
        desktop.ChooseFileToSave({"Export as CSV...", "CSV File (*.csv)", "*.csv", "tallies.csv"});
    if (!chosen) {
        return;
    }
    if (!MayReplace(*chosen, desktop)) {
        return;
    }
    FileResult written;
    {
        const BusyStatus busy(desktop, "Please wait, exporting data...");
        written = WriteFileAtomically(*chosen, KillTableCsv(store));
    }
    if (!written.ok()) {
        desktop.Notify("The table " + chosen->string() +
                       " could not be written: " + written.reason);
    }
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

// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>

#include "about_window.h"
#include "aliases_window.h"
#include "desktop.h"
#include "file_commands.h"
#include "history_window.h"
#include "import_commands.h"
#include "import_report_window.h"
#include "likely_duplicates_window.h"
#include "modal_dialogs.h"
#include "progress_pace.h"
#include "restore_backup_window.h"
#include "tally_change.h"
#include "tally_merge.h"
#include "tally_store.h"
#include "user_settings.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QUndoStack;

namespace brennock::ui {

class CharacterListModel;
class KillList;
class MonsterListModel;

// The program's icon, in 16, 32 and 48 pixels.
QIcon ProgramIcon();

// Brennock: the main window, and the desktop that the engine's commands work through.
class MainWindow : public QMainWindow, public Desktop {
    Q_OBJECT
  public:
    // Without dialogs given, the platform's message boxes and file dialogs are used.
    explicit MainWindow(std::unique_ptr<ModalDialogs> dialogs = nullptr,
                        QString programFolder = {});
    ~MainWindow() override;
    Q_DISABLE_COPY_MOVE(MainWindow)

    // Shows the window with the About window beside it, as at start-up.
    void StartUp();
    void ShowAbout();
    [[nodiscard]] AboutWindow* aboutWindow() const { return about_; }
    void ShowImportReport();
    void ShowHistoryWindow();
    // File > Restore backup: the backups of the data file, to restore one from.
    void ShowRestoreBackup();
    void ShowAliasesWindow();
    void ShowLikelyDuplicatesWindow();

    [[nodiscard]] TallyStore& store() { return *store_; }
    [[nodiscard]] FileSession& session() { return session_; }
    [[nodiscard]] QUndoStack& undoStack() { return *undoStack_; }

    // Takes off the tallies what a page of the history booked, as a step of its own.
    void RemovePageKills(const LedgerPage& shown);
    // Shows the merge window for the names; the merge chosen there is a step of its own.
    void MergeNames(const MergeSlots& proposed);
    // Each a step of its own. Names as the tallies keep them.
    void AddAlias(NameKind kind, const std::string& alias, const std::string& target);
    void RemoveAlias(NameKind kind, const std::string& alias);
    void SayNotSame(const LikelyDuplicate& pair);

    void RefreshCharacterList();
    void RefreshMonsterList(CharacterSlot character);
    void SendStatsToClipboard();
    // Edit > Copy as Markdown: the party's table, to paste into a chat or a forum post.
    void CopyAsMarkdown();

    // Desktop
    void ShowMessage(std::string_view text, std::string_view title) override;
    bool AskYesNo(std::string_view text, std::string_view title, MessageIcon icon,
                  bool yesIsDefault) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(
        const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> ChooseFileToSave(
        const FileDialogRequest& request) override;
    void SetStatus(std::string_view text) override;
    void SetBusy(bool busy) override;
    void ShowGameAndParty(std::int16_t game, std::int16_t party) override;
    std::string TurnStartText() override;
    std::string TurnEndText() override;
    void RefreshLists() override;
    void ShowProgress(std::size_t done, std::size_t total) override;
    bool PreviewsBatches() override;
    bool ReviewImport(ImportPreview& preview) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildMenus();
    void BuildControls();
    void CreateAbout();
    void ApplyGameOrPartyBox(QLineEdit* box);
    void ApplyTurnBox(QLineEdit* box);
    // Fills the monster list for the highlighted character; empties it when none is.
    void ShowSelectedCharacter();
    void DeleteSelectedCharacter();
    void DeleteSelectedMonsterKills();
    void SortCharacters(int column);
    // The merge of the rows selected in the list used last, the one with the most kills kept;
    // none while fewer than two rows are selected.
    [[nodiscard]] MergeSlots SelectedMerge() const;
    void UseList(KillList* list);
    // After every change: the windows that show names and aliases show them anew.
    void RefreshNameWindows();
    // Fills the open likely duplicates window anew and fits it to the pairs.
    void ShowLikelyDuplicates();
    // Runs an import as one step that Edit > Undo takes back, and keeps its report.
    template <typename Import>
    void ImportAsOneStep(Import import);
    void RememberImport(std::optional<ImportReport> report);
    // The change a command made becomes the latest step of the Edit menu.
    void PushChange(std::optional<TallyChange> change);
    // After Open or Blank all data: no step before them can be taken back.
    void ForgetSteps();
    void RemovePageOfFingerprint(std::int64_t size, const std::string& digest);
    void CopySelectedRow(const KillList& list);
    // The remembered folder a file dialog starts in, if it has one.
    static std::optional<UserSettings::Folder> DialogFolder(const FileDialogRequest& request);
    // The dialog's answer; a chosen file's folder is remembered for the next dialog of its kind.
    std::optional<std::filesystem::path> Chosen(std::optional<UserSettings::Folder> folder,
                                                const QString& chosen);
    // After Open or Save: the data file goes to the top of the recent files.
    void RememberDataFile(bool openedOrSaved);
    // The caption tells a data file opened read-only.
    void ShowWindowTitle();
    void OpenRecentFile(const QString& file);
    void ShowRecentFiles();

    std::unique_ptr<TallyStore> store_;
    FileSession session_;
    std::unique_ptr<ModalDialogs> dialogs_;
    std::unique_ptr<UserSettings> settings_;
    QString programFolder_;
    std::array<bool, 2> SortAscending_{false, false};
    int busyDepth_ = 0;
    ProgressPace progressPace_;  // how often the progress bar is repainted
    std::optional<ImportReport> lastImport_;

    QLineEdit* txtGame_ = nullptr;
    QLineEdit* txtParty_ = nullptr;
    QLineEdit* txtTurnStart_ = nullptr;
    QLineEdit* txtTurnEnd_ = nullptr;
    CharacterListModel* characters_ = nullptr;  // owned by their lists
    MonsterListModel* monsters_ = nullptr;
    KillList* lstCharacters_ = nullptr;
    KillList* lstMonsters_ = nullptr;
    QPushButton* cmdClipboard_ = nullptr;
    QPlainTextEdit* txtClipboard_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QProgressBar* progress_ = nullptr;
    KillList* lastList_ = nullptr;  // the list Edit > Merge into merges the rows of
    QAction* mergeAction_ = nullptr;
    QMenu* listMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QUndoStack* undoStack_ = nullptr;
    std::array<QAction*, UserSettings::kRecentFileCount> recentFiles_{};
    QPointer<AboutWindow> about_;
    QPointer<ImportReportWindow> importReport_;
    QPointer<HistoryWindow> history_;
    QPointer<RestoreBackupWindow> restoreBackup_;
    QPointer<AliasesWindow> aliases_;
    QPointer<LikelyDuplicatesWindow> likelyDuplicates_;
};

}  // namespace brennock::ui

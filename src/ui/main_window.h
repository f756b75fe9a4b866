#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>

#include "about_window.h"
#include "desktop.h"
#include "file_commands.h"
#include "import_commands.h"
#include "import_report_window.h"
#include "modal_dialogs.h"
#include "progress_pace.h"
#include "tally_store.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace brennock::ui {

class KillList;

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

    // Shows the window with the About window beside it, as at start-up.
    void StartUp();
    void ShowAbout();
    [[nodiscard]] AboutWindow* aboutWindow() const { return about_; }
    void ShowImportReport();

    [[nodiscard]] TallyStore& store() { return *store_; }
    [[nodiscard]] FileSession& session() { return session_; }

    void RefreshCharacterList();
    void RefreshMonsterList(CharacterSlot character);
    void SendStatsToClipboard();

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
    void RememberImport(std::optional<ImportReport> report);
    void CopySelectedRow(const KillList& list);

    std::unique_ptr<TallyStore> store_;
    FileSession session_;
    std::unique_ptr<ModalDialogs> dialogs_;
    QString programFolder_;
    std::array<bool, 2> SortAscending_{false, false};
    int busyDepth_ = 0;
    ProgressPace progressPace_;  // how often the progress bar is repainted
    std::optional<ImportReport> lastImport_;
    CharacterSlot shownCharacter_;  // whose kills the monster list shows

    QLineEdit* txtGame_ = nullptr;
    QLineEdit* txtParty_ = nullptr;
    QLineEdit* txtTurnStart_ = nullptr;
    QLineEdit* txtTurnEnd_ = nullptr;
    KillList* lstCharacters_ = nullptr;
    KillList* lstMonsters_ = nullptr;
    QPushButton* cmdClipboard_ = nullptr;
    QPlainTextEdit* txtClipboard_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPointer<AboutWindow> about_;
    QPointer<ImportReportWindow> importReport_;
};

}  // namespace brennock::ui

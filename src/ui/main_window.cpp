#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "about_window.h"
#include "engine_text.h"
#include "kill_list_deletions.h"
#include "kill_lists.h"
#include "kill_report.h"
#include "modal_dialogs.h"
#include "number_boxes.h"

namespace brennock::ui {
namespace {

// Pixels between the main window and the About window beside it.
constexpr int kAboutGap = 12;

QLabel* Label(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* NumberBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAcceptDrops(false);  // pages dropped anywhere go to the window
    // Wide enough for five digits in the platform's font; 43 pixels at 96 dpi at least.
    box->setFixedWidth(
        std::max(43, box->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12));
    return box;
}

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        icon.addFile(QStringLiteral(":/brennock/brennock-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

MainWindow::MainWindow(std::unique_ptr<ModalDialogs> dialogs, QString programFolder)
    : store_(std::make_unique<TallyStore>()),
      dialogs_(std::move(dialogs)),
      programFolder_(programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                             : std::move(programFolder)) {
    if (!dialogs_) {
        dialogs_ = std::make_unique<QtModalDialogs>(this);
    }
    setObjectName(QStringLiteral("Brennock"));
    setWindowTitle(QStringLiteral("Morvantis - Brennock"));
    setWindowIcon(ProgramIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildMenus();
    BuildControls();
    // One size, the layout's, that the user cannot change.
    ensurePolished();
    setFixedSize(sizeHint());
    store_->SetDataDirty(0);
    setAcceptDrops(true);
    lstCharacters_->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    const auto add = [this](QMenu* menu, const QString& name, const QString& caption, auto handler,
                            QKeySequence shortcut = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    const auto separator = [](QMenu* menu, const QString& name) {
        menu->addSeparator()->setObjectName(name);
    };
    add(file, QStringLiteral("mnuFileNew"), QStringLiteral("&Blank all data"),
        [this] { BlankAllDataCommand(*store_, *this); });
    separator(file, QStringLiteral("mnuFileSep1"));
    add(
        file, QStringLiteral("mnuFileImport"), QStringLiteral("&Import HTML turn for kills"),
        [this] { RememberImport(ImportTurnCommand(*store_, *this)); },
        QKeySequence(Qt::CTRL | Qt::Key_I));
    add(
        file, QStringLiteral("mnuFileBatch"), QStringLiteral("&Batch Import HTML for kills"),
        [this] { RememberImport(BatchImportCommand(*store_, *this)); },
        QKeySequence(Qt::CTRL | Qt::Key_B));
    separator(file, QStringLiteral("mnuFileSep2"));
    add(
        file, QStringLiteral("mnuFileOpen"), QStringLiteral("&Open saved data"),
        [this] { OpenCommand(*store_, session_, *this); }, QKeySequence(Qt::CTRL | Qt::Key_O));
    add(
        file, QStringLiteral("mnuFileSave"), QStringLiteral("&Save data"),
        [this] { SaveCommand(*store_, session_, *this); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    add(
        file, QStringLiteral("mnuFileSaveAs"), QStringLiteral("Save data &As"),
        [this] { SaveAsCommand(*store_, session_, *this); },
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    separator(file, QStringLiteral("mnuFileSep3"));
    add(file, QStringLiteral("mnuFileExportCsv"), QStringLiteral("Export as CSV..."),
        [this] { ExportCsvCommand(*store_, *this); });
    add(file, QStringLiteral("mnuFileImportReport"), QStringLiteral("Last import &report..."),
        [this] { ShowImportReport(); });
    separator(file, QStringLiteral("mnuFileSep4"));
    add(file, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit program"), [this] { close(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    add(
        help, QStringLiteral("mnuHelpAbout"), QStringLiteral("&About Calderwick"),
        [this] { ShowAbout(); }, QKeySequence(Qt::Key_F1));
}

void MainWindow::BuildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* frame = new QGroupBox(QStringLiteral("Brennock:"), central);
    frame->setObjectName(QStringLiteral("Frame1"));

    txtGame_ = NumberBox(QStringLiteral("txtGame"), frame);
    txtParty_ = NumberBox(QStringLiteral("txtParty"), frame);
    txtTurnStart_ = NumberBox(QStringLiteral("txtTurnStart"), frame);
    txtTurnEnd_ = NumberBox(QStringLiteral("txtTurnEnd"), frame);
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(4);
    boxes->addWidget(Label(QStringLiteral("Label1"), QStringLiteral("Game #:"), frame));
    boxes->addWidget(txtGame_);
    boxes->addSpacing(4);
    boxes->addWidget(Label(QStringLiteral("Label2"), QStringLiteral("Party #:"), frame));
    boxes->addWidget(txtParty_);
    boxes->addSpacing(4);
    boxes->addWidget(Label(QStringLiteral("Label5"), QStringLiteral("Turn Start:"), frame));
    boxes->addWidget(txtTurnStart_);
    boxes->addSpacing(4);
    boxes->addWidget(Label(QStringLiteral("Label6"), QStringLiteral("Turn End:"), frame));
    boxes->addWidget(txtTurnEnd_);
    boxes->addStretch();

    lstCharacters_ =
        new KillList(QStringLiteral("lstCharacters"), QStringLiteral("Character Name"), frame);
    lstMonsters_ =
        new KillList(QStringLiteral("lstMonsters"), QStringLiteral("Monster Name"), frame);
    lstCharacters_->header()->setSectionsClickable(true);
    lstMonsters_->header()->setSectionsClickable(false);
    for (KillList* list : {lstCharacters_, lstMonsters_}) {
        list->setMinimumSize(227, 297);
        list->installEventFilter(this);
    }

    cmdClipboard_ = new QPushButton(QStringLiteral("Send to Clipboard"), frame);
    cmdClipboard_->setObjectName(QStringLiteral("cmdClipboard"));
    cmdClipboard_->setMinimumWidth(109);
    txtClipboard_ = new QPlainTextEdit(frame);
    txtClipboard_->setObjectName(QStringLiteral("txtClipboard"));
    txtClipboard_->setVisible(false);  // holds the last report; never meant to be seen
    txtClipboard_->setFocusPolicy(Qt::NoFocus);

    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(3);
    grid->addLayout(boxes, 0, 0, 1, 2);
    grid->addWidget(Label(QStringLiteral("Label3"), QStringLiteral("Characters:"), frame), 1, 0);
    grid->addWidget(Label(QStringLiteral("Label4"), QStringLiteral("Monster Kills:"), frame), 1, 1);
    grid->addWidget(lstCharacters_, 2, 0);
    grid->addWidget(lstMonsters_, 2, 1);
    grid->addWidget(cmdClipboard_, 3, 0, 1, 2, Qt::AlignHCenter);

    lblStatus_ = Label(QStringLiteral("lblStatus"), {}, central);
    lblStatus_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    progress_ = new QProgressBar(central);
    progress_->setObjectName(QStringLiteral("prgImport"));
    progress_->setMaximumWidth(160);
    progress_->setMaximumHeight(lblStatus_->sizeHint().height() + 4);
    // Its room is kept while it is hidden, so that the window does not grow when it appears.
    QSizePolicy keepRoom = progress_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keepRoom);
    progress_->setVisible(false);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(lblStatus_, 1);
    statusRow->addWidget(progress_);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(3, 0, 3, 3);
    layout->setSpacing(2);
    layout->addWidget(frame);
    layout->addLayout(statusRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the window keeps one size

    setTabOrder(lstCharacters_, lstMonsters_);
    setTabOrder(lstMonsters_, cmdClipboard_);
    setTabOrder(cmdClipboard_, txtGame_);
    setTabOrder(txtGame_, txtParty_);
    setTabOrder(txtParty_, txtTurnStart_);
    setTabOrder(txtTurnStart_, txtTurnEnd_);

    for (QLineEdit* box : {txtGame_, txtParty_}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::returnPressed, this, [this, box] { ApplyGameOrPartyBox(box); });
    }
    for (QLineEdit* box : {txtTurnStart_, txtTurnEnd_}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::returnPressed, this, [this, box] { ApplyTurnBox(box); });
    }
    // The monster list follows the highlighted character however the highlight moves or goes.
    connect(lstCharacters_, &QTreeWidget::itemSelectionChanged, this,
            [this] { ShowSelectedCharacter(); });
    connect(lstCharacters_, &QTreeWidget::itemClicked, this,
            [this] { lstMonsters_->ResetColumnWidths(); });
    connect(lstCharacters_->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { SortCharacters(section + 1); });
    connect(cmdClipboard_, &QPushButton::clicked, this, [this] { SendStatsToClipboard(); });
}

void MainWindow::StartUp() {
    // The two windows side by side in the middle of the screen. The About window comes up first
    // and never takes the focus, so that keys go to this window, to the character list, at once.
    CreateAbout();
    const QRect area = screen()->availableGeometry();
    const int pairWidth = frameGeometry().width() + kAboutGap + about_->frameGeometry().width();
    const int pairHeight = std::max(frameGeometry().height(), about_->frameGeometry().height());
    move(area.left() + std::max(0, (area.width() - pairWidth) / 2),
         area.top() + std::max(0, (area.height() - pairHeight) / 2));
    ShowAbout();
    show();
    activateWindow();
}

void MainWindow::CreateAbout() {
    about_ = new AboutWindow(programFolder_, this);
    about_->setWindowIcon(windowIcon());
    about_->setAttribute(Qt::WA_ShowWithoutActivating);
    about_->adjustSize();
}

void MainWindow::ShowAbout() {
    if (about_ == nullptr) {
        CreateAbout();
    }
    if (!about_->isVisible()) {
        const QRect frame = frameGeometry();
        about_->move(frame.right() + kAboutGap, frame.top());
    }
    about_->show();
    about_->raise();
}

void MainWindow::ApplyGameOrPartyBox(QLineEdit* box) {
    const bool game = box == txtGame_;
    const std::optional<GameOrPartyEntry> entry = ReadGameOrPartyBox(ToWindows1252(box->text()));
    if (!entry) {
        // Beyond what the tallies can hold: the box goes back to the number kept.
        QApplication::beep();
        const std::int16_t kept = game ? store_->GameNumber() : store_->PartyNumber();
        box->setText(QString::fromStdString(GameOrPartyText(kept)));
        return;
    }
    if (game) {
        store_->SetGameNumber(entry->number);
    } else {
        store_->SetPartyNumber(entry->number);
    }
    box->setText(QString::fromStdString(entry->text));
}

void MainWindow::ApplyTurnBox(QLineEdit* box) {
    box->setText(QString::fromStdString(TurnBoundText(ToWindows1252(box->text()))));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtGame_ || watched == txtParty_) {
            ApplyGameOrPartyBox(static_cast<QLineEdit*>(watched));
        } else if (watched == txtTurnStart_ || watched == txtTurnEnd_) {
            ApplyTurnBox(static_cast<QLineEdit*>(watched));
        }
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) &&
        (watched == lstCharacters_ || watched == lstMonsters_)) {
        CopySelectedRow(*static_cast<KillList*>(watched));
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) {
            if (watched == lstCharacters_ && key->key() == Qt::Key_Delete) {
                DeleteSelectedCharacter();
            } else if (watched == lstMonsters_ && key->key() == Qt::Key_Delete) {
                DeleteSelectedMonsterKills();
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!ConfirmExit(*store_, *this)) {
        event->ignore();
        return;
    }
    if (about_ != nullptr) {
        about_->close();
    }
    event->accept();
}

namespace {

// The local files and folders of a drop, when every one is a turn page or a folder.
std::vector<std::filesystem::path> DroppedPages(const QMimeData* data) {
    std::vector<std::filesystem::path> paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            return {};
        }
        const std::filesystem::path path = ToPath(url.toLocalFile());
        std::error_code ec;
        const bool folder = std::filesystem::is_directory(path, ec);
        const QString name = url.fileName().toLower();
        if (!folder && !name.endsWith(QStringLiteral(".htm")) &&
            !name.endsWith(QStringLiteral(".html"))) {
            return {};
        }
        paths.push_back(path);
    }
    return paths;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedPages(event->mimeData()).empty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();  // the pointer shows that this cannot be dropped here
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const std::vector<std::filesystem::path> paths = DroppedPages(event->mimeData());
    if (paths.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    RememberImport(ImportPathsCommand(*store_, *this, paths));
}

void MainWindow::ShowImportReport() {
    if (importReport_ == nullptr) {
        importReport_ = new ImportReportWindow(this);
        importReport_->setAttribute(Qt::WA_DeleteOnClose);
        importReport_->setWindowIcon(windowIcon());
    }
    importReport_->ShowReport(lastImport_ ? &*lastImport_ : nullptr);
    importReport_->show();
    importReport_->raise();
}

void MainWindow::CopySelectedRow(const KillList& list) {
    const auto selected = list.selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    const QTreeWidgetItem* row = selected.constFirst();
    QGuiApplication::clipboard()->setText(row->text(0) + QLatin1Char('\t') + row->text(1));
}

void MainWindow::RefreshCharacterList() {
    {
        // The highlight comes and goes while the rows are rebuilt; show only where it ends.
        const QSignalBlocker quiet(lstCharacters_);
        FillCharacterList(*lstCharacters_, *store_);
    }
    ShowSelectedCharacter();
}

void MainWindow::RefreshMonsterList(CharacterSlot character) {
    FillMonsterList(*lstMonsters_, *store_, character);
    shownCharacter_ = character;
}

void MainWindow::ShowSelectedCharacter() {
    RefreshMonsterList(CharacterSlot(lstCharacters_->SelectedSlot()));
}

void MainWindow::DeleteSelectedCharacter() {
    const int slot = lstCharacters_->SelectedSlot();
    if (slot != 0 && AskAndDeleteCharacter(*store_, *this, CharacterSlot(slot))) {
        RefreshCharacterList();
    }
}

void MainWindow::DeleteSelectedMonsterKills() {
    // The entry is one of the shown character's rows, whatever the character list does meanwhile.
    const CharacterSlot character = shownCharacter_;
    const MonsterSlot monster(lstMonsters_->SelectedSlot());
    if (!character.isNone() && !monster.isNone() &&
        AskAndDeleteMonsterKills(*store_, *this, character, monster)) {
        RefreshCharacterList();
    }
}

void MainWindow::SortCharacters(int column) {
    bool& ascending = SortAscending_[static_cast<std::size_t>(column - 1)];
    ascending = !ascending;
    const QCursor before = lstCharacters_->cursor();
    lstCharacters_->setCursor(Qt::WaitCursor);
    lstCharacters_->SortListView(column, column == 1 ? ColumnKind::Text : ColumnKind::Number,
                                 ascending);
    lstCharacters_->setCursor(before);
}

void MainWindow::SendStatsToClipboard() {
    QString report;
    {
        const BusyStatus busy(*this, "Please wait, sending stats to clipboard...");
        report = FromWindows1252(KillReport(*store_));
        txtClipboard_->setPlainText(report);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(report);
    }
}

void MainWindow::RememberImport(std::optional<ImportReport> report) {
    if (report) {
        lastImport_ = std::move(report);
        if (importReport_ != nullptr) {
            importReport_->ShowReport(&*lastImport_);
        }
    }
}

void MainWindow::ShowMessage(std::string_view text, std::string_view title) {
    dialogs_->Message(FromUtf8(text), FromUtf8(title));
}

bool MainWindow::AskYesNo(std::string_view text, std::string_view title, MessageIcon icon,
                          bool yesIsDefault) {
    return dialogs_->AskYesNo(FromUtf8(text), FromUtf8(title), icon, yesIsDefault);
}

std::optional<std::filesystem::path> MainWindow::ChooseFileToOpen(
    const FileDialogRequest& request) {
    const QString chosen = dialogs_->OpenFile(
        FromUtf8(request.title),
        FileFilter(FromUtf8(request.filterDescription), FromUtf8(request.filterPattern)));
    return chosen.isEmpty() ? std::nullopt : std::optional(ToPath(chosen));
}

std::optional<std::filesystem::path> MainWindow::ChooseFileToSave(
    const FileDialogRequest& request) {
    const QString chosen = dialogs_->SaveFile(
        FromUtf8(request.title),
        FileFilter(FromUtf8(request.filterDescription), FromUtf8(request.filterPattern)),
        FromUtf8(request.startName));
    return chosen.isEmpty() ? std::nullopt : std::optional(ToPath(chosen));
}

void MainWindow::SetStatus(std::string_view text) {
    lblStatus_->setText(FromUtf8(text));
    lblStatus_->repaint();
}

void MainWindow::SetBusy(bool busy) {
    if (busy) {
        if (busyDepth_++ == 0) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void MainWindow::ShowGameAndParty(std::int16_t game, std::int16_t party) {
    txtGame_->setText(QString::number(game));
    txtGame_->repaint();
    txtParty_->setText(QString::number(party));
    txtParty_->repaint();
}

std::string MainWindow::TurnStartText() {
    return ToWindows1252(txtTurnStart_->text());
}

std::string MainWindow::TurnEndText() {
    return ToWindows1252(txtTurnEnd_->text());
}

void MainWindow::RefreshLists() {
    RefreshCharacterList();
}

void MainWindow::ShowProgress(std::size_t done, std::size_t total) {
    if (total == 0) {
        progress_->setVisible(false);
        return;
    }
    // A repaint for every page would take longer than the page itself: once the bar shows, it
    // is repainted at a steady pace.
    if (progress_->isVisible() && !progressPace_.Due()) {
        return;
    }
    progress_->setRange(0, static_cast<int>(total));
    progress_->setValue(static_cast<int>(done));
    progress_->setFormat(QStringLiteral("%v of %m"));
    progress_->setVisible(true);
    progress_->repaint();
}

}  // namespace brennock::ui

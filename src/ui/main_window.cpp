// SPDX-License-Identifier: MIT
#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

#include "about_window.h"
#include "backup_summary.h"
#include "engine_text.h"
#include "kill_list_deletions.h"
#include "kill_list_models.h"
#include "kill_lists.h"
#include "kill_report.h"
#include "merges.h"
#include "modal_dialogs.h"
#include "number_boxes.h"
#include "page_removal.h"
#include "party_markdown.h"
#include "tally_undo_command.h"

namespace brennock::ui {
namespace {

// Steps that Edit > Undo can take back; older ones fall off.
constexpr int kUndoSteps = 50;

// Pixels between the main window and the About window beside it.
constexpr int kAboutGap = 12;

// The object name is for looking the widget up and is not shown; the text is.
QLabel* Label(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A label that names the control beside it, also for screen readers: "Game #:" names "Game #".
QLabel* LabelFor(QWidget* control, const QString& name, const QString& text, QWidget* parent) {
    QLabel* label = Label(name, text, parent);
    label->setBuddy(control);
    QString accessible = text;
    if (accessible.endsWith(QLatin1Char(':'))) {
        accessible.chop(1);
    }
    control->setAccessibleName(accessible);
    return label;
}

// The width fits six zeros of the box's own font plus 12 pixels. If a zero is 7 pixels wide, that
// is 42 + 12 = 54; with a font so small that the sum is below 43, 43 is used.
QLineEdit* NumberBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAcceptDrops(false);  // pages dropped anywhere go to the window
    // Wide enough for five digits in the platform's font; 43 pixels at 96 dpi at least.
    box->setFixedWidth(
        std::max(43, box->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12));
    return box;
}

// Why the history made no alias of `alias` for `target`, with the aliases as they were.
std::string AliasRefusedText(const NameAliases& aliases, NameKind kind, const std::string& alias,
                             const std::string& target) {
    // Follows one alias only, not a chain, and gives the name back if it has none. With Rat
    // booking as Mouse, targetOf of Rat is Mouse and targetOf of Mouse is Mouse.
    const auto targetOf = [&](const std::string& name) -> std::string {
        for (const NameAlias& made : aliases.all()) {
            if (made.kind == kind && made.alias == name) {
                return made.target;
            }
        }
        return name;
    };
    const std::string shown = Windows1252ToUtf8(alias);
    // This test has to come first: a name without an alias is its own targetOf, so a name given as
    // its own target would otherwise be reported as a circle.
    if (alias == target) {
        return "The alias was not made: a name cannot book as itself.";
    }
    // With Rat booking as Mouse, asking for Mouse to book as Rat ends here: the target Rat already
    // leads to the alias Mouse.
    if (targetOf(target) == alias) {
        return "The alias was not made: " + Windows1252ToUtf8(target) + " books as " + shown +
               " already, and the two would go round in a circle.";
    }
    return shown + " books as " + Windows1252ToUtf8(targetOf(target)) + " already.";
}

}  // namespace

// Adds one picture per size, such as brennock-16.png, from the resources built into the program,
// so that Qt can choose the one closest to the size it needs.
QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        icon.addFile(QStringLiteral(":/brennock/brennock-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

// A caller may hand in its own dialogs and program folder. A null pointer and an empty string
// stand for the defaults: Qt's dialogs and the folder of the executable.
MainWindow::MainWindow(std::unique_ptr<ModalDialogs> dialogs, QString programFolder)
    : store_(std::make_unique<TallyStore>()),
      dialogs_(std::move(dialogs)),
      settings_(std::make_unique<UserSettings>()),
      programFolder_(programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                             : std::move(programFolder)),
      undoStack_(new QUndoStack(this)) {
    // Set while the stack is still empty, as QUndoStack requires.
    undoStack_->setUndoLimit(kUndoSteps);
    // Back at the step last saved, the tallies are as saved.
    connect(undoStack_, &QUndoStack::indexChanged, this,
            [this] { store_->SetDataDirty(undoStack_->isClean() ? 0 : 1); });
    // Done in the body because the dialogs take this window as their parent.
    if (!dialogs_) {
        dialogs_ = std::make_unique<QtModalDialogs>(this);
    }
    setObjectName(QStringLiteral("Brennock"));
    setWindowTitle(QStringLiteral("Morvantis - Brennock"));
    setWindowIcon(ProgramIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The menus come first: BuildControls puts mergeAction_ into the lists' context menu, and
    // UseList switches it on and off.
    BuildMenus();
    BuildControls();
    // One size, the layout's, that the user cannot change.
    ensurePolished();
    setFixedSize(sizeHint());
    store_->SetDataDirty(0);
    setAcceptDrops(true);
    lstCharacters_->setFocus();
}

MainWindow::~MainWindow() {
    // The steps go with the window's children, after the tables they would mark.
    undoStack_->disconnect(this);
}

// Builds the menu bar and ties each entry to its command. Commands that replace all tallies forget
// the undo steps when they succeed, saves mark the present step as clean, and imports go through
// ImportAsOneStep so that one undo takes back the whole import.
void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    // Takes any callable as handler. Qt drops signal arguments a handler doesn't declare, so most
    // ignore the checked flag and the preview entry receives it.
    const auto add = [this](QMenu* menu, const QString& name, const QString& caption, auto handler,
                            const QKeySequence& shortcut = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    const auto separator = [](QMenu* menu, const QString& name) {
        menu->addSeparator()->setObjectName(name);
    };
    // The steps are forgotten only if the command reports that it went through; after a refusal
    // they still fit the tallies and stay.
    add(file, QStringLiteral("mnuFileNew"), QStringLiteral("&Blank all data"), [this] {
        if (BlankAllDataCommand(*store_, *this, &session_.history)) {
            ForgetSteps();
        }
    });
    separator(file, QStringLiteral("mnuFileSep1"));
    add(
        file, QStringLiteral("mnuFileImport"), QStringLiteral("&Import HTML turn for kills"),
        [this] {
            ImportAsOneStep(
                [this] { return ImportTurnCommand(*store_, *this, &session_.history); });
        },
        QKeySequence(Qt::CTRL | Qt::Key_I));
    add(
        file, QStringLiteral("mnuFileBatch"), QStringLiteral("&Batch Import HTML for kills"),
        [this] {
            ImportAsOneStep(
                [this] { return BatchImportCommand(*store_, *this, &session_.history); });
        },
        QKeySequence(Qt::CTRL | Qt::Key_B));
    // Connected to triggered, which fires on the user's choice and not on setChecked, so showing
    // the stored setting below does not write it back.
    QAction* preview =
        add(file, QStringLiteral("mnuFilePreviewBatches"), QStringLiteral("&Preview batch imports"),
            [this](bool checked) { settings_->SetPreviewBatchImports(checked); });
    preview->setCheckable(true);
    preview->setChecked(settings_->PreviewBatchImports());
    separator(file, QStringLiteral("mnuFileSep2"));
    add(
        file, QStringLiteral("mnuFileOpen"), QStringLiteral("&Open saved data"),
        [this] {
            // The result is kept for two uses: old steps would not fit newly read tallies, so
            // success drops them, and RememberDataFile then updates the recent files and the
            // title. It is called after a failure too, for the title's sake.
            const bool read = OpenCommand(*store_, session_, *this);
            if (read) {
                ForgetSteps();
            }
            RememberDataFile(read);
        },
        QKeySequence(Qt::CTRL | Qt::Key_O));
    add(
        file, QStringLiteral("mnuFileSave"), QStringLiteral("&Save data"),
        [this] {
            const bool saved = SaveCommand(*store_, session_, *this);
            if (saved) {
                // From here on, undoing or redoing back to this very step marks the tallies as
                // unchanged again, through the indexChanged handler in the constructor.
                undoStack_->setClean();
            }
            RememberDataFile(saved);
        },
        QKeySequence(Qt::CTRL | Qt::Key_S));
    add(
        file, QStringLiteral("mnuFileSaveAs"), QStringLiteral("Save data &As"),
        [this] {
            const bool saved = SaveAsCommand(*store_, session_, *this);
            if (saved) {
                undoStack_->setClean();
            }
            RememberDataFile(saved);
        },
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    add(file, QStringLiteral("mnuFileRestoreBackup"), QStringLiteral("&Restore backup..."),
        [this] { ShowRestoreBackup(); });
    recentMenu_ = file->addMenu(QStringLiteral("Recent &files"));
    recentMenu_->setObjectName(QStringLiteral("mnuFileRecent"));
    // The entries are made once, blank, and ShowRecentFiles fills or hides them later. The file's
    // path is kept as the action's data and read at the click, so the connection stays right when
    // the list changes.
    for (int i = 0; i < UserSettings::kRecentFileCount; ++i) {
        QAction* recent = recentMenu_->addAction(QString());
        recent->setObjectName(QStringLiteral("mnuFileRecent%1").arg(i + 1));
        connect(recent, &QAction::triggered, this,
                [this, recent] { OpenRecentFile(recent->data().toString()); });
        recentFiles_[static_cast<std::size_t>(i)] = recent;
    }
    ShowRecentFiles();
    separator(file, QStringLiteral("mnuFileSep3"));
    add(file, QStringLiteral("mnuFileExportCsv"), QStringLiteral("Export as CSV..."),
        [this] { ExportCsvCommand(*store_, *this); });
    add(file, QStringLiteral("mnuFileExportHtml"), QStringLiteral("Export as &HTML..."),
        [this] { ExportHtmlCommand(*store_, session_.history, *this, LocalDateToday()); });
    add(file, QStringLiteral("mnuFileImportReport"), QStringLiteral("Last import &report..."),
        [this] { ShowImportReport(); });
    add(
        file, QStringLiteral("mnuFileHistory"), QStringLiteral("&History..."),
        [this] { ShowHistoryWindow(); }, QKeySequence(Qt::CTRL | Qt::Key_H));
    add(file, QStringLiteral("mnuFileAliases"), QStringLiteral("A&liases..."),
        [this] { ShowAliasesWindow(); });
    add(file, QStringLiteral("mnuFileLikelyDuplicates"), QStringLiteral("Likely &duplicates..."),
        [this] { ShowLikelyDuplicatesWindow(); });
    separator(file, QStringLiteral("mnuFileSep4"));
    add(file, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit program"), [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    // The stack keeps these actions up to date itself: they are enabled while there is a step to
    // take and show that step's text after the caption.
    QAction* undo = undoStack_->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("mnuEditUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    edit->addAction(undo);
    QAction* redo = undoStack_->createRedoAction(this, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("mnuEditRedo"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(redo);
    separator(edit, QStringLiteral("mnuEditSep1"));
    add(edit, QStringLiteral("mnuEditCopyMarkdown"), QStringLiteral("Copy as &Markdown"),
        [this] { CopyAsMarkdown(); });
    separator(edit, QStringLiteral("mnuEditSep2"));
    // The action is kept in a member because the context menu of the lists shares it. It stays off
    // until UseList finds enough rows selected to merge.
    mergeAction_ = add(edit, QStringLiteral("mnuEditMerge"), QStringLiteral("&Merge into..."),
                       [this] { MergeNames(SelectedMerge()); });
    mergeAction_->setEnabled(false);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    add(
        help, QStringLiteral("mnuHelpAbout"), QStringLiteral("&About Calderwick"),
        [this] { ShowAbout(); }, QKeySequence(Qt::Key_F1));
}

// Builds the number boxes, the two lists, the clipboard button and the status row, and then
// connects them. The connections at the end refer to nearly all of these, so the widgets must
// exist first.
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
    boxes->addWidget(
        LabelFor(txtGame_, QStringLiteral("Label1"), QStringLiteral("Game #:"), frame));
    boxes->addWidget(txtGame_);
    boxes->addSpacing(4);
    boxes->addWidget(
        LabelFor(txtParty_, QStringLiteral("Label2"), QStringLiteral("Party #:"), frame));
    boxes->addWidget(txtParty_);
    boxes->addSpacing(4);
    boxes->addWidget(
        LabelFor(txtTurnStart_, QStringLiteral("Label5"), QStringLiteral("Turn Start:"), frame));
    boxes->addWidget(txtTurnStart_);
    boxes->addSpacing(4);
    boxes->addWidget(
        LabelFor(txtTurnEnd_, QStringLiteral("Label6"), QStringLiteral("Turn End:"), frame));
    boxes->addWidget(txtTurnEnd_);
    boxes->addStretch();

    // The lists take over these models in their constructors; the members are kept for refills and
    // for turning rows into slots.
    characters_ = new CharacterListModel(*store_, this);
    monsters_ = new MonsterListModel(*store_, this);
    lstCharacters_ = new KillList(QStringLiteral("lstCharacters"), characters_, frame);
    lstMonsters_ = new KillList(QStringLiteral("lstMonsters"), monsters_, frame);
    // A click on a heading sorts the characters only. The monster list stays in slot order.
    lstCharacters_->header()->setSectionsClickable(true);
    lstMonsters_->header()->setSectionsClickable(false);
    // Must be set before the loop below connects the selection signals, since UseList and
    // SelectedMerge read it through a pointer without testing it.
    lastList_ = lstCharacters_;
    listMenu_ = new QMenu(this);
    listMenu_->setObjectName(QStringLiteral("mnuLists"));
    listMenu_->addAction(mergeAction_);
    // Both lists get the same treatment. A right click makes the list the one last used before the
    // menu opens, so the merge entry is judged by its rows. A change of selection makes a list the
    // one last used only if it has the focus: choosing a character refills the monster list and
    // selects a row there, and that must not take the merge away from the characters.
    for (KillList* list : {lstCharacters_, lstMonsters_}) {
        list->setMinimumSize(227, 297);
        list->installEventFilter(this);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            UseList(list);
            listMenu_->popup(list->viewport()->mapToGlobal(at));
        });
        // The rows to merge are those of the list last used.
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, list] { UseList(list->hasFocus() ? list : lastList_); });
    }

    cmdClipboard_ = new QPushButton(QStringLiteral("Send to Clipboard"), frame);
    cmdClipboard_->setObjectName(QStringLiteral("cmdClipboard"));
    cmdClipboard_->setMinimumWidth(109);
    cmdClipboard_->setAccessibleName(cmdClipboard_->text());
    txtClipboard_ = new QPlainTextEdit(frame);
    txtClipboard_->setObjectName(QStringLiteral("txtClipboard"));
    txtClipboard_->setVisible(false);  // holds the last report; never meant to be seen
    txtClipboard_->setFocusPolicy(Qt::NoFocus);

    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(3);
    grid->addLayout(boxes, 0, 0, 1, 2);
    grid->addWidget(
        LabelFor(lstCharacters_, QStringLiteral("Label3"), QStringLiteral("Characters:"), frame), 1,
        0);
    grid->addWidget(
        LabelFor(lstMonsters_, QStringLiteral("Label4"), QStringLiteral("Monster Kills:"), frame),
        1, 1);
    grid->addWidget(lstCharacters_, 2, 0);
    grid->addWidget(lstMonsters_, 2, 1);
    grid->addWidget(cmdClipboard_, 3, 0, 1, 2, Qt::AlignHCenter);

    lblStatus_ = Label(QStringLiteral("lblStatus"), {}, central);
    lblStatus_->setAccessibleName(QStringLiteral("Status"));
    lblStatus_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // ShowProgress shows, fills and hides the bar; here it is only given its size and place.
    progress_ = new QProgressBar(central);
    progress_->setObjectName(QStringLiteral("prgImport"));
    progress_->setAccessibleName(QStringLiteral("Import progress"));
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

    // Each call puts the second widget right after the first, so the calls build one chain and
    // their order matters: lists, button, then the four boxes from left to right.
    setTabOrder(lstCharacters_, lstMonsters_);
    setTabOrder(lstMonsters_, cmdClipboard_);
    setTabOrder(cmdClipboard_, txtGame_);
    setTabOrder(txtGame_, txtParty_);
    setTabOrder(txtParty_, txtTurnStart_);
    setTabOrder(txtTurnStart_, txtTurnEnd_);

    // Return applies a box through this connection, and leaving it does so through the event
    // filter. Both end in the same method, so applying a value twice must do no harm.
    for (QLineEdit* box : {txtGame_, txtParty_}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::returnPressed, this, [this, box] { ApplyGameOrPartyBox(box); });
    }
    // The turn boxes have their own method because their values are tidied in place and not kept
    // in the store.
    for (QLineEdit* box : {txtTurnStart_, txtTurnEnd_}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::returnPressed, this, [this, box] { ApplyTurnBox(box); });
    }
    // The monster list follows the highlighted character however the highlight moves or goes,
    // also when Ctrl moves the current row alone among several selected.
    connect(lstCharacters_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ShowSelectedCharacter(); });
    connect(lstCharacters_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ShowSelectedCharacter(); });
    // A click on a character also puts back the monster list's column widths, undoing any change
    // the user made to them.
    connect(lstCharacters_, &QAbstractItemView::clicked, this,
            [this] { lstMonsters_->ResetColumnWidths(); });
    connect(lstCharacters_->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { SortCharacters(section + 1); });
    connect(cmdClipboard_, &QPushButton::clicked, this, [this] { SendStatsToClipboard(); });
}

void MainWindow::StartUp() {
    // The two windows side by side in the middle of the screen. The About window comes up first
    // and never takes the focus, so that keys go to this window, to the character list, at once.
    CreateAbout();
    // Needs the size of the About window, which is why CreateAbout has run already and adjusted it
    // without showing it.
    const QRect area = screen()->availableGeometry();
    const int pairWidth = frameGeometry().width() + kAboutGap + about_->frameGeometry().width();
    const int pairHeight = std::max(frameGeometry().height(), about_->frameGeometry().height());
    // With a work area 1920 wide and windows of 600 and 300, the pair takes 600 + 12 + 300 = 912,
    // and the left edge is (1920 - 912) / 2 = 504 from the area's left. If the pair is larger than
    // the area the difference is negative, and max keeps the title bar within the area's top left
    // corner.
    move(area.left() + std::max(0, (area.width() - pairWidth) / 2),
         area.top() + std::max(0, (area.height() - pairHeight) / 2));
    ShowAbout();
    show();
    activateWindow();
}

// Only creates the window. Its size is settled here so that StartUp can reckon with it before it
// is shown, and the attribute keeps the focus where it is when show() is called.
void MainWindow::CreateAbout() {
    about_ = new AboutWindow(programFolder_, this);
    about_->setWindowIcon(windowIcon());
    about_->setAttribute(Qt::WA_ShowWithoutActivating);
    about_->adjustSize();
}

// Also serves the Help menu. The window is placed beside this one only while it is hidden, so one
// already open stays where the user has moved it and just comes to the front.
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

// Reads the box, keeps the number in the store and writes back the text that belongs to it. It
// runs on Return and whenever the box loses the focus, so often nothing has changed.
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
    // Read before the setter runs, because the comparison below needs the former number.
    const std::int16_t kept = game ? store_->GameNumber() : store_->PartyNumber();
    if (game) {
        store_->SetGameNumber(entry->number);
    } else {
        store_->SetPartyNumber(entry->number);
    }
    // Leaving the box at 7 when 7 is kept leaves the saved mark alone; changing 7 to 8 gives it up
    // until the next save.
    if (entry->number != kept) {
        // No step takes this back, so no undo can lead back to the tallies as saved.
        undoStack_->resetClean();
    }
    box->setText(QString::fromStdString(entry->text));
}

// Replaces the text by its tidied form. Nothing is stored: TurnStartText and TurnEndText read the
// boxes when a command asks for them.
void MainWindow::ApplyTurnBox(QLineEdit* box) {
    box->setText(QString::fromStdString(TurnBoundText(ToWindows1252(box->text()))));
}

// Sees the events of the two lists and the four boxes before they do. Apart from the copy key,
// which is used up here, every event goes on to the base class, so the widgets still react in
// their usual way. The casts are sound because watched has been compared with the very members.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn &&
        (watched == lstCharacters_ || watched == lstMonsters_)) {
        UseList(static_cast<KillList*>(watched));
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtGame_ || watched == txtParty_) {
            ApplyGameOrPartyBox(static_cast<QLineEdit*>(watched));
        } else if (watched == txtTurnStart_ || watched == txtTurnEnd_) {
            ApplyTurnBox(static_cast<QLineEdit*>(watched));
        }
    }
    // Returning true keeps the key from the view, whose own copy would put the text of a single
    // cell on the clipboard in place of the row.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) &&
        (watched == lstCharacters_ || watched == lstMonsters_)) {
        CopySelectedRow(*static_cast<KillList*>(watched));
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Holding the key down produces a stream of repeated releases. Only the real one at the
        // end counts, so a long press asks about one deletion and not one after another.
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

// The question comes first: if the user stays, the event is ignored and both windows remain as
// they were.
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
    // All or nothing: one item that fits neither case empties the result. A drop of turn1.htm and
    // notes.txt yields nothing, turn1.HTM and a folder yield both. The path list is also empty if
    // nothing was dropped, so callers need only test for empty.
    std::vector<std::filesystem::path> paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            return {};
        }
        const std::filesystem::path path = ToPath(url.toLocalFile());
        // With an error code, is_directory reports a path it cannot examine as no folder instead
        // of throwing from inside an event handler. Such a path can still pass by its ending.
        std::error_code ec;
        const bool folder = std::filesystem::is_directory(path, ec);
        // Lower case lets endings such as .HTM through.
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

// Applies the same test as the drop itself, so what the pointer promises is what dropEvent takes.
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
    // The lambda may refer to the local paths because ImportAsOneStep calls it before returning.
    ImportAsOneStep([&] { return ImportDroppedCommand(*store_, *this, paths, &session_.history); });
}

// The window is created and connected only when there is none, so asking again doesn't connect the
// signal a second time. The report is handed over on each call; ShowReport copies what it shows,
// so the pointer into lastImport_ is not kept.
void MainWindow::ShowImportReport() {
    if (importReport_ == nullptr) {
        importReport_ = new ImportReportWindow(this);
        importReport_->setAttribute(Qt::WA_DeleteOnClose);
        importReport_->setWindowIcon(windowIcon());
        connect(importReport_, &ImportReportWindow::pageRemovalRequested, this,
                [this](std::int64_t size, const std::string& digest) {
                    RemovePageOfFingerprint(size, digest);
                });
    }
    importReport_->ShowReport(lastImport_ ? &*lastImport_ : nullptr);
    importReport_->show();
    importReport_->raise();
}

// The history is filled in only when the window is created. While it stays open,
// RefreshNameWindows brings it up to date after each change, so reopening the entry merely raises
// it.
void MainWindow::ShowHistoryWindow() {
    if (history_ == nullptr) {
        history_ = new HistoryWindow(*store_, this);
        history_->setAttribute(Qt::WA_DeleteOnClose);
        history_->setWindowIcon(windowIcon());
        // The window changes nothing by itself. Its requests end in the same methods as those of
        // the menus, the aliases window and the duplicates window, and so become undo steps in the
        // same way.
        connect(history_, &HistoryWindow::pageRemovalRequested, this,
                [this](const LedgerPage& page) { RemovePageKills(page); });
        connect(history_, &HistoryWindow::mergeRequested, this, &MainWindow::MergeNames);
        connect(history_, &HistoryWindow::aliasAdditionRequested, this, &MainWindow::AddAlias);
        connect(history_, &HistoryWindow::aliasRemovalRequested, this, &MainWindow::RemoveAlias);
        connect(history_, &HistoryWindow::notSameRequested, this, &MainWindow::SayNotSame);
        history_->ShowHistory(session_.history, *store_);
    }
    history_->show();
    history_->raise();
    history_->activateWindow();
}

// Reads the backups of the present data file and lets the user pick one. The dialog is opened
// without waiting for it, so this method returns while it is still up, and the restoring happens
// in the accepted handler.
void MainWindow::ShowRestoreBackup() {
    if (restoreBackup_ != nullptr) {
        restoreBackup_->raise();
        return;
    }
    const std::filesystem::path& file = session_.DataFilePath;
    // Declared outside the block so that the busy status ends before the dialog appears. Without a
    // data file there is nothing to look for, the list stays empty, and the dialog is told so by
    // its second argument.
    std::vector<BackupSummary> backups;
    {
        const BusyStatus busy(*this, "Please wait, reading the backups...");
        backups = file.empty() ? std::vector<BackupSummary>() : SummarizeBackups(file, *store_);
    }
    restoreBackup_ = new RestoreBackupWindow(backups, !file.empty(), this);
    restoreBackup_->setAttribute(Qt::WA_DeleteOnClose);
    restoreBackup_->setWindowIcon(windowIcon());
    // Runs only when the dialog is accepted. The steps are dropped if the restore succeeded, as
    // they describe changes to the tallies it replaced, while the title is refreshed either way
    // because the read-only mark may differ.
    connect(restoreBackup_, &QDialog::accepted, this, [this] {
        const std::filesystem::path chosen = restoreBackup_->chosen();
        if (RestoreBackupCommand(*store_, session_, *this, chosen)) {
            ForgetSteps();  // restored tallies count as unsaved: the next save keeps them
        }
        ShowWindowTitle();
    });
    restoreBackup_->open();
}

// The widget is made to stand alone by the window flag. That flag hides a widget, so it is set
// before show(). As with the history, the content is filled in on creation and kept current by
// RefreshNameWindows.
void MainWindow::ShowAliasesWindow() {
    if (aliases_ == nullptr) {
        aliases_ = new AliasesWindow(*store_, this);
        aliases_->setWindowFlag(Qt::Window);
        aliases_->setObjectName(QStringLiteral("frmAliases"));
        aliases_->setAttribute(Qt::WA_DeleteOnClose);
        aliases_->setWindowIcon(windowIcon());
        aliases_->resize(600, 360);
        connect(aliases_, &AliasesWindow::aliasAdditionRequested, this, &MainWindow::AddAlias);
        connect(aliases_, &AliasesWindow::aliasRemovalRequested, this, &MainWindow::RemoveAlias);
        aliases_->ShowAliases(session_.history);
    }
    aliases_->show();
    aliases_->raise();
    aliases_->activateWindow();
}

void MainWindow::ShowLikelyDuplicatesWindow() {
    if (likelyDuplicates_ == nullptr) {
        likelyDuplicates_ = new LikelyDuplicatesWindow(*store_, this);
        likelyDuplicates_->setWindowFlag(Qt::Window);
        likelyDuplicates_->setObjectName(QStringLiteral("frmLikelyDuplicates"));
        likelyDuplicates_->setAttribute(Qt::WA_DeleteOnClose);
        likelyDuplicates_->setWindowIcon(windowIcon());
        connect(likelyDuplicates_, &LikelyDuplicatesWindow::mergeRequested, this,
                &MainWindow::MergeNames);
        connect(likelyDuplicates_, &LikelyDuplicatesWindow::notSameRequested, this,
                &MainWindow::SayNotSame);
        // Fills in the pairs before the first show, as the size is reckoned from the rows.
        ShowLikelyDuplicates();
    }
    likelyDuplicates_->show();
    likelyDuplicates_->raise();
    likelyDuplicates_->activateWindow();
}

// Resizes at each refill, not only at the first: other names may need wider columns.
void MainWindow::ShowLikelyDuplicates() {
    likelyDuplicates_->ShowPairs(session_.history);
    // The pairs' buttons stay in sight, within the screen.
    const QSize room = screen()->availableGeometry().size() * 9 / 10;
    // The limit is applied last so that a small screen wins over the minimum. On an area of 1920
    // by 1080 the room is 1728 by 972; a hint of 500 by 200 is raised to 560 by 360 and fits. On
    // an area of 600 by 400 the room is 540 by 360, and the width of 560 is cut to 540.
    likelyDuplicates_->resize(
        likelyDuplicates_->sizeHint().expandedTo(QSize(560, 360)).boundedTo(room));
}

// With no row singled out the text is empty, and the clipboard keeps what it had.
void MainWindow::CopySelectedRow(const KillList& list) {
    const QString row = list.SelectedRowText();
    if (!row.isEmpty()) {
        QGuiApplication::clipboard()->setText(row);
    }
}

// Brings all lists in line with the store. The refill comes first because the row selected next
// has to be one of the new rows; in an empty model the index is invalid and SelectIndex clears the
// selection. The highlight goes back to the first slot's row, so what was selected before is not
// kept.
void MainWindow::RefreshCharacterList() {
    characters_->Refill();
    // The lowest slot's row, the model's first. Selecting it may show its monsters already;
    // showing them once more covers an empty list too.
    lstCharacters_->SelectIndex(characters_->index(0, kNameColumn));
    ShowSelectedCharacter();
    // Every command that changes the tallies ends here.
    RefreshNameWindows();
}

// Refills those of the three name windows that are open. Changes to aliases and pairs call this
// directly, as they leave the characters and kills alone and should not move the highlight.
void MainWindow::RefreshNameWindows() {
    if (history_ != nullptr) {
        history_->ShowHistory(session_.history, *store_);
    }
    if (aliases_ != nullptr) {
        aliases_->ShowAliases(session_.history);
    }
    if (likelyDuplicates_ != nullptr) {
        ShowLikelyDuplicates();
    }
    // The names or the selection may have changed, so whether a merge is possible is worked out
    // again for the same list.
    UseList(lastList_);
}

void MainWindow::RefreshMonsterList(CharacterSlot character) {
    monsters_->Refill(character);
    lstMonsters_->SelectIndex(monsters_->index(0, kNameColumn));  // the lowest slot's row
}

// Without a single row to go by, SelectedIndex is invalid, CharacterSlotAt turns that into the
// empty slot, and the monster list ends up empty. No case needs handling here.
void MainWindow::ShowSelectedCharacter() {
    RefreshMonsterList(characters_->CharacterSlotAt(lstCharacters_->SelectedIndex()));
}

// Follows the pattern of the undoable changes: describe the step, start a recorder, make the
// change, push what the recorder finished, refresh. If the user says no, the recorder goes out of
// scope and nothing is pushed.
void MainWindow::DeleteSelectedCharacter() {
    const CharacterSlot character = characters_->CharacterSlotAt(lstCharacters_->SelectedIndex());
    if (character.isNone()) {
        return;
    }
    // Worded beforehand, since the name is no longer in the store once the deletion is done.
    const std::string step = CharacterDeletionText(*store_, character);
    ChangeRecorder recorder(*store_, &session_.history);
    if (AskAndDeleteCharacter(*store_, *this, character, &session_.history)) {
        PushChange(recorder.Finish(step));
        RefreshCharacterList();
    }
}

void MainWindow::DeleteSelectedMonsterKills() {
    // The entry is one of the shown character's rows, whatever the character list does meanwhile.
    const CharacterSlot character = monsters_->character();
    const MonsterSlot monster = monsters_->MonsterSlotAt(lstMonsters_->SelectedIndex());
    if (character.isNone() || monster.isNone()) {
        return;
    }
    // As with a character, the text is made while both names and the count can still be read.
    const std::string step = KillsDeletionText(*store_, character, monster);
    ChangeRecorder recorder(*store_, &session_.history);
    if (AskAndDeleteMonsterKills(*store_, *this, character, monster, &session_.history)) {
        PushChange(recorder.Finish(step));
        RefreshCharacterList();
    }
}

// The list is recorded first because SelectedMerge looks at lastList_. The action is on exactly
// when the merge would have at least one name to fold in.
void MainWindow::UseList(KillList* list) {
    lastList_ = list;
    mergeAction_->setEnabled(!SelectedMerge().others.empty());
}

// Turns the selected rows of the list last used into slot numbers, from the top down. Fewer than
// two rows give a merge without others, which UseList and MergeNames both take to mean that there
// is nothing to do.
MergeSlots MainWindow::SelectedMerge() const {
    std::vector<int> chosen;
    const bool monsters = lastList_ == lstMonsters_;
    for (const QModelIndex& row : lastList_->SelectedRows()) {
        chosen.push_back(monsters ? monsters_->MonsterSlotAt(row).value()
                                  : characters_->CharacterSlotAt(row).value());
    }
    const NameKind kind = monsters ? NameKind::Monster : NameKind::Character;
    return chosen.size() < 2 ? MergeSlots{kind, 0, {}} : MergeOfSlots(*store_, kind, chosen);
}

// Serves the menu, the history window and the duplicates window. The proposal is cleaned once
// before the dialog, so that an empty one doesn't open it, and the user's choice is cleaned again
// afterwards, as it may differ from the proposal.
void MainWindow::MergeNames(const MergeSlots& proposed) {
    if (CleanMergeSlots(*store_, proposed).others.empty()) {
        return;
    }
    const std::optional<MergeSlots> chosen = dialogs_->ChooseMerge(*store_, proposed);
    if (!chosen) {
        return;
    }
    const MergeSlots merge = CleanMergeSlots(*store_, *chosen);
    const std::string step = MergeText(*store_, merge);  // while the names are there
    // Started after the dialog, so that it covers the merge and nothing that came before it.
    ChangeRecorder recorder(*store_, &session_.history);
    if (MergeCommand(*store_, &session_.history, *this, merge)) {
        PushChange(recorder.Finish(step));
        RefreshCharacterList();
        SetStatus("Done: " + step + ". Edit > Undo takes it back.");
    }
}

// The aliases are copied before the attempt, because the text for a refusal is worded from the
// state that led to it. A refused alias leaves no step behind.
void MainWindow::AddAlias(NameKind kind, const std::string& alias, const std::string& target) {
    const NameAliases before = session_.history.Aliases();
    ChangeRecorder recorder(*store_, &session_.history);
    if (!session_.history.AddAlias(kind, alias, target)) {
        Notify(AliasRefusedText(before, kind, alias, target));
        return;
    }
    PushChange(recorder.Finish(AliasAdditionText(alias, target)));
    RefreshNameWindows();
}

// The windows are refilled even if there was no such alias, so that one still listing it is
// corrected. The step is worded from the alias before that, as refilling may discard the row it
// came from.
void MainWindow::RemoveAlias(NameKind kind, const std::string& alias) {
    ChangeRecorder recorder(*store_, &session_.history);
    if (session_.history.RemoveAlias(kind, alias)) {
        PushChange(recorder.Finish(AliasRemovalText(alias)));
    }
    RefreshNameWindows();
}

// The names are copied out of their slots first: the history records the pair by name and not by
// slot number. No question is asked, since undo takes it back.
void MainWindow::SayNotSame(const LikelyDuplicate& pair) {
    const std::string first = NameOfSlot(*store_, pair.kind, pair.first);
    const std::string second = NameOfSlot(*store_, pair.kind, pair.second);
    ChangeRecorder recorder(*store_, &session_.history);
    session_.history.RecordNotSame(pair.kind, first, second);
    PushChange(recorder.Finish(NotSameText(first, second)));
    RefreshNameWindows();
}

// Takes the 1-based column; the first heading is column 1 and uses the first flag. Each column
// keeps its own direction, which flips at every click, also when another column was sorted in
// between.
void MainWindow::SortCharacters(int column) {
    bool& ascending = SortAscending_[static_cast<std::size_t>(column - 1)];
    ascending = !ascending;
    const QCursor before = lstCharacters_->cursor();
    lstCharacters_->setCursor(Qt::WaitCursor);
    lstCharacters_->SortListView(column, ascending);
    lstCharacters_->setCursor(before);
}

// This text arrives as UTF-8, while the kill report below is in Windows-1252, so the two need
// different conversions.
void MainWindow::CopyAsMarkdown() {
    const BusyStatus busy(*this, "Please wait, copying the table...");
    QGuiApplication::clipboard()->setText(FromUtf8(PartyMarkdown(*store_)));
}

void MainWindow::SendStatsToClipboard() {
    QString report;
    {
        // The inner block ends the busy status as soon as the clipboard is filled.
        const BusyStatus busy(*this, "Please wait, sending stats to clipboard...");
        report = FromWindows1252(KillReport(*store_));
        txtClipboard_->setPlainText(report);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(report);
    }
}

template <typename Import>
void MainWindow::ImportAsOneStep(Import import) {
    // The recorder must exist before the import starts, as the step is built from what happens
    // between here and Finish. However many pages are imported, they become one step.
    ChangeRecorder recorder(*store_, &session_.history);
    std::optional<ImportReport> report = import();
    // An import that gave no report adds no step, and RememberImport then keeps the earlier
    // report. The step's text is made before the report is moved away.
    if (report) {
        PushChange(recorder.Finish(ImportChangeText(*report)));
    }
    RememberImport(std::move(report));
}

// An empty change adds no step, so callers can pass on what Finish returns without looking. The
// stack takes ownership of the command, drops any steps that had been undone, and calls the
// command's redo at once. Pushing also signals indexChanged, which marks the tallies as unsaved.
// The callback brings the number boxes and the lists in line with the store.
void MainWindow::PushChange(std::optional<TallyChange> change) {
    if (change) {
        undoStack_->push(
            new TallyUndoCommand(std::move(*change), *store_, session_.history, [this] {
                ShowGameAndParty(store_->GameNumber(), store_->PartyNumber());
                RefreshCharacterList();
            }));
    }
}

void MainWindow::ForgetSteps() {
    // Emptying the steps counts as being back where the tallies were saved; they may not be.
    const std::int16_t dirty = store_->DataDirty();
    // This signals indexChanged if there were steps, and the handler then sets the mark to 0. Take
    // tallies marked 1: the mark drops to 0 here, resetClean makes the empty stack count as not
    // clean, and the last line sets the mark back to 1. Later changes that are undone then lead
    // back to unsaved tallies, as they should.
    undoStack_->clear();
    if (dirty != 0) {
        undoStack_->resetClean();
    }
    store_->SetDataDirty(dirty);
}

// Serves both the history window and the import report. It does not ask first; the status line
// points to undo instead.
void MainWindow::RemovePageKills(const LedgerPage& shown) {
    // The list the page was chosen from is refilled on the way.
    const LedgerPage page = shown;
    ChangeRecorder recorder(*store_, &session_.history);
    // The qualified name is needed because the member function of the same name hides the free
    // one.
    brennock::RemovePageKills(*store_, session_.history, page);
    PushChange(recorder.Finish(PageRemovalText(page)));
    RefreshCharacterList();
    SetStatus("The kills of " + page.page.file + " were taken off. Edit > Undo puts them back.");
}

// The report may be older than the history, so the page is looked up anew by size and digest and
// is not assumed to be there.
void MainWindow::RemovePageOfFingerprint(std::int64_t size, const std::string& digest) {
    if (const auto page = session_.history.FindCountedPage(size, digest)) {
        RemovePageKills(*page);
    } else {
        Notify(
            "This page's kills are no longer in the history: they were removed, or the "
            "tallies were blanked or opened from another file since.");
    }
}

// No report leaves the last one in place, so a cancelled import doesn't wipe what the window
// shows. An open window is refilled at once.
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

// The dialog starts in the folder last used for this kind of file, or is given an empty folder if
// the kind is neither pages nor data. The answer goes through Chosen, which remembers the new
// folder.
std::optional<std::filesystem::path> MainWindow::ChooseFileToOpen(
    const FileDialogRequest& request) {
    const auto folder = DialogFolder(request);
    const QString chosen = dialogs_->OpenFile(
        FromUtf8(request.title),
        FileFilter(FromUtf8(request.filterDescription), FromUtf8(request.filterPattern)),
        folder ? settings_->LastFolder(*folder) : QString());
    return Chosen(folder, chosen);
}

// Works like the dialog for opening, with a proposed file name in addition, and shares the same
// remembered folders.
std::optional<std::filesystem::path> MainWindow::ChooseFileToSave(
    const FileDialogRequest& request) {
    const auto folder = DialogFolder(request);
    const QString chosen = dialogs_->SaveFile(
        FromUtf8(request.title),
        FileFilter(FromUtf8(request.filterDescription), FromUtf8(request.filterPattern)),
        FromUtf8(request.startName), folder ? settings_->LastFolder(*folder) : QString());
    return Chosen(folder, chosen);
}

std::optional<UserSettings::Folder> MainWindow::DialogFolder(const FileDialogRequest& request) {
    // Told apart by the files they show: turn pages or data files. Others start where the
    // platform's dialog does.
    if (request.filterPattern == "*.htm*") {
        return UserSettings::Folder::TurnPages;
    }
    if (request.filterPattern == "*.mvk") {
        return UserSettings::Folder::DataFiles;
    }
    return std::nullopt;
}

// An empty answer means the dialog was cancelled, and the folder remembered before then stands.
// Otherwise the file's folder is kept, not the file: for /data/a.mvk it is /data.
std::optional<std::filesystem::path> MainWindow::Chosen(std::optional<UserSettings::Folder> folder,
                                                        const QString& chosen) {
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    if (folder) {
        settings_->RememberFolder(*folder, QFileInfo(chosen).absolutePath());
    }
    return ToPath(chosen);
}

// Only a success with a known path goes onto the recent files. The title is refreshed in any case.
void MainWindow::RememberDataFile(bool openedOrSaved) {
    if (openedOrSaved && !session_.DataFilePath.empty()) {
        settings_->AddRecentFile(FromPath(session_.DataFilePath));
        ShowRecentFiles();
    }
    ShowWindowTitle();
}

void MainWindow::ShowWindowTitle() {
    const QString title = QStringLiteral("Morvantis - Brennock");
    setWindowTitle(session_.ReadOnly() ? title + QStringLiteral(" (read-only)") : title);
}

// A file that is gone is taken off the list before the user is told. The check uses an error code,
// so a path that cannot be examined counts as not found and doesn't throw.
void MainWindow::OpenRecentFile(const QString& file) {
    if (file.isEmpty()) {
        return;
    }
    std::error_code ec;
    if (!std::filesystem::exists(ToPath(file), ec)) {
        settings_->RemoveRecentFile(file);
        ShowRecentFiles();
        Notify("The data file " + ToPath(file).string() +
               " was not found. It has been taken off the recent files.");
        return;
    }
    // From here on the same steps follow as for opening through the dialog.
    const bool read = OpenFileCommand(*store_, session_, *this, ToPath(file));
    if (read) {
        ForgetSteps();
    }
    RememberDataFile(read);
}

// Goes through all entries, not just the files: those beyond the list's end are emptied and
// hidden, so a shortened list leaves no old path behind. The submenu itself is greyed out when
// there are none.
void MainWindow::ShowRecentFiles() {
    const QStringList files = settings_->RecentFiles();
    for (std::size_t i = 0; i < recentFiles_.size(); ++i) {
        QAction* action = recentFiles_[i];
        const bool listed = static_cast<qsizetype>(i) < files.size();
        const QString file = listed ? files[static_cast<qsizetype>(i)] : QString();
        QString shown = QDir::toNativeSeparators(file);
        // A single ampersand would mark a shortcut letter and disappear, so R&D.mvk is written
        // R&&D.mvk. The entry's own shortcut is its number.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The path is filled in last, so a percent sign followed by a digit in a file name is not
        // taken for a placeholder.
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        action->setData(file);
        action->setVisible(listed);
    }
    recentMenu_->menuAction()->setEnabled(!files.isEmpty());
}

// Commands run in the window's own thread and hold up its event loop, so the label is painted at
// once; otherwise the text would appear only after the work it announces.
void MainWindow::SetStatus(std::string_view text) {
    lblStatus_->setText(FromUtf8(text));
    lblStatus_->repaint();
}

// Calls may nest. The depth goes 0, 1, 2, 1, 0 for a busy command inside another, and the cursor
// changes only at the first step up and the last step down. One release too many is ignored, as
// Qt's override cursors are a stack and each must be restored once.
void MainWindow::SetBusy(bool busy) {
    if (busy) {
        if (busyDepth_++ == 0) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

// Writes to the boxes only; the store is left to the caller. Painted at once for the same reason
// as the status line.
void MainWindow::ShowGameAndParty(std::int16_t game, std::int16_t party) {
    txtGame_->setText(QString::number(game));
    txtGame_->repaint();
    txtParty_->setText(QString::number(party));
    txtParty_->repaint();
}

// Gives the text as it stands in the box, converted to the encoding of the page texts, without
// applying or checking it first.
std::string MainWindow::TurnStartText() {
    return ToWindows1252(txtTurnStart_->text());
}

std::string MainWindow::TurnEndText() {
    return ToWindows1252(txtTurnEnd_->text());
}

void MainWindow::RefreshLists() {
    RefreshCharacterList();
}

bool MainWindow::PreviewsBatches() {
    return settings_->PreviewBatchImports();
}

bool MainWindow::ReviewImport(ImportPreview& preview) {
    return dialogs_->ReviewImport(preview);
}

// A total of zero ends the display. Otherwise the first call finds the bar hidden and paints it at
// once, and later ones are passed over until the pace allows the next, so single values may be
// left out.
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

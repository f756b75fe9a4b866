// SPDX-License-Identifier: MIT
#include "history_window.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStackedBarSeries>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <array>

#include "aliases_window.h"
#include "by_turn_csv.h"
#include "engine_text.h"
#include "history_names_page.h"
#include "likely_duplicates_window.h"

namespace brennock::ui {
namespace {

// Draws tables, a chart and pick lists of kills from one stored summary. ShowHistory replaces that
// summary and the list of counted pages, then the Show methods clear and refill their models from
// them; typing in the search box or changing a choice redraws from the same stored data. The pick
// lists end their own refill by drawing the table that depends on them. Characters and monster
// types are addressed in two ways: by index into the summary, which holds only until the next
// refill, and by slot, by which choices and hidden chart entries are remembered.
const QString kSizeKey = QStringLiteral("history/windowSize");

// One colour per character, told apart also in a party of a dozen.
QColor CharacterColour(std::size_t index) {
    // The index wraps round, so index 12 gets the first colour again. ShowChart passes a
    // character's index in the whole summary, not its place among those shown, so a search
    // recolours nobody.
    static const std::array<QColor, 12> colours = {
        QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
        QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
        QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
        QColor(0x17, 0xbe, 0xcf), QColor(0x39, 0x3b, 0x79), QColor(0xad, 0x49, 0x4a)};
    return colours[index % colours.size()];
}

// Editing is off because the models are refilled from the summary: a changed cell would reach only
// the model and be lost at the next refill. setModel also gives the view its selection model, so
// connections to that must be made after this call.
QTableView* NewTable(const QString& name, const QString& accessibleName, QStandardItemModel* model,
                     QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setAccessibleName(accessibleName);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return view;
}

// Stores the number itself and not its text, so a sortable table puts 9 before 10; as text, 10
// would come first. The cast picks a type QVariant takes without ambiguity, since std::int64_t is
// plain long on some platforms. The model owns the item once its row is appended.
QStandardItem* NumberItem(std::int64_t value) {
    auto* item = new QStandardItem;
    item->setData(static_cast<qlonglong>(value), Qt::DisplayRole);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QStandardItem* TextItem(const QString& text) {
    return new QStandardItem(text);
}

// There is no default case, so a compiler can warn when a kind is added and not handled. The last
// return serves only a value outside the enumerators.
QString ShortTurn(const HistoryTurn& turn) {
    switch (turn.kind) {
        case HistoryTurn::Kind::Before:
            return QStringLiteral("before");
        case HistoryTurn::Kind::Numbered:
            return FromUtf8(TurnText(turn));
        case HistoryTurn::Kind::None:
            return QStringLiteral("no turn");
    }
    return {};
}

// The indices of the entries whose names hold the text; all of them when none does.
template <typename Entries>
std::vector<std::size_t> Shown(const Entries& entries, const QString& text) {
    std::vector<std::size_t> all;
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        all.push_back(i);
        if (FromUtf8(entries[i].name).contains(text, Qt::CaseInsensitive)) {
            found.push_back(i);
        }
    }
    // One text searches two lists, characters and monster types. Text that names a monster type
    // may match no character, and the characters must then stay in view instead of leaving empty
    // tables.
    return text.isEmpty() || found.empty() ? all : found;
}

}  // namespace

// Builds the widgets first and connects them last: filling the chart kind box already changes its
// index, which would run ShowChart during construction if it were connected by then. The tables
// hold no rows until ShowHistory runs. Widgets created with this window as parent are handed to
// their tab or scroll area when added there.
HistoryWindow::HistoryWindow(const TallyStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window),
      search_(new QLineEdit(this)),
      tabs_(new QTabWidget(this)),
      turns_(new QStandardItemModel(this)),
      chartKind_(new QComboBox(this)),
      cumulative_(new QCheckBox(QStringLiteral("C&umulative"), this)),
      chart_(new QChartView(this)),
      character_(new QComboBox(this)),
      fromTurn_(new QComboBox(this)),
      toTurn_(new QComboBox(this)),
      bestTurn_(new QLabel(this)),
      spellings_(new QLabel(this)),
      characterMonsters_(new QStandardItemModel(this)),
      monster_(new QComboBox(this)),
      whoKilled_(new QStandardItemModel(this)),
      pageRows_(new QStandardItemModel(this)),
      removePage_(new QPushButton(QStringLiteral("&Remove this page's kills"), this)),
      names_(new HistoryNamesPage(store, this)),
      chartRebuild_(new QTimer(this)) {
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("History"));
    search_->setObjectName(QStringLiteral("txtHistorySearch"));
    search_->setPlaceholderText(QStringLiteral("Search characters and monster types"));
    search_->setClearButtonEnabled(true);
    tabs_->setObjectName(QStringLiteral("tabHistory"));

    turnsView_ =
        NewTable(QStringLiteral("lstHistoryTurns"), QStringLiteral("Kills per turn"), turns_, this);
    tabs_->addTab(turnsView_, QStringLiteral("&Turns"));

    auto* chartPage = new QWidget(this);
    chartKind_->setObjectName(QStringLiteral("cboChartKind"));
    // The order matters: ShowChart takes index 1 to mean stacked bars.
    chartKind_->addItems({QStringLiteral("Lines"), QStringLiteral("Stacked bars")});
    cumulative_->setObjectName(QStringLiteral("chkCumulative"));
    chart_->setObjectName(QStringLiteral("chtHistory"));
    chart_->setRenderHint(QPainter::Antialiasing);
    auto* chartControls = new QHBoxLayout;
    chartControls->addWidget(chartKind_);
    chartControls->addWidget(cumulative_);
    chartControls->addStretch();
    auto* chartLayout = new QVBoxLayout(chartPage);
    chartLayout->addLayout(chartControls);
    chartLayout->addWidget(chart_);
    tabs_->addTab(chartPage, QStringLiteral("C&hart"));

    auto* characterPage = new QWidget(this);
    character_->setObjectName(QStringLiteral("cboHistoryCharacter"));
    fromTurn_->setObjectName(QStringLiteral("cboTurnFrom"));
    toTurn_->setObjectName(QStringLiteral("cboTurnTo"));
    bestTurn_->setObjectName(QStringLiteral("lblBestTurn"));
    spellings_->setObjectName(QStringLiteral("lblSpellings"));
    spellings_->setWordWrap(true);
    auto* characterForm = new QFormLayout;
    characterForm->addRow(QStringLiteral("Character:"), character_);
    auto* range = new QHBoxLayout;
    range->addWidget(fromTurn_);
    range->addWidget(new QLabel(QStringLiteral("to"), this));
    range->addWidget(toTurn_);
    range->addStretch();
    characterForm->addRow(QStringLiteral("Turns:"), range);
    auto* characterLayout = new QVBoxLayout(characterPage);
    characterLayout->addLayout(characterForm);
    characterLayout->addWidget(bestTurn_);
    characterLayout->addWidget(spellings_);
    auto* monstersView =
        NewTable(QStringLiteral("lstCharacterMonsters"), QStringLiteral("Kills by monster type"),
                 characterMonsters_, this);
    // A click on a heading sorts by that column; the kills come from NumberItem and so sort as
    // numbers.
    monstersView->setSortingEnabled(true);
    characterLayout->addWidget(monstersView);
    tabs_->addTab(characterPage, QStringLiteral("&Character"));

    auto* whoPage = new QWidget(this);
    monster_->setObjectName(QStringLiteral("cboWhoKilled"));
    auto* whoForm = new QFormLayout;
    whoForm->addRow(QStringLiteral("Monster type:"), monster_);
    auto* whoLayout = new QVBoxLayout(whoPage);
    whoLayout->addLayout(whoForm);
    auto* whoView =
        NewTable(QStringLiteral("lstWhoKilled"), QStringLiteral("Who killed it"), whoKilled_, this);
    whoView->setSortingEnabled(true);
    whoLayout->addWidget(whoView);
    tabs_->addTab(whoPage, QStringLiteral("&Who killed"));

    auto* pagesPage = new QWidget(this);
    // Sorting stays off here, since the remove button uses the selected row of the view as an
    // index into pages_.
    pagesView_ = NewTable(QStringLiteral("lstHistoryPages"), QStringLiteral("Pages counted"),
                          pageRows_, this);
    pagesView_->setSelectionMode(QAbstractItemView::SingleSelection);
    removePage_->setObjectName(QStringLiteral("btnRemovePage"));
    removePage_->setEnabled(false);
    auto* pageButtons = new QHBoxLayout;
    pageButtons->addStretch();
    pageButtons->addWidget(removePage_);
    auto* pagesLayout = new QVBoxLayout(pagesPage);
    pagesLayout->addWidget(pagesView_);
    pagesLayout->addLayout(pageButtons);
    tabs_->addTab(pagesPage, QStringLiteral("&Pages"));
    names_->setObjectName(QStringLiteral("pagHistoryNames"));
    // The names need more room than the other tabs; a small window scrolls them.
    auto* namesScroll = new QScrollArea(this);
    namesScroll->setFrameShape(QFrame::NoFrame);
    namesScroll->setWidgetResizable(true);
    namesScroll->setWidget(names_);
    tabs_->addTab(namesScroll, QStringLiteral("&Names"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search_);
    layout->addWidget(tabs_);

    connect(search_, &QLineEdit::textChanged, this, [this] { ShowAll(); });
    connect(chartKind_, &QComboBox::currentIndexChanged, this, [this] { ShowChart(); });
    connect(cumulative_, &QCheckBox::toggled, this, [this] { ShowChart(); });
    connect(character_, &QComboBox::currentIndexChanged, this, [this] { ShowCharacter(); });
    connect(fromTurn_, &QComboBox::currentIndexChanged, this, [this] { ShowCharacter(); });
    connect(toTurn_, &QComboBox::currentIndexChanged, this, [this] { ShowCharacter(); });
    connect(monster_, &QComboBox::currentIndexChanged, this, [this] { ShowWhoKilled(); });
    connect(pagesView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { removePage_->setEnabled(pagesView_->selectionModel()->hasSelection()); });
    connect(removePage_, &QPushButton::clicked, this, [this] {
        const QModelIndexList rows = pagesView_->selectionModel()->selectedRows();
        if (!rows.isEmpty()) {
            // Row n of the view is pages_[n], because ShowPages appends the rows in that order.
            // The bound is checked because ShowHistory replaces pages_ some steps before the rows
            // are refilled.
            const auto row = static_cast<std::size_t>(rows.front().row());
            if (row < pages_.size()) {
                emit pageRemovalRequested(pages_[row]);  // the window may be refilled meanwhile
            }
        }
    });
    // These connect signal to signal, so a request passes through this window unchanged. The two
    // inner windows must exist as soon as names_ is constructed.
    connect(names_, &HistoryNamesPage::mergeRequested, this, &HistoryWindow::mergeRequested);
    connect(names_->likelyDuplicates(), &LikelyDuplicatesWindow::mergeRequested, this,
            &HistoryWindow::mergeRequested);
    connect(names_->likelyDuplicates(), &LikelyDuplicatesWindow::notSameRequested, this,
            &HistoryWindow::notSameRequested);
    connect(names_->aliases(), &AliasesWindow::aliasAdditionRequested, this,
            &HistoryWindow::aliasAdditionRequested);
    connect(names_->aliases(), &AliasesWindow::aliasRemovalRequested, this,
            &HistoryWindow::aliasRemovalRequested);
    // An interval of 0 runs the rebuild on return to the event loop. Starting a timer that is
    // already running restarts it, so several requests before then end in one rebuild.
    chartRebuild_->setSingleShot(true);
    chartRebuild_->setInterval(0);
    connect(chartRebuild_, &QTimer::timeout, this, [this] { ShowChart(); });

    // The default of 960 by 600 holds until closeEvent has saved a size.
    resize(QSettings().value(kSizeKey, QSize(960, 600)).toSize());
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::closeEvent(QCloseEvent* event) {
    QSettings().setValue(kSizeKey, size());
    QWidget::closeEvent(event);
}

// Both stored copies must be replaced before anything is drawn, since ShowAll reads summary_ and
// ShowPages reads pages_. The search text and the hidden chart entries are left as they are, and
// the pick lists try to keep their choices.
void HistoryWindow::ShowHistory(const Ledger& history, const TallyStore& store) {
    summary_ = SummarizeHistory(history, store);
    pages_ = history.CountedPages();
    ShowAll();
    ShowPages();
    names_->ShowNames(history);
}

// Appends one row for each entry of pages_, in the same order, which the remove button relies on.
// clear() drops the headings together with the rows, so they have to be set again on every refill,
// as in the other tables.
void HistoryWindow::ShowPages() {
    pageRows_->clear();
    pageRows_->setHorizontalHeaderLabels({QStringLiteral("Turn"), QStringLiteral("Page"),
                                          QStringLiteral("Counted"), QStringLiteral("Kills")});
    for (const LedgerPage& page : pages_) {
        // A time with an offset is shown in local time: 14:00Z reads as 16:00 where the clock is
        // two hours ahead. Text that is not an ISO date gives an empty cell.
        const QDateTime at = QDateTime::fromString(FromUtf8(page.at), Qt::ISODate);
        pageRows_->appendRow(
            {TextItem(page.page.turn ? ShortTurn(HistoryTurn::Numbered(*page.page.turn))
                                     : ShortTurn(HistoryTurn::NoTurn())),
             TextItem(FromUtf8(page.page.file)),
             TextItem(QLocale().toString(at.toLocalTime(), QLocale::ShortFormat)),
             NumberItem(page.kills)});
    }
    // Clearing the model resets the selection without a selectionChanged signal, so the button
    // would otherwise stay enabled with no page selected.
    removePage_->setEnabled(false);
}

// ShowCharacter and ShowWhoKilled are not called here, because the two choice methods end with
// them once the boxes are refilled.
void HistoryWindow::ShowAll() {
    ShowTurns();
    ShowChart();
    ShowCharacterChoices();
    ShowMonsterChoices();
}

// Every character, unless the search text names some: then those.
std::vector<std::size_t> HistoryWindow::ShownCharacters() const {
    return Shown(summary_.characters, search_->text());
}

// The indices point into summary_.monsters and hold only until summary_ is replaced.
std::vector<std::size_t> HistoryWindow::ShownMonsters() const {
    return Shown(summary_.monsters, search_->text());
}

// The index is not checked; callers count up to summary_.turns.size().
QString HistoryWindow::TurnCell(std::size_t turn) const {
    return ShortTurn(summary_.turns[turn]);
}

// Headings and rows walk the same list of characters in the same order, which keeps the columns
// aligned. With two characters shown, each row has 2 + 2 + 2 = 6 cells: turn and pages, the
// characters, total and change.
void HistoryWindow::ShowTurns() {
    const std::vector<std::size_t> characters = ShownCharacters();
    turns_->clear();
    QStringList headings = {QStringLiteral("Turn"), QStringLiteral("Pages")};
    for (const std::size_t c : characters) {
        headings << FromUtf8(summary_.characters[c].name);
    }
    headings << QStringLiteral("Party total") << QStringLiteral("Change");
    turns_->setHorizontalHeaderLabels(headings);
    for (std::size_t turn = 0; turn < summary_.turns.size(); ++turn) {
        QList<QStandardItem*> row = {TextItem(TurnCell(turn)), NumberItem(summary_.pages[turn])};
        for (const std::size_t c : characters) {
            row << NumberItem(summary_.kills[turn][c]);
        }
        // The total is asked for by turn alone, so it does not depend on which characters the
        // search leaves in the columns.
        row << NumberItem(summary_.PartyKills(turn));
        const auto change = summary_.ChangeFromTurnBefore(turn);
        if (change) {
            QStandardItem* item = NumberItem(*change);
            if (*change > 0) {
                // setText replaces the stored number by text but keeps the alignment. In a
                // sortable table this cell would then sort as text; this table is not sortable.
                item->setText(QStringLiteral("+%1").arg(*change));
            }
            row << item;
        } else {
            // The empty cell keeps the row as long as the headings when there is no change to
            // report.
            row << TextItem(QString());
        }
        turns_->appendRow(row);
    }
}

// Builds a whole new chart and swaps it in at the end instead of editing the one on screen, so no
// series or axis of the former kind has to be removed. The order of calls matters to Qt Charts:
// axes and series must be added to the chart before a series is attached to an axis.
void HistoryWindow::ShowChart() {
    auto* chart = new QChart;
    chart->setTitle(cumulative_->isChecked() ? QStringLiteral("Kills up to each turn")
                                             : QStringLiteral("Kills per turn"));
    QStringList categories;
    for (std::size_t turn = 0; turn < summary_.turns.size(); ++turn) {
        categories << TurnCell(turn);
    }
    const bool bars = chartKind_->currentIndex() == 1;
    // Lines label every so many turns, so that the labels of a long campaign stay readable;
    // bars stand for one turn each and are labelled only while the labels fit.
    constexpr qsizetype kReadableLabels = 15;
    QAbstractAxis* turnAxis = nullptr;
    if (bars) {
        auto* axis = new QBarCategoryAxis(chart);
        axis->append(categories);
        if (categories.size() > kReadableLabels) {
            axis->setLabelsVisible(false);
            // An axis without labels leaves its title no room: the chart's title tells the turns.
            chart->setTitle(chart->title() + QStringLiteral(", turns ") + categories.front() +
                            QStringLiteral(" to ") + categories.back());
        }
        turnAxis = axis;
    } else {
        auto* axis = new QCategoryAxis(chart);
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // The step grows so that at most 15 labels appear: 15 turns give 1 + 14 / 15 = 1, 16 turns
        // give 2 and so 8 labels, 30 turns give 2 and so 15 labels. Without turns the division
        // yields 0 and the loop does not run.
        const qsizetype step = 1 + (categories.size() - 1) / kReadableLabels;
        for (qsizetype i = 0; i < categories.size(); i += step) {
            axis->append(categories[i], static_cast<double>(i));
        }
        // A single turn would make the range 0 to 0, so the upper end is at least 1.
        axis->setRange(0, std::max<double>(1, static_cast<double>(categories.size() - 1)));
        turnAxis = axis;
    }
    auto* killAxis = new QValueAxis(chart);
    killAxis->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(turnAxis, Qt::AlignBottom);
    chart->addAxis(killAxis, Qt::AlignLeft);
    const std::vector<std::size_t> characters = ShownCharacters();
    QStackedBarSeries* stacked = bars ? new QStackedBarSeries(chart) : nullptr;
    double highest = 0;
    // Holds the height each turn's bar has reached while characters are stacked on it. Kills of 3
    // and 4 in a turn give 3, then 7, so the axis is fitted to the tallest whole bar and not to
    // the largest piece.
    std::vector<double> stackHeights(summary_.turns.size());
    for (const std::size_t c : characters) {
        // Hidden characters are remembered by slot, because index c may mean another character
        // after the next refill.
        const int slot = summary_.characters[c].slot.value();
        const bool hidden = hiddenInChart_.contains(slot);
        const QString name = FromUtf8(summary_.characters[c].name);
        std::vector<double> values;
        double running = 0;
        for (std::size_t turn = 0; turn < summary_.turns.size(); ++turn) {
            const auto kills = static_cast<double>(summary_.kills[turn][c]);
            // Kills of 3, 0 and 5 are plotted as 3, 3 and 8 when cumulative, and unchanged
            // otherwise.
            running = cumulative_->isChecked() ? running + kills : kills;
            values.push_back(running);
        }
        if (stacked != nullptr) {
            auto* set = new QBarSet(name, stacked);
            set->setColor(CharacterColour(c));
            set->setBorderColor(CharacterColour(c));
            for (std::size_t turn = 0; turn < values.size(); ++turn) {
                // A hidden character gets a set of zeros instead of none: the bars shrink, but its
                // legend entry remains and can be clicked again.
                const double value = hidden ? 0 : values[turn];
                *set << value;
                stackHeights[turn] += value;
                highest = std::max(highest, stackHeights[turn]);
            }
            stacked->append(set);
        } else {
            auto* line = new QLineSeries(chart);
            line->setName(name);
            line->setPen(QPen(CharacterColour(c), 2));
            for (std::size_t turn = 0; turn < values.size(); ++turn) {
                line->append(static_cast<double>(turn), values[turn]);
                // A hidden line does not raise the axis, so the visible ones can use the full
                // height.
                highest = std::max(highest, hidden ? 0.0 : values[turn]);
            }
            chart->addSeries(line);
            line->attachAxis(turnAxis);
            line->attachAxis(killAxis);
            line->setVisible(!hidden);
        }
    }
    if (stacked != nullptr) {
        chart->addSeries(stacked);
        stacked->attachAxis(turnAxis);
        stacked->attachAxis(killAxis);
    }
    // The upper end is at least 1, so a chart without kills still has a range. Rounding to nice
    // numbers works on the range set here and therefore comes second.
    killAxis->setRange(0, std::max(1.0, highest));
    killAxis->applyNiceNumbers();
    // A click on a character in the legend hides it, or shows it again.
    const QList<QLegendMarker*> markers = chart->legend()->markers();
    // Marker i belongs to characters[i], as there is one marker per line or bar set, in the order
    // the loop above added them. The names, the dimming and the clicks all depend on that order.
    for (std::size_t i = 0; i < characters.size() && i < static_cast<std::size_t>(markers.size());
         ++i) {
        QLegendMarker* marker = markers[static_cast<qsizetype>(i)];
        const int slot = summary_.characters[characters[i]].slot.value();
        // Hiding a line series hides its marker as well; without this call there would be nothing
        // left to click to bring the line back.
        marker->setVisible(true);
        if (hiddenInChart_.contains(slot)) {
            QColor dim = marker->labelBrush().color();
            dim.setAlphaF(0.4);
            marker->setLabelBrush(dim);
        }
        connect(marker, &QLegendMarker::clicked, this, [this, slot] {
            // remove() returns whether the slot was in the set, so one click takes it out and the
            // next puts it in. The slot is captured by value, because the loop is long over when a
            // click arrives.
            if (!hiddenInChart_.remove(slot)) {
                hiddenInChart_.insert(slot);
            }
            chartRebuild_->start();
        });
    }
    chart->legend()->setAlignment(Qt::AlignRight);
    // Fetched before setChart, after which chart() returns the new one. On the first call this is
    // the empty chart that QChartView creates for itself.
    QChart* old = chart_->chart();
    chart_->setChart(chart);
    old->deleteLater();  // a chart view does not delete the chart it is given a new one for
}

// Refills the three boxes while keeping the user's choices: the character by slot, the turns by
// position in the list. Signals are blocked because clearing and adding items change the current
// index, which would run ShowCharacter on half-filled boxes; it is called once at the end instead.
void HistoryWindow::ShowCharacterChoices() {
    const QVariant chosen = character_->currentData();
    const QSignalBlocker blockCharacter(character_);
    const QSignalBlocker blockFrom(fromTurn_);
    const QSignalBlocker blockTo(toTurn_);
    character_->clear();
    for (const std::size_t c : ShownCharacters()) {
        character_->addItem(FromUtf8(summary_.characters[c].name),
                            summary_.characters[c].slot.value());
    }
    // findData returns -1 when the chosen character is no longer listed, and the first one is
    // taken then. With an empty list the index stays -1, which ShowCharacter checks for.
    character_->setCurrentIndex(std::max(0, character_->findData(chosen)));
    const int from = fromTurn_->currentIndex();
    const int to = toTurn_->currentIndex();
    // Must be worked out before the boxes are cleared, while count() is still the old one. With
    // five turns and the last chosen, index 4 equals 5 - 1, so a sixth turn moves the end to index
    // 5; an end at index 2 stays there. A negative index means the box was never filled.
    const bool wholeRange = to < 0 || to == toTurn_->count() - 1;
    fromTurn_->clear();
    toTurn_->clear();
    for (std::size_t turn = 0; turn < summary_.turns.size(); ++turn) {
        fromTurn_->addItem(TurnCell(turn));
        toTurn_->addItem(TurnCell(turn));
    }
    fromTurn_->setCurrentIndex(std::clamp(from, 0, fromTurn_->count() - 1));
    // A range that reached the last turn goes on reaching it as turns are added.
    toTurn_->setCurrentIndex(wholeRange ? toTurn_->count() - 1
                                        : std::clamp(to, 0, toTurn_->count() - 1));
    ShowCharacter();
}

// Clears the table and both labels before anything else, so the early return leaves headings
// without rows and no text of a former character.
void HistoryWindow::ShowCharacter() {
    characterMonsters_->clear();
    characterMonsters_->setHorizontalHeaderLabels(
        {QStringLiteral("Monster type"), QStringLiteral("Kills"), QStringLiteral("First kill")});
    bestTurn_->clear();
    spellings_->clear();
    if (character_->currentIndex() < 0 || fromTurn_->currentIndex() < 0) {
        return;
    }
    const CharacterSlot character(character_->currentData().toInt());
    const auto from = static_cast<std::size_t>(fromTurn_->currentIndex());
    // An end before the start counts as the start: from index 5 to index 2 covers turn index 5
    // alone.
    const auto to =
        static_cast<std::size_t>(std::max(fromTurn_->currentIndex(), toTurn_->currentIndex()));
    // Indexed by slot number; the extra element makes kMonsterSlots itself a valid index.
    std::vector<bool> shown(kMonsterSlots + 1);
    for (const std::size_t m : ShownMonsters()) {
        shown[static_cast<std::size_t>(summary_.monsters[m].slot.value())] = true;
    }
    for (const MonsterKills& kills : KillsByMonster(summary_, character, from, to)) {
        if (!shown[static_cast<std::size_t>(kills.monster.value())]) {
            continue;
        }
        // The search cannot fail, so the result is used unchecked: only slots taken from
        // summary_.monsters were marked in shown, and others were skipped above.
        const auto m =
            std::find_if(summary_.monsters.begin(), summary_.monsters.end(),
                         [&](const auto& monster) { return monster.slot == kills.monster; });
        characterMonsters_->appendRow({TextItem(FromUtf8(m->name)), NumberItem(kills.kills),
                                       TextItem(FromUtf8(TurnLabel(kills.firstKill)))});
    }
    // The best turn is sought without from and to, so changing the range of turns does not change
    // it. The index below is dereferenced unchecked because the character in the box was filled in
    // from this same summary.
    if (const auto best = BestTurn(summary_, character)) {
        const auto c = *summary_.CharacterIndex(character);
        bestTurn_->setText(QStringLiteral("Best turn: %1, with %2 kills")
                               .arg(FromUtf8(TurnLabel(summary_.turns[*best])))
                               .arg(summary_.kills[*best][c]));
    } else {
        bestTurn_->setText(QStringLiteral("Best turn: none yet"));
    }
    const auto c = summary_.CharacterIndex(character);
    if (c && summary_.characters[*c].spellingsShareSlot) {
        spellings_->setText(QStringLiteral("The pages spell this character in several ways "
                                           "(%1); the data file keeps them as one.")
                                .arg(FromUtf8(summary_.characters[*c].name)));
    }
}

// Works like ShowCharacterChoices: the choice is kept by slot, falls back to the first entry when
// it is gone, and ShowWhoKilled is called by hand because the signal is blocked.
void HistoryWindow::ShowMonsterChoices() {
    const QVariant chosen = monster_->currentData();
    const QSignalBlocker block(monster_);
    monster_->clear();
    for (const std::size_t m : ShownMonsters()) {
        monster_->addItem(FromUtf8(summary_.monsters[m].name), summary_.monsters[m].slot.value());
    }
    monster_->setCurrentIndex(std::max(0, monster_->findData(chosen)));
    ShowWhoKilled();
}

void HistoryWindow::ShowWhoKilled() {
    whoKilled_->clear();
    whoKilled_->setHorizontalHeaderLabels(
        {QStringLiteral("Character"), QStringLiteral("Kills"), QStringLiteral("First kill")});
    if (monster_->currentIndex() < 0) {
        return;
    }
    // No range of turns is passed: the turns chosen on the character tab have no effect here.
    for (const CharacterKills& kills :
         WhoKilled(summary_, MonsterSlot(monster_->currentData().toInt()))) {
        // Dereferenced unchecked, which relies on WhoKilled naming only characters that this same
        // summary holds.
        const auto c = *summary_.CharacterIndex(kills.character);
        whoKilled_->appendRow({TextItem(FromUtf8(summary_.characters[c].name)),
                               NumberItem(kills.kills),
                               TextItem(FromUtf8(TurnLabel(kills.firstKill)))});
    }
}

}  // namespace brennock::ui

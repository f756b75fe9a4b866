// SPDX-License-Identifier: MIT
#include "history_window.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QStackedBarSeries>
#include <QTableView>

#include "window_fixture.h"

namespace brennock::ui {
namespace {

// Fills the tallies by importing small turn pages through the menu, opens the history window and
// reads its tables, boxes and chart as a user would see them. ImportFolder comes before Open in
// the tests that need data, and one test imports again while the window is open to see it follow.
// The helpers find widgets by object name and turn table cells and headings into string lists, so
// an expectation covers a whole column with its order and length.
class HistoryWindowTest : public MainWindowTest {
  protected:
    // Writes the pages into one folder and hands the file dialog the path of the one written last;
    // the batch import then reads the whole folder. Pages of an earlier call in the same test are
    // still there and are read again, but are not counted twice.
    void ImportFolder(std::vector<std::pair<const char*, std::string>> pages) {
        std::filesystem::path first;
        for (const auto& [name, text] : pages) {
            first = folder.Write(std::string("pages/") + name, text);
        }
        dialogs.files = {QString::fromStdString(first.string())};
        Trigger("mnuFileBatch");
    }
    HistoryWindow* Open() {
        Trigger("mnuFileHistory");
        auto* history = window->findChild<HistoryWindow*>("frmHistory");
        EXPECT_NE(history, nullptr);
        return history;
    }
    // A missing widget is reported under its name, and null is returned.
    template <typename T>
    static T* In(HistoryWindow* history, const char* name) {
        T* widget = history->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The cells of one column of a table, from the top.
    static QStringList Column(QTableView* table, int column) {
        QStringList cells;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            cells << table->model()->index(row, column).data().toString();
        }
        return cells;
    }
    static QStringList Headings(QTableView* table) {
        QStringList headings;
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            headings << table->model()->headerData(column, Qt::Horizontal).toString();
        }
        return headings;
    }
};

// An empty turn line still leaves its line break, which makes a page that names no turn.
std::string Page(std::string_view turnLine, std::string_view kills) {
    return "Party# 1234 of game # 56\r\n" + std::string(turnLine) + "\r\n" + std::string(kills) +
           "\r\n";
}

TEST_F(HistoryWindowTest, ShowsTheTurnsAndFollowsEveryChange) {
    // By turn, the party has 2 + 1 = 3 kills, then 5, and 1 on the page without a turn.
    ImportFolder({{"t1.htm", Page("Turn# :1", "Ariel: killing 2 Orcs\r\nBorin: killing 1 Orc")},
                  {"t2.htm", Page("Turn# :2", "Ariel: killing 5 Orcs")},
                  {"t3.htm", Page("", "Borin: killing 1 Troll")}});
    HistoryWindow* history = Open();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    // The window must not be modal, or the menu actions further down could not be used while it is
    // open.
    EXPECT_FALSE(history->isModal());
    EXPECT_EQ(window->findChild<QAction*>("mnuFileHistory")->text(), "&History...");
    EXPECT_EQ(window->findChild<QAction*>("mnuFileHistory")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_H));
    auto* turns = In<QTableView>(history, "lstHistoryTurns");
    EXPECT_EQ(Headings(turns),
              (QStringList{"Turn", "Pages", "Ariel", "Borin", "Party total", "Change"}));
    EXPECT_EQ(Column(turns, 0), (QStringList{"1", "2", "no turn"}));
    EXPECT_EQ(Column(turns, 2), (QStringList{"2", "5", "0"}));
    EXPECT_EQ(Column(turns, 4), (QStringList{"3", "5", "1"}));
    // The change is 5 - 3 = +2 for turn 2. Turn 1 has no turn before it, and the page without a
    // turn has no place in the sequence, so both stay blank.
    EXPECT_EQ(Column(turns, 5), (QStringList{"", "+2", ""}));

    // Live: an import, a blanking.
    ImportFolder({{"t4.htm", Page("Turn# :4", "Borin: killing 3 Orcs")}});
    // Turn 4 is put in after turn 2 and ahead of the row without a turn, which stays last.
    EXPECT_EQ(Column(turns, 0), (QStringList{"1", "2", "4", "no turn"}));
    // The answer has to be queued before the action, which asks before it blanks the tallies.
    dialogs.answers = {true};
    Trigger("mnuFileNew");
    EXPECT_EQ(turns->model()->rowCount(), 0);
}

TEST_F(HistoryWindowTest, TheSearchNarrowsCharactersAndTypes) {
    ImportFolder({{"t1.htm", Page("Turn# :1", "Ariel: killing 2 Orcs\r\nBorin: killing 1 Troll")}});
    HistoryWindow* history = Open();
    auto* turns = In<QTableView>(history, "lstHistoryTurns");
    auto* search = In<QLineEdit>(history, "txtHistorySearch");
    // Part of a name in small letters is enough to find Borin.
    search->setText("bor");
    EXPECT_EQ(Headings(turns), (QStringList{"Turn", "Pages", "Borin", "Party total", "Change"}));
    EXPECT_EQ(In<QComboBox>(history, "cboHistoryCharacter")->count(), 1);
    // A text that names a type narrows the types and leaves every character.
    search->setText("troll");
    // Turn, Pages, Ariel, Borin, Party total and Change: no character column has gone.
    EXPECT_EQ(turns->model()->columnCount(), 6);
    auto* monsters = In<QComboBox>(history, "cboWhoKilled");
    ASSERT_EQ(monsters->count(), 1);
    EXPECT_EQ(monsters->currentText(), "Troll");
    EXPECT_EQ(Column(In<QTableView>(history, "lstWhoKilled"), 0), QStringList{"Borin"});
}

TEST_F(HistoryWindowTest, OneCharacterByTypeWithBestTurn) {
    ImportFolder({{"t1.htm", Page("Turn# :1", "Ariel: killing 2 Orcs")},
                  {"t2.htm", Page("Turn# :2", "Ariel: killing 5 Orcs and 1 Troll")}});
    HistoryWindow* history = Open();
    auto* table = In<QTableView>(history, "lstCharacterMonsters");
    // Orcs add up over the turns, 2 + 5 = 7. Their row names turn 1, where the first were killed,
    // and not turn 2 with the larger number.
    EXPECT_EQ(Column(table, 1), (QStringList{"7", "1"}));
    EXPECT_EQ(Column(table, 2), (QStringList{"Turn 1", "Turn 2"}));
    // Turn 2 wins with 5 Orcs and 1 Troll, 6 kills in all against 2.
    EXPECT_EQ(In<QLabel>(history, "lblBestTurn")->text(), "Best turn: Turn 2, with 6 kills");
    // The first entry is turn 1, so the range now ends there: 2 Orcs are left and the Troll row
    // goes.
    In<QComboBox>(history, "cboTurnTo")->setCurrentIndex(0);
    EXPECT_EQ(Column(table, 1), QStringList{"2"});
}

TEST_F(HistoryWindowTest, TheChartSwitchesKindAndTheLegendHidesACharacter) {
    ImportFolder({{"t1.htm", Page("Turn# :1", "Ariel: killing 2 Orcs\r\nBorin: killing 1 Orc")},
                  {"t2.htm", Page("Turn# :2", "Ariel: killing 5 Orcs")}});
    HistoryWindow* history = Open();
    auto* view = In<QChartView>(history, "chtHistory");
    ASSERT_EQ(view->chart()->series().size(), 2);
    // The marker's signal is emitted directly, which spares the test from finding the marker's
    // place on the screen. Marker 1 belongs to the second series.
    emit view->chart()->legend()->markers().at(1)->clicked();
    QApplication::processEvents();
    EXPECT_TRUE(view->chart()->series().at(0)->isVisible());
    EXPECT_FALSE(view->chart()->series().at(1)->isVisible());
    In<QComboBox>(history, "cboChartKind")->setCurrentIndex(1);
    // A stacked bar series holds its characters as bar sets, so one series replaces the two lines.
    ASSERT_EQ(view->chart()->series().size(), 1);
    EXPECT_NE(qobject_cast<QStackedBarSeries*>(view->chart()->series().at(0)), nullptr);
}

TEST_F(HistoryWindowTest, RemembersItsSize) {
    HistoryWindow* history = Open();
    history->resize(500, 400);
    history->close();
    QApplication::processEvents();
    // The window is looked up afresh after the close, so the size is checked on what the menu
    // brings up the second time.
    history = Open();
    EXPECT_EQ(history->size(), QSize(500, 400));
}

}  // namespace
}  // namespace brennock::ui

// SPDX-License-Identifier: MIT
#pragma once

#include <QSet>
#include <QString>
#include <QWidget>

#include "history_summary.h"
#include "likely_duplicates.h"
#include "name_kind.h"
#include "tally_merge.h"

class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTimer;

namespace brennock::ui {

class HistoryNamesPage;

// The campaign over time, from the ledger: a table of kills per turn and character, a chart of
// them, one character's kills by monster type over a range of turns, and who killed one monster
// type; and the names, to merge and alias. Modeless; shown again with every change to the tallies
// and the history. The search box narrows the characters and the monster types to those whose
// names hold its text. The window only asks: every change is requested of the main window.
class HistoryWindow : public QWidget {
    Q_OBJECT
  public:
    // The names to merge are those of `store`.
    HistoryWindow(const TallyStore& store, QWidget* parent);
    ~HistoryWindow() override;
    Q_DISABLE_COPY_MOVE(HistoryWindow)

    void ShowHistory(const Ledger& history, const TallyStore& store);

  signals:
    // "Remove this page's kills" was chosen for this page of the Pages list.
    void pageRemovalRequested(const brennock::LedgerPage& page);
    // From the Names tab: a merge to preview, and the changes of its aliases and likely
    // duplicates. Names as the tallies keep them, in Windows-1252.
    void mergeRequested(const brennock::MergeSlots& proposed);
    void aliasAdditionRequested(brennock::NameKind kind, const std::string& alias,
                                const std::string& target);
    void aliasRemovalRequested(brennock::NameKind kind, const std::string& alias);
    void notSameRequested(const brennock::LikelyDuplicate& pair);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void ShowAll();
    void ShowTurns();
    void ShowChart();
    void ShowCharacterChoices();
    void ShowCharacter();
    void ShowMonsterChoices();
    void ShowWhoKilled();
    void ShowPages();
    [[nodiscard]] std::vector<std::size_t> ShownCharacters() const;
    [[nodiscard]] std::vector<std::size_t> ShownMonsters() const;
    [[nodiscard]] QString TurnCell(std::size_t turn) const;

    HistorySummary summary_;
    std::vector<LedgerPage> pages_;
    QSet<int> hiddenInChart_;  // character slots whose legend entry was clicked off
    QLineEdit* search_;
    QTabWidget* tabs_;
    QTableView* turnsView_;
    QStandardItemModel* turns_;
    QComboBox* chartKind_;
    QCheckBox* cumulative_;
    QChartView* chart_;
    QComboBox* character_;
    QComboBox* fromTurn_;
    QComboBox* toTurn_;
    QLabel* bestTurn_;
    QLabel* spellings_;
    QStandardItemModel* characterMonsters_;
    QComboBox* monster_;
    QStandardItemModel* whoKilled_;
    QStandardItemModel* pageRows_;
    QTableView* pagesView_;
    QPushButton* removePage_;
    HistoryNamesPage* names_;
    // A click in the legend rebuilds the chart once the click is handled: the marker is part of
    // the chart.
    QTimer* chartRebuild_;
};

}  // namespace brennock::ui

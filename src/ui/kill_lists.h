// SPDX-License-Identifier: MIT
#pragma once

#include <QTreeView>

class QSortFilterProxyModel;

namespace brennock::ui {

class KillListModel;

inline constexpr int kNameColumnWidth = 153;
inline constexpr int kKillsColumnWidth = 53;

// A report-style list of names and kills over a kill list model, sorted by name as text or by
// kills by value. The rows shown are the model's in slot order until the first sort. Several rows
// can be selected, to be merged; everything else acts on the current row.
class KillList : public QTreeView {
    Q_OBJECT
  public:
    // The list takes the model over.
    KillList(const QString& objectName, KillListModel* model, QWidget* parent);

    // Puts both columns back to the widths they have when the window opens.
    void ResetColumnWidths();

    // Sorts by the 1-based column, names as text and kills by value, and keeps that order
    // through later refills.
    void SortListView(int column, bool ascending);

    // The model's index of the row that Delete and copying act on: the current row while it is
    // selected, or else the one row selected; invalid otherwise.
    [[nodiscard]] QModelIndex SelectedIndex() const;
    // The model's indexes of every selected row, from the top of the list down.
    [[nodiscard]] QModelIndexList SelectedRows() const;
    // Selects the row that shows the model's index, alone; an invalid index selects nothing.
    void SelectIndex(const QModelIndex& index);
    // The selected row's texts, name and kills separated by a tab; empty when none is selected.
    [[nodiscard]] QString SelectedRowText() const;

  private:
    QSortFilterProxyModel* sorter_;
};

}  // namespace brennock::ui

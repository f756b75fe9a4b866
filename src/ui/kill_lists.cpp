// SPDX-License-Identifier: MIT
#include "kill_lists.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <algorithm>

#include "kill_list_models.h"

namespace brennock::ui {

// Shows a name and kills model through a sorting proxy, and translates between the two in both
// directions. Callers deal in indexes of the source model, while the view and its selection work
// in proxy indexes, so every index passes through mapToSource on the way out and mapFromSource on
// the way in. The view becomes the parent of the model and owns the proxy. A sort changes the
// proxy's order alone, so source rows stay valid as keys to the slots.
KillList::KillList(const QString& objectName, KillListModel* model, QWidget* parent)
    : QTreeView(parent), sorter_(new QSortFilterProxyModel(this)) {
    setObjectName(objectName);
    model->setParent(this);
    // Until the first sort the rows keep the model's order; afterwards every refill is sorted
    // the same way. Names sort as text and kills by value; equal values keep the order they had.
    sorter_->setSourceModel(model);
    sorter_->setSortRole(kSortRole);
    sorter_->setSortCaseSensitivity(Qt::CaseSensitive);
    sorter_->setSortLocaleAware(false);
    setModel(sorter_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    ResetColumnWidths();
}

void KillList::ResetColumnWidths() {
    setColumnWidth(kNameColumn, kNameColumnWidth);
    setColumnWidth(kKillsColumn, kKillsColumnWidth);
}

// Column 1 is section 0. Updates are held back so that the arrow and the new order appear
// together, and are then put back as found, in case the caller had them off.
void KillList::SortListView(int column, bool ascending) {
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    const int section = column - 1;
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(section, order);
    sorter_->sort(section, order);
    setUpdatesEnabled(updates);
}

QModelIndex KillList::SelectedIndex() const {
    // Ctrl+click can take the current row out of the selection, and Ctrl+arrows move the current
    // row without selecting.
    const QModelIndex current = currentIndex();
    // A selected current row wins even when several rows are selected.
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), current.parent())) {
        return sorter_->mapToSource(current.siblingAtColumn(kNameColumn));
    }
    // With two or more rows selected and the current one not among them, no row is singled out and
    // the result is invalid.
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.size() == 1 ? sorter_->mapToSource(rows.constFirst()) : QModelIndex();
}

QModelIndexList KillList::SelectedRows() const {
    QModelIndexList rows = selectionModel()->selectedRows();
    // Sorting must come before the mapping: afterwards the row numbers are those of the source
    // model and no longer say what stands higher on screen.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (QModelIndex& row : rows) {
        row = sorter_->mapToSource(row);
    }
    return rows;
}

void KillList::SelectIndex(const QModelIndex& index) {
    const QModelIndex shown = sorter_->mapFromSource(index);
    if (!shown.isValid()) {
        // Drops the current row as well as the selection, so SelectedIndex has nothing to fall
        // back on.
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(
        shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString KillList::SelectedRowText() const {
    const QModelIndex row = SelectedIndex();
    if (!row.isValid()) {
        return {};
    }
    return row.siblingAtColumn(kNameColumn).data().toString() + QLatin1Char('\t') +
           row.siblingAtColumn(kKillsColumn).data().toString();
}

}  // namespace brennock::ui

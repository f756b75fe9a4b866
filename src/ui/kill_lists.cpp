#include "kill_lists.h"

#include <QHeaderView>
#include <optional>

#include "engine_text.h"

namespace brennock::ui {
namespace {

// A cell's number, when its text is one: the kills texts are decimal integers.
std::optional<double> CellNumber(const QTreeWidgetItem& item, int column) {
    bool ok = false;
    const double value = item.text(column).trimmed().toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Orders kills by value, texts that are no number before every number.
class KillRow : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column != 1) {
            return QTreeWidgetItem::operator<(other);
        }
        const auto mine = CellNumber(*this, column);
        const auto theirs = CellNumber(other, column);
        if (!mine || !theirs) {
            return !mine && theirs;
        }
        return *mine < *theirs;
    }
};

}  // namespace

KillList::KillList(const QString& objectName, const QString& nameHeading, QWidget* parent)
    : QTreeWidget(parent) {
    setObjectName(objectName);
    setColumnCount(2);
    setHeaderLabels({nameHeading, QStringLiteral("Kills")});
    headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    ResetColumnWidths();
}

void KillList::ResetColumnWidths() {
    setColumnWidth(0, kNameColumnWidth);
    setColumnWidth(1, kKillsColumnWidth);
}

void KillList::SortListView(int column, ColumnKind kind, bool ascending) {
    (void)kind;  // rows compare kills by value and names as text, whichever column is sorted
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    sorted_ = true;
    sortColumn_ = column - 1;
    sortOrder_ = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(sortColumn_, sortOrder_);
    sortItems(sortColumn_, sortOrder_);
    setUpdatesEnabled(updates);
}

void KillList::KeepSortOrder() {
    if (sorted_) {
        sortItems(sortColumn_, sortOrder_);
    }
}

int KillList::SelectedSlot() const {
    const auto selected = selectedItems();
    return selected.isEmpty() ? 0 : selected.constFirst()->data(0, kSlotRole).toInt();
}

void KillList::AddRow(int slot, const QString& name, std::int32_t kills) {
    auto* row = new KillRow(this);  // the list owns its rows
    row->setText(0, name);
    row->setText(1, QString::number(kills));
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    row->setData(0, kSlotRole, slot);
}

void KillList::SelectSlot(int slot) {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        if (row->data(0, kSlotRole).toInt() == slot) {
            setCurrentItem(row);
            row->setSelected(true);
            return;
        }
    }
}

void FillCharacterList(KillList& list, const TallyStore& store) {
    list.clear();
    int first = 0;
    for (int c = 1; c <= kCharacterSlots; ++c) {
        const CharacterSlot slot(c);
        if (store.CharacterName(slot).empty()) {
            continue;
        }
        first = first == 0 ? c : first;
        list.AddRow(c, FromWindows1252(store.CharacterName(slot)), store.CharacterTotal(slot));
    }
    list.KeepSortOrder();
    if (first != 0) {
        list.SelectSlot(first);
    }
}

void FillMonsterList(KillList& list, const TallyStore& store, CharacterSlot character) {
    list.clear();
    if (character.value() <= 0) {
        return;
    }
    int first = 0;
    const auto kills = store.KillRow(character);
    for (int m = 1; m <= kMonsterSlots; ++m) {
        const std::int32_t count = kills[static_cast<std::size_t>(m)];
        const std::string& name = store.MonsterName(MonsterSlot(m));
        if (count > 0 && !name.empty()) {
            first = first == 0 ? m : first;
            list.AddRow(m, FromWindows1252(name), count);
        }
    }
    list.KeepSortOrder();
    if (first != 0) {
        list.SelectSlot(first);
    }
}

}  // namespace brennock::ui

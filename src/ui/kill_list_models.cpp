// SPDX-License-Identifier: MIT
#include "kill_list_models.h"

#include <limits>

#include "engine_text.h"
#include "merges.h"

namespace brennock::ui {
namespace {

// As an int: the views of this Qt read the alignment role with toInt().
constexpr int kKillsAlignment = Qt::AlignRight | Qt::AlignVCenter;

// A count of the tallies sorts as an int; a sum of several may need more.
QVariant SortValue(std::int64_t kills) {
    // Both limits are included: 2147483647 is still stored as an int, 2147483648 as a qlonglong.
    // The casts pick a type QVariant has a constructor for, whatever std::int64_t is on the
    // platform.
    if (kills >= std::numeric_limits<int>::min() && kills <= std::numeric_limits<int>::max()) {
        return QVariant(static_cast<int>(kills));
    }
    return QVariant(static_cast<qlonglong>(kills));
}

}  // namespace

// The store is held by reference and read at each data() call, so it must outlive any use of the
// model.
KillListModel::KillListModel(const TallyStore& store, QString nameHeading, QObject* parent)
    : QAbstractTableModel(parent), store_(store), nameHeading_(std::move(nameHeading)) {}

// A valid parent is a cell, and cells of a flat table have no children.
int KillListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowTotal();
}

int KillListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

// Guards the subclasses' vectors: an index of another model, such as a sorting proxy over this
// one, gives -1, and so does a row beyond the present count. The column is not checked.
int KillListModel::RowOf(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.row() < RowTotal() ? index.row() : -1;
}

QVariant KillListModel::data(const QModelIndex& index, int role) const {
    const int row = RowOf(index);
    if (row < 0) {
        return {};
    }
    // Any column other than the kills is treated as the name.
    const bool kills = index.column() == kKillsColumn;
    switch (role) {
        case Qt::DisplayRole:
            return kills ? QString::number(KillsAt(row)) : FromWindows1252(NameAt(row));
        case kSortRole:
            // Kills go out as a number here and as text for display, so that sorting puts 9 before
            // 10.
            return kills ? SortValue(KillsAt(row)) : QVariant(FromWindows1252(NameAt(row)));
        case Qt::TextAlignmentRole:
            return kills ? QVariant(kKillsAlignment) : QVariant();
        default:
            return {};
    }
}

QVariant KillListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    const bool kills = section == kKillsColumn;
    if (role == Qt::DisplayRole) {
        return kills ? QStringLiteral("Kills") : nameHeading_;
    }
    if (role == Qt::TextAlignmentRole && kills) {
        return kKillsAlignment;
    }
    return {};
}

CharacterListModel::CharacterListModel(const TallyStore& store, QObject* parent)
    : KillListModel(store, QStringLiteral("Character Name"), parent) {}

// Slot numbers start at 1, and the loop includes the high-water mark itself. A slot with an empty
// name is passed over, so row numbers and slot numbers drift apart: with slot 2 empty, row 1 shows
// slot 3. Use CharacterSlotAt to get from a row to its slot.
void CharacterListModel::Refill() {
    beginResetModel();
    rows_.clear();
    // Nothing stands above the high-water marks.
    for (int c = 1; c <= store().CharacterHighWater(); ++c) {
        if (!store().CharacterName(CharacterSlot(c)).empty()) {
            rows_.emplace_back(c);
        }
    }
    endResetModel();
}

CharacterSlot CharacterListModel::CharacterSlotAt(const QModelIndex& index) const {
    const int row = RowOf(index);
    return row < 0 ? CharacterSlot() : rows_[static_cast<std::size_t>(row)];
}

int CharacterListModel::RowTotal() const {
    return static_cast<int>(rows_.size());
}

// The row is taken unchecked. data() has already put it through RowOf.
const std::string& CharacterListModel::NameAt(int row) const {
    return store().CharacterName(rows_[static_cast<std::size_t>(row)]);
}

std::int64_t CharacterListModel::KillsAt(int row) const {
    return store().CharacterTotal(rows_[static_cast<std::size_t>(row)]);
}

MonsterListModel::MonsterListModel(const TallyStore& store, QObject* parent)
    : KillListModel(store, QStringLiteral("Monster Name"), parent) {}

// The character is kept along with the rows because KillsAt needs both to look up a count.
void MonsterListModel::Refill(CharacterSlot character) {
    beginResetModel();
    // A value of zero or below becomes the empty slot, which leaves the list without rows instead
    // of indexing the tallies with it.
    character_ = character.value() > 0 ? character : CharacterSlot();
    rows_.clear();
    if (!character_.isNone()) {
        const auto kills = store().KillRow(character_);
        for (int m = 1; m <= store().MonsterHighWater(); ++m) {
            // The kill row is indexed by monster slot directly. A type is listed only if this
            // character has kills of it and it has a name.
            if (kills[static_cast<std::size_t>(m)] > 0 &&
                !store().MonsterName(MonsterSlot(m)).empty()) {
                rows_.emplace_back(m);
            }
        }
    }
    endResetModel();
}

MonsterSlot MonsterListModel::MonsterSlotAt(const QModelIndex& index) const {
    const int row = RowOf(index);
    return row < 0 ? MonsterSlot() : rows_[static_cast<std::size_t>(row)];
}

int MonsterListModel::RowTotal() const {
    return static_cast<int>(rows_.size());
}

const std::string& MonsterListModel::NameAt(int row) const {
    return store().MonsterName(rows_[static_cast<std::size_t>(row)]);
}

// Read afresh on each call, so a changed count shows at the next repaint, while a type newly
// killed needs a Refill to get a row.
std::int64_t MonsterListModel::KillsAt(int row) const {
    return store().KillCount(character_, rows_[static_cast<std::size_t>(row)]);
}

MonsterTypeListModel::MonsterTypeListModel(const TallyStore& store, QObject* parent)
    : KillListModel(store, QStringLiteral("Monster Name"), parent) {}

// Unlike the list of one character, this takes in named types that have no kills at all.
void MonsterTypeListModel::Refill() {
    beginResetModel();
    rows_.clear();
    for (int m = 1; m <= store().MonsterHighWater(); ++m) {
        if (!store().MonsterName(MonsterSlot(m)).empty()) {
            rows_.emplace_back(m);
        }
    }
    endResetModel();
}

MonsterSlot MonsterTypeListModel::MonsterSlotAt(const QModelIndex& index) const {
    const int row = RowOf(index);
    return row < 0 ? MonsterSlot() : rows_[static_cast<std::size_t>(row)];
}

int MonsterTypeListModel::RowTotal() const {
    return static_cast<int>(rows_.size());
}

const std::string& MonsterTypeListModel::NameAt(int row) const {
    return store().MonsterName(rows_[static_cast<std::size_t>(row)]);
}

std::int64_t MonsterTypeListModel::KillsAt(int row) const {
    // Works out the sum across characters on each call; nothing is cached in the model.
    return KillsOfSlot(store(), NameKind::Monster, rows_[static_cast<std::size_t>(row)].value());
}

}  // namespace brennock::ui

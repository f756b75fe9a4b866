#pragma once

#include <QTreeWidget>

#include "slots.h"
#include "tally_store.h"

namespace brennock::ui {

// Data role of a list row: the table slot it shows.
inline constexpr int kSlotRole = Qt::UserRole;

inline constexpr int kNameColumnWidth = 153;
inline constexpr int kKillsColumnWidth = 53;

enum class ColumnKind { Text = 0, Number = 1 };

// A report-style list of names and kills, sorted by name as text or by kills by value.
class KillList : public QTreeWidget {
    Q_OBJECT
  public:
    KillList(const QString& objectName, const QString& nameHeading, QWidget* parent);

    // Puts both columns back to the widths they have when the window opens.
    void ResetColumnWidths();

    // Sorts by the 1-based column, and keeps that order through later refills.
    void SortListView(int column, ColumnKind kind, bool ascending);
    // After a refill: the order of the last sort, if there was one.
    void KeepSortOrder();

    // The slot that the selected row shows; 0 when no row is selected.
    [[nodiscard]] int SelectedSlot() const;

    void AddRow(int slot, const QString& name, std::int32_t kills);
    // Selects the row of the given slot.
    void SelectSlot(int slot);

  private:
    bool sorted_ = false;
    int sortColumn_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// Rebuilds the character list from the tables; the lowest slot's row is selected.
void FillCharacterList(KillList& list, const TallyStore& store);
// Rebuilds the monster list for a character (none for slot 0); the first row is selected.
void FillMonsterList(KillList& list, const TallyStore& store, CharacterSlot character);

}  // namespace brennock::ui

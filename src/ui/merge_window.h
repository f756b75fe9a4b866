// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <vector>

#include "tally_merge.h"
#include "tally_store.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace brennock::ui {

// Merge: which of the names chosen is kept, and what merging the others into it makes of the
// tallies, shown before anything changes. A merge whose sums would not fit the tallies is told of
// and cannot be made. Merge accepts the dialog; nothing changes here.
class MergeWindow : public QDialog {
    Q_OBJECT
  public:
    // `proposed`: the names to merge, and the one kept unless the user chooses another.
    MergeWindow(const TallyStore& store, const MergeSlots& proposed, QWidget* parent);
    ~MergeWindow() override;
    Q_DISABLE_COPY_MOVE(MergeWindow)

    // The merge as the window stands: the others into the name chosen to keep.
    [[nodiscard]] MergeSlots chosen() const;

  private:
    void ShowPreview();

    const TallyStore& store_;
    NameKind kind_;
    std::vector<int> slots_;  // the names to merge, in slot order
    QComboBox* keep_;
    QTreeWidget* preview_;
    QLabel* warning_;
    QLabel* summary_;
    QPushButton* merge_;
};

}  // namespace brennock::ui

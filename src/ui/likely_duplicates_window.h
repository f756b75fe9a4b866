// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "ledger.h"
#include "likely_duplicates.h"
#include "tally_merge.h"
#include "tally_store.h"

class QLabel;
class QTreeWidget;

namespace brennock::ui {

// The pairs of names in the tallies that look like one, with why, less those said not to be the
// same; each can be merged, or said not to be the same so that it is not offered again. The
// window only asks: the changes are requested of whoever shows it. A window of its own, or a
// part of another.
class LikelyDuplicatesWindow : public QWidget {
    Q_OBJECT
  public:
    LikelyDuplicatesWindow(const TallyStore& store, QWidget* parent);
    ~LikelyDuplicatesWindow() override;
    Q_DISABLE_COPY_MOVE(LikelyDuplicatesWindow)

    void ShowPairs(const Ledger& history);
    [[nodiscard]] QSize sizeHint() const override;

  signals:
    // "Merge" on a pair: the merge to preview, keeping the name with more kills.
    void mergeRequested(const brennock::MergeSlots& proposed);
    void notSameRequested(const brennock::LikelyDuplicate& pair);

  private:
    const TallyStore& store_;
    QTreeWidget* list_;
    QLabel* none_;
};

}  // namespace brennock::ui

// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "ledger.h"
#include "tally_merge.h"
#include "tally_store.h"

class QMenu;
class QPushButton;

namespace brennock::ui {

class AliasesWindow;
class CharacterListModel;
class KillList;
class LikelyDuplicatesWindow;
class MonsterTypeListModel;

// The History window's Names tab: the characters and the monster types of all characters, of
// which several can be chosen to merge, the pairs of names that look like one, and the aliases.
// It only asks: merges and the changes of its parts are requested of whoever shows it.
class HistoryNamesPage : public QWidget {
    Q_OBJECT
  public:
    HistoryNamesPage(const TallyStore& store, QWidget* parent);
    ~HistoryNamesPage() override;
    Q_DISABLE_COPY_MOVE(HistoryNamesPage)

    void ShowNames(const Ledger& history);

    [[nodiscard]] AliasesWindow* aliases() const { return aliases_; }
    [[nodiscard]] LikelyDuplicatesWindow* likelyDuplicates() const { return likely_; }

  signals:
    // The names chosen, the one with the most kills to keep.
    void mergeRequested(const brennock::MergeSlots& proposed);

  private:
    // The merge of the rows chosen in either list; none while fewer than two are.
    [[nodiscard]] MergeSlots ChosenMerge() const;
    void ShowMergeable();

    const TallyStore& store_;
    CharacterListModel* characterRows_;  // owned by their lists
    MonsterTypeListModel* monsterRows_;
    KillList* characters_;
    KillList* monsters_;
    QPushButton* merge_;
    QMenu* listMenu_;
    LikelyDuplicatesWindow* likely_;
    AliasesWindow* aliases_;
};

}  // namespace brennock::ui

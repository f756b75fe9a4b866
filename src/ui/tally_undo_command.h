// SPDX-License-Identifier: MIT
#pragma once

#include <QUndoCommand>
#include <functional>

#include "ledger.h"
#include "tally_change.h"
#include "tally_store.h"

namespace brennock::ui {

// One step of the Edit menu's undo and redo: a change already made to the tallies, taken back
// and made again on the store and its history. `shown` runs after each, so that the window shows
// the tables as they are.
class TallyUndoCommand : public QUndoCommand {
  public:
    TallyUndoCommand(TallyChange change, TallyStore& store, Ledger& history,
                     std::function<void()> shown);

    void undo() override;
    // The first call, as the step is pushed, finds the change made already.
    void redo() override;

  private:
    TallyChange change_;
    TallyStore& store_;
    Ledger& history_;
    std::function<void()> shown_;
    bool made_ = true;
};

}  // namespace brennock::ui

// SPDX-License-Identifier: MIT
#include "tally_change.h"

#include <utility>

namespace brennock {

// Records one change and later takes it back or makes it again. ChangeRecorder lends the store the
// journal inside its change_ and marks where the history stands; Finish detaches the journal and
// hands the change over. Undo and Redo then replace cells_ with what Revert returns, so one
// journal serves both directions.
std::size_t TallyChange::MemoryBytes() const {
    return sizeof(*this) + description_.capacity() + cells_.MemoryBytes() + added_.MemoryBytes();
}

void TallyChange::Undo(TallyStore& store, Ledger* history) {
    if (history != nullptr) {
        added_ = history->TakeBackAfter(mark_);
    }
    cells_ = store.Revert(cells_);
}

void TallyChange::Redo(TallyStore& store, Ledger* history) {
    cells_ = store.Revert(cells_);
    if (history != nullptr) {
        history->PutBack(added_);
        added_ = {};
    }
}

ChangeRecorder::ChangeRecorder(TallyStore& store, Ledger* history)
    : store_(store), history_(history), change_(TallyChange()) {
    if (history_ != nullptr) {
        change_->mark_ = history_->Mark();
    }
    store_.AttachJournal(&change_->cells_);
}

ChangeRecorder::~ChangeRecorder() {
    // Finish empties change_, so this detaches the journal only of a recording that was abandoned.
    if (change_) {
        store_.AttachJournal(nullptr);
    }
}

std::optional<TallyChange> ChangeRecorder::Finish(std::string description) {
    // Detached before the move below, since the store was given a pointer into change_.
    store_.AttachJournal(nullptr);
    change_->cells_.EndRecording();
    std::optional<TallyChange> change = std::exchange(change_, std::nullopt);
    const bool historyUnchanged = history_ == nullptr || [&] {
        const LedgerMark now = history_->Mark();
        const LedgerMark& before = change->mark_;
        return now.event == before.event && now.kill == before.kill;
    }();
    if (change->cells_.empty() && historyUnchanged) {
        return std::nullopt;
    }
    change->description_ = std::move(description);
    return change;
}

}  // namespace brennock

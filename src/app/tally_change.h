// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ledger.h"
#include "tally_journal.h"
#include "tally_store.h"

namespace brennock {

// One change to the tallies and their history, as an import, a deletion or a page's removal made
// it, that can be taken back and made again: the old value of every cell it wrote, and what it
// added to the history. Taken back, the tables and the history are exactly as before it; made
// again, exactly as after. Changes are taken back latest first.
class TallyChange {
  public:
    // What the change did, for the Edit menu: "import of 12 pages", "delete of Aldric".
    [[nodiscard]] const std::string& description() const { return description_; }
    // What it holds in memory, near enough.
    [[nodiscard]] std::size_t MemoryBytes() const;

    void Undo(TallyStore& store, Ledger* history);
    void Redo(TallyStore& store, Ledger* history);

  private:
    friend class ChangeRecorder;
    std::string description_;
    TallyJournal cells_;
    LedgerMark mark_;
    LedgerTail added_;  // while taken back
};

// Notes, while in scope, every write to the store and where the history stood, so that what a
// command does in between can be taken back as one change.
class ChangeRecorder {
  public:
    ChangeRecorder(TallyStore& store, Ledger* history);
    ChangeRecorder(const ChangeRecorder&) = delete;
    ChangeRecorder& operator=(const ChangeRecorder&) = delete;
    ~ChangeRecorder();

    // Ends the recording: the change, or nothing when the tables and the history are unchanged.
    [[nodiscard]] std::optional<TallyChange> Finish(std::string description);

  private:
    TallyStore& store_;
    Ledger* history_;
    std::optional<TallyChange> change_;
};

}  // namespace brennock

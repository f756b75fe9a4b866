// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "file_io.h"
#include "ledger.h"
#include "tally_store.h"

namespace brennock {

// The ledger's file sits beside the data file, under its name and ".history".
[[nodiscard]] std::filesystem::path LedgerPathFor(const std::filesystem::path& dataFile);
// Where a save first writes the ledger, before the data file: its name and ".new".
[[nodiscard]] std::filesystem::path PendingLedgerPathFor(const std::filesystem::path& ledgerFile);
// Where a ledger file that could not be taken is kept: its name and ".damaged".
[[nodiscard]] std::filesystem::path DamagedLedgerPathFor(const std::filesystem::path& ledgerFile);

// The digest a ledger keeps of the data file it was saved with.
[[nodiscard]] std::string DataFileDigest(std::string_view dataFileBytes);

enum class LedgerFileOutcome {
    Opened,      // the ledger of this data file, in step with it
    Missing,     // there was none: the history starts from the data file
    NotInStep,   // it was saved with another data file, or its kills do not add up to this one's
    Damaged,     // not a ledger, or a damaged one; kept aside
    Newer,       // of a newer version of the program; kept aside
    Unreadable,  // the file could not be read
};

struct OpenedLedger {
    Ledger ledger;
    LedgerFileOutcome outcome = LedgerFileOutcome::Opened;
    std::string reason;
    std::filesystem::path keptAs;  // where a ledger that could not be taken was moved, if it was
};

// Whether opening may put the history's files in order: take a pending one in place, move a
// damaged one aside. A look that must change nothing on disk leaves them as they are.
enum class LedgerFiles { PutInOrder, LeaveAsTheyAre };

// Opens the ledger beside a data file whose bytes were just read into `store`; one that a save
// left under its pending name, in step with the data file, is taken and put in place. Whatever
// happens, the answer holds a ledger in step with the store: when the file is missing, cannot be
// taken or is not in step, a new one that starts from the store's tallies. A ledger that cannot
// be taken is moved aside rather than left to be overwritten.
[[nodiscard]] OpenedLedger OpenLedgerBeside(const std::filesystem::path& dataFile,
                                            std::string_view dataFileBytes, const TallyStore& store,
                                            LedgerFiles files = LedgerFiles::PutInOrder);

// What the user is told of an opening, in one message; nothing when the ledger was opened or
// there was none.
[[nodiscard]] std::string LedgerOpenNotice(const OpenedLedger& opened,
                                           const std::filesystem::path& dataFile);

// Writes the ledger to `file` atomically.
[[nodiscard]] FileResult WriteLedgerFile(const Ledger& ledger, const std::filesystem::path& file);

}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "ledger_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "turn_fingerprint.h"

namespace brennock {
namespace {

// A ledger of many thousands of pages is tens of megabytes; anything far beyond is no ledger.
constexpr std::uint64_t kMaxLedgerBytes = std::uint64_t{1} << 30;

// Answers a ledger that holds nothing but a baseline of the store's present tallies, so it agrees
// with the store from the start; `outcome` and `reason` only record why the old one was not used.
OpenedLedger StartAfresh(const TallyStore& store, LedgerFileOutcome outcome, std::string reason) {
    OpenedLedger opened;
    opened.ledger.RecordBaseline(store);
    opened.outcome = outcome;
    opened.reason = std::move(reason);
    return opened;
}

}  // namespace

// `+=` appends to the file name as it stands, with no separator and without replacing an
// extension: "tally.dat" gives "tally.dat.history", and its pending name is
// "tally.dat.history.new".
std::filesystem::path LedgerPathFor(const std::filesystem::path& dataFile) {
    std::filesystem::path ledger = dataFile;
    ledger += ".history";
    return ledger;
}

std::filesystem::path DamagedLedgerPathFor(const std::filesystem::path& ledgerFile) {
    std::filesystem::path damaged = ledgerFile;
    damaged += ".damaged";
    return damaged;
}

// Take compares this with the digest stored in a ledger, so computing it differently would put
// ledgers already saved out of step with their data files.
std::string DataFileDigest(std::string_view dataFileBytes) {
    return PageDigest(dataFileBytes);
}

namespace {

// A default one means success, which is why Take can answer `{}` at its end.
struct Taking {
    LedgerFileOutcome outcome = LedgerFileOutcome::Opened;
    std::string reason;
};

// Takes the ledger in `bytes` if it is the one saved with this data file: a ledger, saved with
// exactly these bytes, whose kills add up to the store's.
Taking Take(std::string_view bytes, std::string_view dataFileBytes, const TallyStore& store,
            Ledger& into) {
    try {
        // `into` may be filled even when a later check refuses the ledger, so a caller must use it
        // only on Opened.
        LedgerResult taken = Ledger::FromBytes(bytes, into);
        if (!taken.ok()) {
            return {taken.outcome == LedgerOutcome::Newer ? LedgerFileOutcome::Newer
                                                          : LedgerFileOutcome::Damaged,
                    std::move(taken.reason)};
        }
        const auto savedWith = into.SavedWith();
        // The size is compared first, so the digest is computed only for a data file of the right
        // length. A ledger that records no data file is not in step either.
        if (!savedWith || savedWith->first != static_cast<std::int64_t>(dataFileBytes.size()) ||
            savedWith->second != DataFileDigest(dataFileBytes)) {
            return {LedgerFileOutcome::NotInStep,
                    "It was saved with another version of the data file"};
        }
        // Kills that do not add up to the file's mean the ledger cannot be trusted either.
        if (taken = into.CheckAgainst(store); !taken.ok()) {
            return {LedgerFileOutcome::NotInStep, std::move(taken.reason)};
        }
        return {};
    } catch (const std::exception& error) {
        // An exception becomes an outcome here, so the opening can still go on with a fresh
        // ledger.
        return {LedgerFileOutcome::Damaged, error.what()};
    }
}

}  // namespace

std::filesystem::path PendingLedgerPathFor(const std::filesystem::path& ledgerFile) {
    std::filesystem::path pending = ledgerFile;
    pending += ".new";
    return pending;
}

// Tries the pending ledger, then the one under the final name, then starts afresh. `dataFileBytes`
// and `store` must come from the same read, since the ledger is checked against both.
OpenedLedger OpenLedgerBeside(const std::filesystem::path& dataFile, std::string_view dataFileBytes,
                              const TallyStore& store, LedgerFiles files) {
    const bool tidy = files == LedgerFiles::PutInOrder;
    const std::filesystem::path file = LedgerPathFor(dataFile);
    std::string bytes;
    // A save that wrote the data file but did not get to put its history in place left the
    // history under its own name: in step with the data file, it is taken and put in place.
    const std::filesystem::path pending = PendingLedgerPathFor(file);
    if (ReadWholeFile(pending, bytes, kMaxLedgerBytes).ok()) {
        OpenedLedger opened;
        // Any other outcome falls through without a notice. If a save stopped before replacing a
        // 480-byte data file with one of 500, the pending ledger names 500 and is passed over,
        // while the ledger under the final name can still match.
        if (Take(bytes, dataFileBytes, store, opened.ledger).outcome == LedgerFileOutcome::Opened) {
            if (tidy) {
                // The ledger is already in memory, so the answer does not depend on this rename;
                // if it fails, the pending file stays for the next opening to find.
                std::rename(pending.c_str(), file.c_str());
            }
            return opened;
        }
    }
    if (FileResult read = ReadWholeFile(file, bytes, kMaxLedgerBytes); !read.ok()) {
        std::error_code ec;
        // `symlink_status` does not follow links, so a link whose target is gone counts as present
        // and is reported as Unreadable, not Missing.
        const bool missing = !std::filesystem::exists(std::filesystem::symlink_status(file, ec));
        return StartAfresh(store,
                           missing ? LedgerFileOutcome::Missing : LedgerFileOutcome::Unreadable,
                           std::move(read.reason));
    }
    OpenedLedger opened;
    Taking taking = Take(bytes, dataFileBytes, store, opened.ledger);
    if (taking.outcome == LedgerFileOutcome::Opened) {
        return opened;
    }
    // Built as a separate object, so nothing that Take left in `opened.ledger` gets into the new
    // history.
    OpenedLedger fresh = StartAfresh(store, taking.outcome, std::move(taking.reason));
    // Only a Damaged or Newer ledger is moved; one that is merely out of step stays under its own
    // name.
    if (tidy && taking.outcome != LedgerFileOutcome::NotInStep) {
        const std::filesystem::path aside = DamagedLedgerPathFor(file);
        if (std::rename(file.c_str(), aside.c_str()) == 0) {
            // Set only once the move has succeeded, so the notice never names a copy that was not
            // made.
            fresh.keptAs = aside;
        }
    }
    return fresh;
}

// `reason` is set inside a sentence and followed by a full stop, so it should not end with one
// itself.
std::string LedgerOpenNotice(const OpenedLedger& opened, const std::filesystem::path& dataFile) {
    const std::string file = LedgerPathFor(dataFile).string();
    const std::string restart =
        "The history starts again from the tallies now in the data file, which are unchanged.";
    const std::string kept =
        opened.keptAs.empty() ? "" : "It was kept as " + opened.keptAs.string() + ".\n";
    switch (opened.outcome) {
        case LedgerFileOutcome::Opened:
        case LedgerFileOutcome::Missing:
            return {};
        case LedgerFileOutcome::NotInStep:
            return "The history file " + file +
                   " is not in step with its data file: " + opened.reason +
                   ". The data file was changed by another program, or not saved together "
                   "with its history.\n" +
                   restart;
        case LedgerFileOutcome::Damaged:
        case LedgerFileOutcome::Newer:
            return "The history file " + file + " could not be read: " + opened.reason + ".\n" +
                   kept + restart;
        case LedgerFileOutcome::Unreadable:
            return "The history file " + file + " could not be read: " + opened.reason + ".\n" +
                   restart;
    }
    return {};
}

FileResult WriteLedgerFile(const Ledger& ledger, const std::filesystem::path& file) {
    std::string bytes;
    try {
        bytes = ledger.ToBytes();
    } catch (const std::exception&) {
        // Answered before the file is touched, so a ledger already there stays as it was.
        return {FileOutcome::Failed, std::strerror(ENOMEM)};
    }
    return WriteFileAtomically(file, bytes);
}

}  // namespace brennock

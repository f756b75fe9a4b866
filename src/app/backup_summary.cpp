// SPDX-License-Identifier: MIT
#include "backup_summary.h"

#include <array>
#include <ctime>
#include <memory>

#include "data_file.h"
#include "file_io.h"
#include "ledger.h"
#include "ledger_file.h"

namespace brennock {
namespace {

// As large a ledger as opening a data file takes.
constexpr std::uint64_t kMaxLedgerBytes = std::uint64_t{1} << 30;

struct Tallies {
    int characters = 0;
    std::int64_t kills = 0;
};

// Walks the slots up to the high-water mark. A slot without a name adds nothing to the characters,
// but its total still goes into the kills.
Tallies TalliesOf(const TallyStore& store) {
    Tallies tallies;
    for (int c = 1; c <= store.CharacterHighWater(); ++c) {
        tallies.characters += store.CharacterName(CharacterSlot(c)).empty() ? 0 : 1;
        tallies.kills += store.CharacterTotal(CharacterSlot(c));
    }
    return tallies;
}

int FingerprintCount(const TallyStore& store) {
    int count = 0;
    for (int t = 1; t <= store.TurnHighWater(); ++t) {
        // The whole condition is one bool added as 0 or 1, so a slot with both a size and a hash
        // counts once, and one with either of them still counts.
        count += store.TurnFileSize(TurnSlot(t)) != 0 || !store.TurnHash(TurnSlot(t)).empty();
    }
    return count;
}

// The pages its ledger counted, when it has a ledger that can be read.
std::optional<int> LedgerPages(const std::filesystem::path& dataFile, std::string& buffer) {
    if (!ReadWholeFile(LedgerPathFor(dataFile), buffer, kMaxLedgerBytes).ok()) {
        return std::nullopt;
    }
    Ledger ledger;
    // An exception while the ledger is taken or its pages are summed ends as no page count, so one
    // bad ledger does not stop the listing of the other backups.
    try {
        if (!Ledger::FromBytes(buffer, ledger).ok()) {
            return std::nullopt;
        }
        int pages = 0;
        for (const TurnPages& turn : ledger.PagesByTurn()) {
            pages += turn.pages;
        }
        return pages;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string Signed(std::int64_t number, std::string_view one, std::string_view many) {
    // A true minus sign, as wide as the plus.
    const std::string sign = number < 0 ? "\u2212" : "+";
    // The sign is already in the text, so only the size is printed: -12 gives 12 after the minus
    // sign. The singular goes by size too, so -1 and 1 both take `one`. Zero would read "+0",
    // which BackupChangeText avoids by skipping changes of 0.
    const std::int64_t size = number < 0 ? -number : number;
    return sign + std::to_string(size) + " " + std::string(size == 1 ? one : many);
}

}  // namespace

std::vector<BackupSummary> SummarizeBackups(const std::filesystem::path& dataFile,
                                            const TallyStore& now) {
    const Tallies current = TalliesOf(now);
    std::vector<BackupSummary> summaries;
    // Both stores and both buffers serve every backup in turn. The numbers are therefore taken
    // from the store only in the branch where its read succeeded, before the next backup is read
    // into it.
    auto store = std::make_unique<TallyStore>();
    auto staging = std::make_unique<TallyStore>();
    std::string bytes;
    std::string ledgerBytes;
    for (Backup& backup : ListBackups(dataFile)) {
        BackupSummary summary;
        summary.backup = std::move(backup);
        // The path comes from the summary because `backup` has just been moved from.
        if (FileResult read = ReadWholeFile(summary.backup.dataFile, bytes, kMaxDataFileBytes);
            !read.ok()) {
            summary.unreadable = std::move(read.reason);
        } else if (DataFileReadResult result = ReadDataFileBytes(*store, bytes, *staging);
                   !result.ok()) {
            // The reason must not stay empty: BackupChangeText takes an empty `unreadable` for a
            // readable backup and would report this one as "same".
            summary.unreadable = result.reason.empty() ? "it is no data file" : result.reason;
        } else {
            const Tallies then = TalliesOf(*store);
            // The ledger's count wins whenever there is one, even 0. The fingerprints stand in
            // only when the ledger gave no count.
            summary.pages = LedgerPages(summary.backup.dataFile, ledgerBytes)
                                .value_or(FingerprintCount(*store));
            summary.kills = then.kills;
            summary.characters = then.characters;
            // Backup less now: 5 characters then and 7 now give -2, the change a restore would
            // bring.
            summary.characterChange = then.characters - current.characters;
            summary.killChange = then.kills - current.kills;
        }
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

std::string BackupTimeText(std::chrono::sys_seconds time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &local);
    return text.data();
}

std::string BackupChangeText(const BackupSummary& summary) {
    if (!summary.unreadable.empty()) {
        return "cannot be read: " + summary.unreadable;
    }
    std::string text;
    if (summary.characterChange != 0) {
        text = Signed(summary.characterChange, "character", "characters");
    }
    if (summary.killChange != 0) {
        text += (text.empty() ? "" : ", ") + Signed(summary.killChange, "kill", "kills");
    }
    return text.empty() ? "same" : text;
}

}  // namespace brennock

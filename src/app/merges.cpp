// SPDX-License-Identifier: MIT
#include "merges.h"

#include "windows1252.h"

namespace brennock {
namespace {

// 3000000000 -> "3,000,000,000"
std::string WithThousands(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Goes from the right, so an inserted comma never shifts the places still to come: 1234567
    // gets one at 4, then at 1, giving 1,234,567. Three digits or fewer start at 0 or below and
    // get none.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return value < 0 ? "-" + digits : digits;
}

// "the totals would add up to 4,000,000,000, more than a tally can hold"
std::string SumThatDoesNotFit(const MergePreview& preview) {
    // Looks for the first sum that does not fit: the totals, then the kills of no type, then the
    // rows in order. Only that one is named, even when several are too large.
    const MergePreview::Row* over = preview.totals.Fits() ? nullptr : &preview.totals;
    if (over == nullptr && !preview.noType.Fits()) {
        over = &preview.noType;
    }
    for (const MergePreview::Row& row : preview.rows) {
        if (over == nullptr && !row.Fits()) {
            over = &row;
        }
    }
    if (over == nullptr) {
        // Every sum fits, so there is none to name.
        return "nothing would change";
    }
    // The address tells which sum was found. Rows of a character merge are monster types ("the Orc
    // kills"); rows of a monster type merge are characters ("Aldric's kills").
    const std::string what = over == &preview.totals   ? std::string("the totals")
                             : over == &preview.noType ? std::string("the kills of no type")
                             : preview.kind == NameKind::Character
                                 ? "the " + Windows1252ToUtf8(over->name) + " kills"
                                 : Windows1252ToUtf8(over->name) + "'s kills";
    return what + " would add up to " + WithThousands(over->sum) + ", more than a tally can hold";
}

}  // namespace

std::string MergeRefusedText(const MergePreview& preview) {
    return "The merge was refused: " + SumThatDoesNotFit(preview) + ". Nothing was changed.";
}

std::string MergeCannotBeMadeText(const MergePreview& preview) {
    return "This merge cannot be made: " + SumThatDoesNotFit(preview) + ".";
}

bool MergeCommand(TallyStore& store, Ledger* history, UserDialogs& dialogs,
                  const MergeSlots& slots) {
    // Preview, history and merge all work from this cleaned list, so that what is checked is what
    // is recorded and done. If no other slot is left in it, the command ends without a message.
    const MergeSlots clean = CleanMergeSlots(store, slots);
    if (clean.others.empty()) {
        return false;
    }
    const MergePreview preview = PreviewMerge(store, clean);
    // Checked before anything is recorded, so a refused merge leaves no trace in the history
    // either.
    if (!preview.Fits()) {
        dialogs.Notify(MergeRefusedText(preview));
        return false;
    }
    if (history != nullptr) {
        // Must come before the merge: the history is handed the store while the slots are still
        // apart.
        history->RecordMerge(store, clean);
    }
    return MergeSlotsInto(store, clean);
}

// Reads the names from the slots as they are at the call, so build the text before the merge. One
// other slot is named, several are only counted.
std::string MergeText(const TallyStore& store, const MergeSlots& slots) {
    const auto nameOf = [&](int slot) {
        return Windows1252ToUtf8(NameOfSlot(store, slots.kind, slot));
    };
    const std::string others =
        slots.others.size() == 1
            ? nameOf(slots.others.front())
            : std::to_string(slots.others.size()) +
                  (slots.kind == NameKind::Character ? " characters" : " monster types");
    return "merge of " + others + " into " + nameOf(slots.kept);
}

std::string AliasAdditionText(std::string_view alias, std::string_view target) {
    return "alias " + Windows1252ToUtf8(alias) + " for " + Windows1252ToUtf8(target);
}

std::string AliasRemovalText(std::string_view alias) {
    return "removal of the alias " + Windows1252ToUtf8(alias);
}

std::string NotSameText(std::string_view first, std::string_view second) {
    return "not the same: " + Windows1252ToUtf8(first) + " and " + Windows1252ToUtf8(second);
}

const std::string& NameOfSlot(const TallyStore& store, NameKind kind, int slot) {
    return kind == NameKind::Character ? store.CharacterName(CharacterSlot(slot))
                                       : store.MonsterName(MonsterSlot(slot));
}

int SlotOfName(const TallyStore& store, NameKind kind, std::string_view name) {
    // A slot given up has an empty name, so searching for one could return such a slot instead of
    // 0.
    if (name.empty()) {
        return 0;
    }
    if (kind == NameKind::Character) {
        for (int c = 1; c <= store.CharacterHighWater(); ++c) {
            // An exact comparison: "aldric" does not find "Aldric". The lowest matching slot wins.
            if (store.CharacterName(CharacterSlot(c)) == name) {
                return c;
            }
        }
        return 0;
    }
    for (int m = 1; m <= store.MonsterHighWater(); ++m) {
        if (store.MonsterName(MonsterSlot(m)) == name) {
            return m;
        }
    }
    return 0;
}

std::vector<LikelyDuplicate> LikelyDuplicatesOf(const TallyStore& store, const Ledger* history) {
    return FindLikelyDuplicates(
        store, [history](NameKind kind, std::string_view first, std::string_view second) {
            // Without a history no pair has been ruled out, so all likely ones are kept.
            return history != nullptr && history->SaidNotSame(kind, first, second);
        });
}

std::int64_t KillsOfSlot(const TallyStore& store, NameKind kind, int slot) {
    if (kind == NameKind::Character) {
        return store.CharacterTotal(CharacterSlot(slot));
    }
    // Summed in 64 bits, since the counts of many characters together can exceed what one 32-bit
    // count holds.
    std::int64_t kills = 0;
    for (int c = 1; c <= store.CharacterHighWater(); ++c) {
        kills += store.KillCount(CharacterSlot(c), MonsterSlot(slot));
    }
    return kills;
}

MergeSlots MergeOfSlots(const TallyStore& store, NameKind kind, const std::vector<int>& slots) {
    MergeSlots merge{kind, 0, {}};
    std::int64_t most = 0;
    for (const int slot : slots) {
        const std::int64_t kills = KillsOfSlot(store, kind, slot);
        // The first slot is taken whatever its kills, even 0; a later one must have strictly more.
        // Slots 4, 7 and 9 with 10, 25 and 25 kills keep 7, and 4 and 9 go into it. An empty list
        // leaves kept at 0.
        if (merge.kept == 0 || kills > most) {
            merge.kept = slot;
            most = kills;
        }
    }
    for (const int slot : slots) {
        // Compares slot numbers, not places in the list, so a kept slot listed twice is not merged
        // into itself.
        if (slot != merge.kept) {
            merge.others.push_back(slot);
        }
    }
    return merge;
}

MergeSlots MergeOfPair(const TallyStore& store, const LikelyDuplicate& pair) {
    return MergeOfSlots(store, pair.kind, {pair.first, pair.second});
}

}  // namespace brennock

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger.h"
#include "likely_duplicates.h"
#include "tally_merge.h"
#include "tally_store.h"
#include "user_dialogs.h"

namespace brennock {

// Merges the slots as the preview showed them: the merge is recorded in `history` and the names
// merged away become aliases of the kept one; the tallies count as changed. A merge whose sums
// would not fit the tallies is refused with a message, and nothing changes. Answers whether it
// merged.
bool MergeCommand(TallyStore& store, Ledger* history, UserDialogs& dialogs,
                  const MergeSlots& slots);

// The message of a merge refused: which sum would not fit. The second says so before the merge
// is tried, as its preview shows it.
[[nodiscard]] std::string MergeRefusedText(const MergePreview& preview);
[[nodiscard]] std::string MergeCannotBeMadeText(const MergePreview& preview);

// "merge of aldric into Aldric", "merge of 3 monster types into Orc", for the Edit menu; UTF-8.
[[nodiscard]] std::string MergeText(const TallyStore& store, const MergeSlots& slots);

// For the Edit menu: "alias aldric for Aldric", "removal of the alias aldric", "not the same:
// Aldric and Aldrick"; names as stored, the texts UTF-8.
[[nodiscard]] std::string AliasAdditionText(std::string_view alias, std::string_view target);
[[nodiscard]] std::string AliasRemovalText(std::string_view alias);
[[nodiscard]] std::string NotSameText(std::string_view first, std::string_view second);

// The name of a character's or monster type's slot, as stored.
[[nodiscard]] const std::string& NameOfSlot(const TallyStore& store, NameKind kind, int slot);

// The slot of a character or monster type by its name as stored, 0 for none.
[[nodiscard]] int SlotOfName(const TallyStore& store, NameKind kind, std::string_view name);

// The pairs of names that look like one, less those the player said are not the same.
[[nodiscard]] std::vector<LikelyDuplicate> LikelyDuplicatesOf(const TallyStore& store,
                                                              const Ledger* history);

// The kills of a character, or of a monster type by every character.
[[nodiscard]] std::int64_t KillsOfSlot(const TallyStore& store, NameKind kind, int slot);

// The merge of slots of one kind chosen together: the slot with the most kills is kept (for a
// monster type, the kills of all characters), the first on a tie; the others go into it.
[[nodiscard]] MergeSlots MergeOfSlots(const TallyStore& store, NameKind kind,
                                      const std::vector<int>& slots);

// The merge a suggested pair makes: the slot with more kills is kept, the first on a tie.
[[nodiscard]] MergeSlots MergeOfPair(const TallyStore& store, const LikelyDuplicate& pair);

}  // namespace brennock

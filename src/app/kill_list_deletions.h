// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "ledger.h"
#include "slots.h"
#include "tally_store.h"
#include "user_dialogs.h"

namespace brennock {

// Asks whether to delete the character with all its kills, and does so on Yes. The tallies then
// count as changed, and the deletion is recorded in `history`. Answers whether it deleted.
bool AskAndDeleteCharacter(TallyStore& store, UserDialogs& dialogs, CharacterSlot character,
                           Ledger* history = nullptr);

// Asks whether to delete the character's kills of one monster type, and does so on Yes.
bool AskAndDeleteMonsterKills(TallyStore& store, UserDialogs& dialogs, CharacterSlot character,
                              MonsterSlot monster, Ledger* history = nullptr);

// "delete of Aldric", "delete of Aldric's Orc kills", for the Edit menu; names as UTF-8.
[[nodiscard]] std::string CharacterDeletionText(const TallyStore& store, CharacterSlot character);
[[nodiscard]] std::string KillsDeletionText(const TallyStore& store, CharacterSlot character,
                                            MonsterSlot monster);

}  // namespace brennock

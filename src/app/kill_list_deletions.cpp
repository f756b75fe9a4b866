// SPDX-License-Identifier: MIT
#include "kill_list_deletions.h"

#include <string_view>

#include "windows1252.h"

namespace brennock {
namespace {

// Asks the player to confirm a deletion from the kill list and carries it out on Yes, for a whole
// character or for one character's kills of one monster type. Both ways run the same steps: refuse
// an empty slot, ask, record in the history if there is one, change the tallies, mark them as
// changed. A No leaves history and tallies untouched. The text functions at the end only read
// names and convert them to UTF-8.
constexpr std::string_view kReimportWarning =
    "Remember you cannot re-import turns already imported without blanking all data!";

bool Ask(UserDialogs& dialogs, std::string_view question) {
    const std::string text = std::string(question) + "\n" + std::string(kReimportWarning);
    return dialogs.AskYesNo(text, kQuestionTitle, MessageIcon::Question, true);
}

}  // namespace

bool AskAndDeleteCharacter(TallyStore& store, UserDialogs& dialogs, CharacterSlot character,
                           Ledger* history) {
    // The slot is tested first, so with no character chosen no question appears.
    if (character.isNone() || !Ask(dialogs, "Really delete this character from the list?")) {
        return false;
    }
    // Recorded while the character still stands in the tallies.
    if (history != nullptr) {
        history->RecordCharacterDeletion(character);
    }
    store.DeleteCharacter(character);
    store.SetDataDirty(1);
    return true;
}

bool AskAndDeleteMonsterKills(TallyStore& store, UserDialogs& dialogs, CharacterSlot character,
                              MonsterSlot monster, Ledger* history) {
    if (character.isNone() || monster.isNone() ||
        !Ask(dialogs, "Really delete this characters kills for this monster?")) {
        return false;
    }
    if (history != nullptr) {
        history->RecordKillsDeletion(character, monster);
    }
    store.DeleteMonsterKills(character, monster);
    store.SetDataDirty(1);
    return true;
}

std::string CharacterDeletionText(const TallyStore& store, CharacterSlot character) {
    return "delete of " + Windows1252ToUtf8(store.CharacterName(character));
}

std::string KillsDeletionText(const TallyStore& store, CharacterSlot character,
                              MonsterSlot monster) {
    return "delete of " + Windows1252ToUtf8(store.CharacterName(character)) + "'s " +
           Windows1252ToUtf8(store.MonsterName(monster)) + " kills";
}

}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "tally_store.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "text_rules.h"

namespace brennock {
namespace {

// Whether a rounded sum can be stored as a signed 32-bit count.
bool FitsInt32(double value) {
    // A double holds both bounds exactly, so the comparison is sharp at the edges. A NaN fails it
    // and does not fit.
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

// Each table has one place more than its slots, so a slot number is its own index. The kill counts
// are one flat block of 100 rows by 10,000 columns.
TallyStore::TallyStore()
    : characterName_(kCharacterSlots + 1),
      characterTotal_(kCharacterSlots + 1, 0),
      killCount_(static_cast<std::size_t>(kCharacterSlots + 1) * (kMonsterSlots + 1), 0),
      turnFileSize_(kTurnSlots + 1, 0),
      turnHash_(kTurnSlots + 1) {}

TallyStore::~TallyStore() = default;

CharacterSlot TallyStore::FindOrAddCharacter(std::string_view name, UserDialogs& dialogs) {
    // A small cache picked by the name's hash. Names that share an entry push each other out,
    // which costs a scan but never gives a wrong slot.
    CharacterSlot& found =
        foundCharacters_[std::hash<std::string_view>{}(name) % foundCharacters_.size()];
    // The entry is only a hint: comparing it with the stored name turns away a slot that was freed
    // or renamed since.
    if (!found.isNone() && !name.empty() && characterName_[Index(found)] == name) {
        return found;
    }
    const CharacterSlot slot = FindOrAddCharacterByScan(name, dialogs);
    // A full table's slot 0 is not remembered, nor is an empty name, whose answer changes as slots
    // fill and free up.
    if (!slot.isNone() && !name.empty()) {
        found = slot;
    }
    return slot;
}

CharacterSlot TallyStore::FindOrAddCharacterByScan(std::string_view name, UserDialogs& dialogs) {
    int firstFree = 0;
    // Names stand only up to the high-water mark; the slot after it is free.
    const int last = std::min(characterHighWater_ + 1, kCharacterSlots);
    for (int c = 1; c <= last; ++c) {
        const std::string& stored = characterName_[c];
        if (stored == name) {
            return CharacterSlot(c);  // an empty name finds the first free slot here
        }
        // The free slot is only remembered, as the name may still stand further on: with slot 2
        // free and the name in slot 5, the answer is 5.
        if (firstFree == 0 && stored.empty()) {
            firstFree = c;
        }
    }
    if (firstFree != 0) {
        PutCharacterName(CharacterSlot(firstFree), std::string(name));
        return CharacterSlot(firstFree);
    }
    // Reached only when all 99 slots hold other names.
    dialogs.NotifyLimit(Limit::Characters, kCharacterLimitMessage);
    return CharacterSlot(0);
}

bool TallyStore::AddKills(CharacterSlot c, MonsterSlot m, double count) {
    // The count becomes a whole number once, so that the total and the type's count grow by
    // the same amount and the total stays the sum of the counts.
    const double kills = RoundHalfEven(count);
    std::int32_t& total = characterTotal_[Index(c)];
    std::int32_t& typeKills = killCount_[KillIndex(c, m)];
    const double newTotal = static_cast<double>(total) + kills;
    const double newKills = static_cast<double>(typeKills) + kills;
    // Both sums are tested before either is stored, so a refusal changes nothing. With a total of
    // 2,147,483,647, one more kill is refused even if the type's own count has room.
    if (!FitsInt32(newTotal) || !FitsInt32(newKills)) {
        return false;
    }
    if (journal_ != nullptr) {
        // total and typeKills refer to the stored cells, so the journal must take them before the
        // assignments below.
        journal_->NoteCharacterTotal(c, total);
        journal_->NoteKillCount(c, m, typeKills);
    }
    total = static_cast<std::int32_t>(newTotal);
    typeKills = static_cast<std::int32_t>(newKills);
    if (total != 0 || typeKills != 0) {
        NoteCharacterUsed(c);
    }
    // DeleteCharacter clears columns only up to the mark, so a column that holds kills has to be
    // noted as used.
    if (typeKills != 0) {
        NoteKillColumnUsed(m);
    }
    return true;
}

void TallyStore::DeleteCharacter(CharacterSlot c) {
    // No kills stand in a column above the mark, but in row 0, which keeps its place when the
    // contents are replaced and so may hold kills from before.
    const int columns = c.isNone() ? kMonsterSlots : killColumnHighWater_;
    if (journal_ != nullptr) {
        journal_->NoteCharacterName(c, characterName_[Index(c)]);
        journal_->NoteCharacterTotal(c, characterTotal_[Index(c)]);
        for (int m = 1; m <= columns; ++m) {
            // Only counts that are not 0 are noted: clearing the others changes nothing, and the
            // journal stays short.
            if (const std::int32_t kills = killCount_[KillIndex(c, MonsterSlot(m))]; kills != 0) {
                journal_->NoteKillCount(c, MonsterSlot(m), kills);
            }
        }
    }
    characterName_[Index(c)].clear();
    characterTotal_[Index(c)] = 0;
    // One character's counts lie side by side, so a single call clears columns 1 to `columns`;
    // with no column used it clears nothing.
    std::memset(&killCount_[KillIndex(c, MonsterSlot(1))], 0,
                static_cast<std::size_t>(columns) * sizeof(std::int32_t));
}

// Stores a turn and keeps three aids in step: how many taken slots have each file size, the
// highest slot taken, and a hint below which no slot is free. Slot 0 is stored but enters none of
// them.
void TallyStore::SetTurn(TurnSlot t, std::int32_t size, std::string hash) {
    // A slot is free only when both its size and its hash are empty, so an empty file with a hash
    // still takes one.
    const auto taken = [](std::int32_t bytes, const std::string& digest) {
        return bytes != 0 || !digest.empty();
    };
    std::int32_t& storedSize = turnFileSize_[Index(t)];
    std::string& storedHash = turnHash_[Index(t)];
    if (journal_ != nullptr) {
        journal_->NoteTurn(t, storedSize, storedHash);
    }
    if (!t.isNone() && taken(storedSize, storedHash)) {
        // The old size is the key here, so this comes before the new one is stored. Every taken
        // slot was counted when it was set, so the entry exists; at 0 it goes, leaving only sizes
        // in use.
        if (const auto uses = turnSizeUses_.find(storedSize); --uses->second == 0) {
            turnSizeUses_.erase(uses);
        }
    }
    storedSize = size;
    storedHash = std::move(hash);
    if (t.isNone()) {
        return;
    }
    if (taken(storedSize, storedHash)) {
        ++turnSizeUses_[storedSize];
        turnHighWater_ = std::max(turnHighWater_, t.value());
        // Taking the hinted slot moves the hint on by one. The next slot may be taken too, so the
        // hint is where a search can start, not a free slot for certain.
        if (t.value() == turnFreeHint_) {
            ++turnFreeHint_;
        }
    } else {
        // Freeing slot 4 with the hint at 9 brings it back to 4; freeing slot 12 leaves it at 9.
        turnFreeHint_ = std::min(turnFreeHint_, t.value());
    }
}

void TallyStore::DeleteMonsterKills(CharacterSlot c, MonsterSlot m) {
    std::int32_t& kills = killCount_[KillIndex(c, m)];
    if (journal_ != nullptr) {
        journal_->NoteCharacterTotal(c, characterTotal_[Index(c)]);
        journal_->NoteKillCount(c, m, kills);
    }
    // The total is the sum of the counts, so the difference fits; computed wide all the same.
    const auto total = static_cast<std::int64_t>(characterTotal_[Index(c)]) - kills;
    characterTotal_[Index(c)] = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        total, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    if (characterTotal_[Index(c)] != 0) {
        NoteCharacterUsed(c);
    }
    // Comes last, as `kills` refers to the stored count that the new total was computed from.
    kills = 0;
}

void TallyStore::BlankAllData() {
    gameNumber_ = 0;
    partyNumber_ = 0;
    // Nothing stands above the high-water marks, so the walks stop there.
    for (int c = 1; c <= characterHighWater_; ++c) {
        DeleteCharacter(CharacterSlot(c));
    }
    for (int i = 1; i <= turnHighWater_; ++i) {
        turnFileSize_[i] = 0;
        turnHash_[i].clear();
    }
    turnSizeUses_.clear();
    turnFreeHint_ = 1;
    monsters_.Clear();
    // The marks are reset only now, because the loops above and DeleteCharacter still need them to
    // know how far to clear.
    turnHighWater_ = 0;
    characterHighWater_ = 0;
    killColumnHighWater_ = 0;
}

// Swaps whole tables instead of copying them, so the other store ends up with the old contents.
// Slot 0 of each table is swapped back and stays where it was.
void TallyStore::ReplaceContentsWith(TallyStore& other) {
    const auto keepSlotZero = [](auto& mine, auto& theirs) {
        mine.swap(theirs);
        std::swap(mine[0], theirs[0]);
    };
    keepSlotZero(characterName_, other.characterName_);
    keepSlotZero(characterTotal_, other.characterTotal_);
    keepSlotZero(turnFileSize_, other.turnFileSize_);
    keepSlotZero(turnHash_, other.turnHash_);
    killCount_.swap(other.killCount_);
    // Row 0 and column 0 of the kill counts stay with this store.
    for (std::size_t m = 0; m <= kMonsterSlots; ++m) {
        std::swap(killCount_[m], other.killCount_[m]);
    }
    // Starts at 1, because the loop above already swapped the corner cell back; a second swap
    // would undo that.
    for (std::size_t c = 1; c <= kCharacterSlots; ++c) {
        const std::size_t at = c * (kMonsterSlots + 1);
        std::swap(killCount_[at], other.killCount_[at]);
    }
    std::swap(gameNumber_, other.gameNumber_);
    std::swap(partyNumber_, other.partyNumber_);
    monsters_.ReplaceContentsWith(other.monsters_);
    std::swap(turnHighWater_, other.turnHighWater_);
    // The remembered slots belonged to the contents that have just changed places.
    foundCharacters_.fill(CharacterSlot());
    other.foundCharacters_.fill(CharacterSlot());
    turnSizeUses_.swap(other.turnSizeUses_);  // both count slots from 1 up only
    std::swap(turnFreeHint_, other.turnFreeHint_);
    std::swap(characterHighWater_, other.characterHighWater_);
    std::swap(killColumnHighWater_, other.killColumnHighWater_);
}

void TallyStore::AttachJournal(TallyJournal* journal) {
    journal_ = journal;
    monsters_.AttachJournal(journal);
}

// Writes the old values back through the ordinary setters while a fresh journal is attached, which
// takes in the values they replace. Reverting with the journal returned brings the change back: if
// Bob had become Rob, this restores Bob and answers a journal holding Rob.
TallyJournal TallyStore::Revert(const TallyJournal& journal) {
    // A journal attached before gets none of these writes; handing it the returned one through
    // Absorb adds them.
    TallyJournal* const outer = journal_;
    TallyJournal replaced;
    AttachJournal(&replaced);
    for (const auto& cell : journal.characterNames()) {
        SetCharacterName(CharacterSlot(cell.slot), cell.before);
    }
    for (const auto& cell : journal.characterTotals()) {
        SetCharacterTotal(CharacterSlot(cell.slot), cell.before);
    }
    for (const auto& cell : journal.killCounts()) {
        SetKillCount(cell.character, cell.monster, cell.before);
    }
    for (const auto& cell : journal.monsterNames()) {
        SetMonsterName(MonsterSlot(cell.slot), cell.before);
    }
    for (const auto& cell : journal.turns()) {
        SetTurn(cell.turn, cell.size, cell.hash);
    }
    if (const auto game = journal.gameNumber()) {
        SetGameNumber(*game);
    }
    if (const auto party = journal.partyNumber()) {
        SetPartyNumber(*party);
    }
    // The store must let go of `replaced`, a local of this function, before it returns.
    AttachJournal(outer);
    replaced.EndRecording();
    return replaced;
}

}  // namespace brennock

// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "monster_types.h"
#include "slots.h"
#include "tally_journal.h"
#include "user_dialogs.h"

namespace brennock {

inline constexpr std::string_view kCharacterLimitMessage =
    "There was an error with processing - already hit maximum 99 characters?";

// The whole working state: the characters of one party with their kills per monster type, the
// monster types (kept by a MonsterTypes, which also finds and adds them), and the fingerprints of
// the turn pages counted so far. Every table is allocated once at its full size; "" and 0 mark a
// free slot. Slot 0 of every table exists and is never handed out: kills land there only when a
// table is full, and nothing lists or saves them.
// Each table also keeps a high-water mark, the highest slot from 1 up that held anything since
// the tables were last emptied; every write keeps it, so whatever walks a table (emptying it,
// checking it) can stop there.
class TallyStore {
  public:
    TallyStore();
    TallyStore(const TallyStore&) = delete;
    TallyStore& operator=(const TallyStore&) = delete;
    TallyStore(TallyStore&&) noexcept = default;
    TallyStore& operator=(TallyStore&&) noexcept = default;
    ~TallyStore();

    // Characters.
    [[nodiscard]] const std::string& CharacterName(CharacterSlot c) const {
        return characterName_[Index(c)];
    }
    void SetCharacterName(CharacterSlot c, std::string name) {
        // A name put here may stand twice, and FindOrAddCharacter answers the lowest slot.
        foundCharacters_.fill(CharacterSlot());
        PutCharacterName(c, std::move(name));
    }
    [[nodiscard]] std::int32_t CharacterTotal(CharacterSlot c) const {
        return characterTotal_[Index(c)];
    }
    void SetCharacterTotal(CharacterSlot c, std::int32_t total) {
        if (journal_ != nullptr) {
            journal_->NoteCharacterTotal(c, characterTotal_[Index(c)]);
        }
        if (total != 0) {
            NoteCharacterUsed(c);
        }
        characterTotal_[Index(c)] = total;
    }

    // Kills of one monster type by one character.
    [[nodiscard]] std::int32_t KillCount(CharacterSlot c, MonsterSlot m) const {
        return killCount_[KillIndex(c, m)];
    }
    void SetKillCount(CharacterSlot c, MonsterSlot m, std::int32_t count) {
        if (journal_ != nullptr) {
            journal_->NoteKillCount(c, m, killCount_[KillIndex(c, m)]);
        }
        if (count != 0) {
            NoteCharacterUsed(c);
            NoteKillColumnUsed(m);
        }
        killCount_[KillIndex(c, m)] = count;
    }
    // One character's kill counts, indexed by monster slot 0 to 9,999.
    [[nodiscard]] std::span<const std::int32_t> KillRow(CharacterSlot c) const {
        return {killCount_.data() + KillIndex(c, MonsterSlot(0)), kMonsterSlots + 1};
    }

    // Monster types. Their names are read and written here as the other tables are.
    [[nodiscard]] const std::string& MonsterName(MonsterSlot m) const { return monsters_.Name(m); }
    void SetMonsterName(MonsterSlot m, std::string name) { monsters_.SetName(m, std::move(name)); }
    [[nodiscard]] MonsterTypes& monsters() { return monsters_; }
    [[nodiscard]] const MonsterTypes& monsters() const { return monsters_; }

    // Turn fingerprints: the page's size in bytes and its digest text.
    [[nodiscard]] std::int32_t TurnFileSize(TurnSlot t) const { return turnFileSize_[Index(t)]; }
    [[nodiscard]] const std::string& TurnHash(TurnSlot t) const { return turnHash_[Index(t)]; }
    void SetTurn(TurnSlot t, std::int32_t size, std::string hash);
    // No turn slot above this one has ever been taken since the tables were last emptied.
    [[nodiscard]] int TurnHighWater() const { return turnHighWater_; }
    // Every turn slot below this one is taken.
    [[nodiscard]] int TurnFreeHint() const { return turnFreeHint_; }
    // Whether a slot from 1 up holds a fingerprint of a page of this size: most pages are new,
    // and their size alone spares the search through the fingerprints.
    [[nodiscard]] bool HoldsTurnOfSize(std::int32_t size) const {
        return turnSizeUses_.contains(size);
    }
    // No character slot above this one has held a name, a total or a kill since then.
    [[nodiscard]] int CharacterHighWater() const { return characterHighWater_; }
    // No monster slot above this one has held a name, nor kills of any character, since then.
    [[nodiscard]] int MonsterHighWater() const {
        return std::max(monsters_.HighWater(), killColumnHighWater_);
    }

    [[nodiscard]] std::int16_t GameNumber() const { return gameNumber_; }
    void SetGameNumber(std::int16_t number) {
        if (journal_ != nullptr) {
            journal_->NoteGameNumber(gameNumber_);
        }
        gameNumber_ = number;
    }
    [[nodiscard]] std::int16_t PartyNumber() const { return partyNumber_; }
    void SetPartyNumber(std::int16_t number) {
        if (journal_ != nullptr) {
            journal_->NotePartyNumber(partyNumber_);
        }
        partyNumber_ = number;
    }
    [[nodiscard]] std::int16_t DataDirty() const { return dataDirty_; }
    void SetDataDirty(std::int16_t dirty) { dataDirty_ = dirty; }

    // The slot of the character of that name, exactly as given; a new name takes the lowest free
    // slot. With all 99 slots in use a new name gets the limit message and slot 0. An empty name
    // answers the first free slot without taking it.
    CharacterSlot FindOrAddCharacter(std::string_view name, UserDialogs& dialogs);

    // Books `count` kills of type m for character c, in the character's total and in the type's
    // count; a count with a fraction is first rounded, halves to even. A sum that does not fit a
    // signed 32-bit integer is not booked at all and the answer is false.
    [[nodiscard]] bool AddKills(CharacterSlot c, MonsterSlot m, double count);

    // Frees the character's slot with all its kills; monster types and fingerprints stay.
    void DeleteCharacter(CharacterSlot c);
    // Takes the character's kills of one monster type off its total and its count.
    void DeleteMonsterKills(CharacterSlot c, MonsterSlot m);

    // Empties every table from slot 1 up and clears the game and party numbers. Slot 0 and
    // DataDirty keep their values. No journal notes it: what came before is forgotten.
    void BlankAllData();

    // Takes over slots 1 and up of every table, and the game and party numbers, from `other`;
    // slot 0 and DataDirty stay as they are. `other` is left with this store's old contents.
    // No journal notes it either.
    void ReplaceContentsWith(TallyStore& other);

    // While a journal is attached, every other write to the tables notes the cell it changes
    // there first; nullptr detaches it. One attached in place of another leaves that one as it
    // was, to be attached again.
    void AttachJournal(TallyJournal* journal);
    [[nodiscard]] TallyJournal* AttachedJournal() const { return journal_; }
    // Writes back the old values that `journal` noted. Answers the journal of the values they
    // replaced, which reverts this in turn.
    [[nodiscard]] TallyJournal Revert(const TallyJournal& journal);

  private:
    CharacterSlot FindOrAddCharacterByScan(std::string_view name, UserDialogs& dialogs);
    void PutCharacterName(CharacterSlot c, std::string name) {
        if (journal_ != nullptr) {
            journal_->NoteCharacterName(c, characterName_[Index(c)]);
        }
        if (!name.empty()) {
            NoteCharacterUsed(c);
        }
        characterName_[Index(c)] = std::move(name);
    }

    template <typename Kind>
    static std::size_t Index(Slot<Kind> slot) {
        return static_cast<std::size_t>(slot.value());
    }
    static std::size_t KillIndex(CharacterSlot c, MonsterSlot m) {
        return Index(c) * (kMonsterSlots + 1) + Index(m);
    }

    std::vector<std::string> characterName_;
    std::vector<std::int32_t> characterTotal_;
    std::vector<std::int32_t> killCount_;
    MonsterTypes monsters_;
    std::vector<std::int32_t> turnFileSize_;
    std::vector<std::string> turnHash_;
    // How many taken turn slots from 1 up hold a page of each size.
    std::unordered_map<std::int32_t, int> turnSizeUses_;
    int turnFreeHint_ = 1;
    // The slots of characters found lately, by the hash of their names. Names found or added
    // here are unique, so an entry whose slot still bears the name is the answer, and a stale
    // one is merely missed; a name put from outside empties it.
    std::array<CharacterSlot, 256> foundCharacters_{};
    std::int16_t gameNumber_ = 0;
    std::int16_t partyNumber_ = 0;
    std::int16_t dataDirty_ = 0;
    TallyJournal* journal_ = nullptr;

    void NoteCharacterUsed(CharacterSlot c) {
        characterHighWater_ = std::max(characterHighWater_, c.value());
    }
    void NoteKillColumnUsed(MonsterSlot m) {
        killColumnHighWater_ = std::max(killColumnHighWater_, m.value());
    }
    int turnHighWater_ = 0;
    int characterHighWater_ = 0;
    // No column of the kill counts above this one has held kills (the monster types keep their
    // own mark for the names).
    int killColumnHighWater_ = 0;
};

}  // namespace brennock

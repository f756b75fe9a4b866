// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "slots.h"

namespace brennock {

// The cells of the tables that one change wrote, each with the value it held before the change
// first wrote it: enough to put the tables back exactly, slots freed or taken, fingerprints and
// names rewritten by folding included. The tables note their cells here while it is attached to
// them (see TallyStore::AttachJournal); a cell written again keeps its first old value.
class TallyJournal {
  public:
    TallyJournal() = default;
    TallyJournal(const TallyJournal&) = delete;
    TallyJournal& operator=(const TallyJournal&) = delete;
    TallyJournal(TallyJournal&&) noexcept = default;
    TallyJournal& operator=(TallyJournal&&) noexcept = default;
    ~TallyJournal() = default;

    // Whether no cell was written.
    [[nodiscard]] bool empty() const;
    // What the journal takes in memory, near enough.
    [[nodiscard]] std::size_t MemoryBytes() const;

    // Called by the tables before they write a cell.
    void NoteCharacterName(CharacterSlot c, const std::string& before);
    void NoteCharacterTotal(CharacterSlot c, std::int32_t before);
    void NoteKillCount(CharacterSlot c, MonsterSlot m, std::int32_t before);
    void NoteMonsterName(MonsterSlot m, const std::string& before);
    void NoteTurn(TurnSlot t, std::int32_t size, const std::string& hash);
    void NoteGameNumber(std::int16_t before);
    void NotePartyNumber(std::int16_t before);
    // Takes in the cells of a journal of writes made since this one began, while it was not
    // attached: each cell not noted here yet, with its value before those writes.
    void Absorb(const TallyJournal& later);
    // The change is over: what was kept to spot cells written twice goes.
    void EndRecording();

    template <typename Value>
    struct Cell {
        int slot = 0;
        Value before{};
    };
    struct KillCell {
        CharacterSlot character;
        MonsterSlot monster;
        std::int32_t before = 0;
    };
    struct TurnCell {
        TurnSlot turn;
        std::int32_t size = 0;
        std::string hash;
    };

    [[nodiscard]] const std::vector<Cell<std::string>>& characterNames() const {
        return characterNames_;
    }
    [[nodiscard]] const std::vector<Cell<std::int32_t>>& characterTotals() const {
        return characterTotals_;
    }
    [[nodiscard]] const std::vector<KillCell>& killCounts() const { return killCounts_; }
    [[nodiscard]] const std::vector<Cell<std::string>>& monsterNames() const {
        return monsterNames_;
    }
    [[nodiscard]] const std::vector<TurnCell>& turns() const { return turns_; }
    [[nodiscard]] std::optional<std::int16_t> gameNumber() const { return game_; }
    [[nodiscard]] std::optional<std::int16_t> partyNumber() const { return party_; }

  private:
    // Whether the cell of that number is noted already; notes it.
    bool Seen(std::size_t cell);

    std::vector<Cell<std::string>> characterNames_;
    std::vector<Cell<std::int32_t>> characterTotals_;
    std::vector<KillCell> killCounts_;
    std::vector<Cell<std::string>> monsterNames_;
    std::vector<TurnCell> turns_;
    std::optional<std::int16_t> game_;
    std::optional<std::int16_t> party_;
    // One bit per cell of every table, while recording.
    std::vector<std::uint64_t> seen_;
};

}  // namespace brennock

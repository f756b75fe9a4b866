// SPDX-License-Identifier: MIT
#include "tally_journal.h"

namespace brennock {
namespace {

// Every cell of the tables has a number of its own, for the bits that tell it was noted.
constexpr std::size_t kCharacterRows = kCharacterSlots + 1;
// Slot 0 has a cell as well, hence one more than the slots.
constexpr std::size_t kMonsterColumns = kMonsterSlots + 1;
constexpr std::size_t kNameCells = 0;
constexpr std::size_t kTotalCells = kNameCells + kCharacterRows;
// The blocks lie end to end, so no two cells share a number: character names take 0 to 99, totals
// 100 to 199, and kill counts start at 200.
constexpr std::size_t kKillCells = kTotalCells + kCharacterRows;
constexpr std::size_t kMonsterNameCells = kKillCells + kCharacterRows * kMonsterColumns;
constexpr std::size_t kTurnCells = kMonsterNameCells + kMonsterColumns;
// 200 + 100 * 10,000 kill counts + 10,000 monster names + 10,000 turns = 1,020,200.
constexpr std::size_t kCells = kTurnCells + kTurnSlots + 1;

std::size_t Of(int slot) {
    return static_cast<std::size_t>(slot);
}

template <typename Cells>
std::size_t VectorBytes(const Cells& cells) {
    return cells.capacity() * sizeof(typename Cells::value_type);
}

// Text beyond what a string keeps in itself.
std::size_t HeapBytes(const std::string& text) {
    // A capacity no larger than an empty string's means the text sits inside the string object,
    // which the vector's bytes already cover. The 1 is for the closing null.
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

}  // namespace

bool TallyJournal::empty() const {
    // The two numbers are optionals, so an old value of 0 still counts as a write.
    return characterNames_.empty() && characterTotals_.empty() && killCounts_.empty() &&
           monsterNames_.empty() && turns_.empty() && !game_ && !party_;
}

std::size_t TallyJournal::MemoryBytes() const {
    std::size_t bytes = sizeof(*this) + VectorBytes(characterNames_) +
                        VectorBytes(characterTotals_) + VectorBytes(killCounts_) +
                        VectorBytes(monsterNames_) + VectorBytes(turns_) + VectorBytes(seen_);
    for (const auto& cell : characterNames_) {
        bytes += HeapBytes(cell.before);
    }
    for (const auto& cell : monsterNames_) {
        bytes += HeapBytes(cell.before);
    }
    for (const auto& cell : turns_) {
        bytes += HeapBytes(cell.hash);
    }
    return bytes;
}

bool TallyJournal::Seen(std::size_t cell) {
    if (seen_.empty()) {
        // Made at the first table cell noted, so an unused journal stays small: 1,020,200 bits
        // take 15,941 words, about 128 KB.
        seen_.resize((kCells + 63) / 64);
    }
    std::uint64_t& word = seen_[cell / 64];
    // Cell 200 is bit 8 of word 3. The one has to be 64 bits wide, as the shift goes up to 63.
    const std::uint64_t bit = std::uint64_t{1} << (cell % 64);
    const bool seen = (word & bit) != 0;
    word |= bit;
    return seen;
}

void TallyJournal::NoteCharacterName(CharacterSlot c, const std::string& before) {
    if (!Seen(kNameCells + Of(c.value()))) {
        characterNames_.push_back({c.value(), before});
    }
}

void TallyJournal::NoteCharacterTotal(CharacterSlot c, std::int32_t before) {
    if (!Seen(kTotalCells + Of(c.value()))) {
        characterTotals_.push_back({c.value(), before});
    }
}

void TallyJournal::NoteKillCount(CharacterSlot c, MonsterSlot m, std::int32_t before) {
    // Numbered row by row: character 2 with type 5 is 200 + 2 * 10,000 + 5 = 20,205.
    if (!Seen(kKillCells + Of(c.value()) * kMonsterColumns + Of(m.value()))) {
        killCounts_.push_back({c, m, before});
    }
}

void TallyJournal::NoteMonsterName(MonsterSlot m, const std::string& before) {
    if (!Seen(kMonsterNameCells + Of(m.value()))) {
        monsterNames_.push_back({m.value(), before});
    }
}

void TallyJournal::NoteTurn(TurnSlot t, std::int32_t size, const std::string& hash) {
    if (!Seen(kTurnCells + Of(t.value()))) {
        turns_.push_back({t, size, hash});
    }
}

void TallyJournal::NoteGameNumber(std::int16_t before) {
    // The filled optional itself tells that the number was noted, so it needs no bit.
    if (!game_) {
        game_ = before;
    }
}

void TallyJournal::NotePartyNumber(std::int16_t before) {
    if (!party_) {
        party_ = before;
    }
}

// Passes each old value through the Note methods, which drop a cell noted here already, since the
// value here is the older one. That needs this journal's bits, so absorb before EndRecording. The
// later journal may have ended, as only its lists and numbers are read.
void TallyJournal::Absorb(const TallyJournal& later) {
    for (const auto& cell : later.characterNames_) {
        NoteCharacterName(CharacterSlot(cell.slot), cell.before);
    }
    for (const auto& cell : later.characterTotals_) {
        NoteCharacterTotal(CharacterSlot(cell.slot), cell.before);
    }
    for (const auto& cell : later.killCounts_) {
        NoteKillCount(cell.character, cell.monster, cell.before);
    }
    for (const auto& cell : later.monsterNames_) {
        NoteMonsterName(MonsterSlot(cell.slot), cell.before);
    }
    for (const auto& cell : later.turns_) {
        NoteTurn(cell.turn, cell.size, cell.hash);
    }
    if (later.game_) {
        NoteGameNumber(*later.game_);
    }
    if (later.party_) {
        NotePartyNumber(*later.party_);
    }
}

void TallyJournal::EndRecording() {
    // Swapping with an empty vector gives the memory back, which clear() need not do. A note made
    // after this would start from blank bits and could list a cell twice.
    std::vector<std::uint64_t>().swap(seen_);
    characterNames_.shrink_to_fit();
    characterTotals_.shrink_to_fit();
    killCounts_.shrink_to_fit();
    monsterNames_.shrink_to_fit();
    turns_.shrink_to_fit();
}

}  // namespace brennock

// SPDX-License-Identifier: MIT
#pragma once

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "booked_item.h"
#include "name_aliases.h"
#include "name_kind.h"
#include "result.h"
#include "slots.h"
#include "tally_merge.h"
#include "tally_store.h"

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace brennock {

// The version of the ledger's tables that this program writes. A ledger of an older version is
// brought up to it when opened; one of a newer version is not opened.
inline constexpr int kLedgerSchemaVersion = 2;

// The turn a kill is filed under: before the history began (the totals of a data file opened
// without its ledger), a numbered turn, or a page without a turn line. Sorts in that order.
struct HistoryTurn {
    enum class Kind { Before, Numbered, None };
    Kind kind = Kind::None;
    double number = 0;  // for Numbered only

    static HistoryTurn Before() { return {Kind::Before, 0}; }
    static HistoryTurn Numbered(double turn) { return {Kind::Numbered, turn}; }
    static HistoryTurn NoTurn() { return {Kind::None, 0}; }

    friend auto operator<=>(const HistoryTurn&, const HistoryTurn&) = default;
};

// A page whose kills were counted, as the ledger files it.
struct CountedPage {
    std::string file;  // the page file's name, UTF-8
    std::int64_t size = 0;
    std::string digest;
    std::int16_t game = 0;
    std::int16_t party = 0;
    std::optional<double> turn;  // of the page's first turn line
};

// The kills one character made of one monster type in one turn.
struct TurnKills {
    HistoryTurn turn;
    CharacterSlot character;
    MonsterSlot monster;
    std::int64_t kills = 0;

    friend bool operator==(const TurnKills&, const TurnKills&) = default;
};

struct TurnPages {
    HistoryTurn turn;
    int pages = 0;

    friend bool operator==(const TurnPages&, const TurnPages&) = default;
};

// A name as the pages spelled it, beside the slot it was booked to.
struct Spelling {
    CharacterSlot character;
    std::string text;  // UTF-8

    friend bool operator==(const Spelling&, const Spelling&) = default;
};

// A page counted since the last blanking whose kills were not removed as a page's, as the
// ledger files it.
struct LedgerPage {
    std::int64_t event = 0;  // the ledger's own number of the page
    std::string at;          // when it was counted, UTC, "2026-12-19T05:30:00Z"
    CountedPage page;
    std::int64_t kills = 0;  // its kills still standing
};

// The kills of one character and monster slot taken away together.
struct SlotKills {
    CharacterSlot character;
    MonsterSlot monster;
    std::int64_t kills = 0;

    friend bool operator==(const SlotKills&, const SlotKills&) = default;
};

// Where the ledger stood before a change: the last row of each of its tables. Whatever a change
// adds comes after it.
struct LedgerMark {
    std::int64_t event = 0;
    std::int64_t name = 0;
    std::int64_t kill = 0;
    std::int64_t taken = 0;
    std::int64_t alias = 0;
    std::int64_t notSame = 0;
};

// What one change wrote into the ledger, taken out of it again: the rows it added, and the kills
// it marked as taken away, so that it can be put back as it was.
class LedgerTail {
  public:
    [[nodiscard]] bool empty() const;
    [[nodiscard]] std::size_t MemoryBytes() const;

    // One column of a row as read.
    struct Value {
        int type = 0;  // an SQLite column type
        std::int64_t integer = 0;
        double real = 0;
        std::string bytes;  // of a text or a blob
    };
    using Row = std::vector<Value>;

  private:
    friend class Ledger;
    struct Kill {
        std::int64_t id = 0;
        std::int64_t event = 0;
        std::int64_t line = 0;
        std::int64_t characterName = 0;
        std::int64_t monsterName = 0;
        std::int64_t kills = 0;
        std::int64_t removedBy = 0;  // 0 for none
        std::int32_t character = 0;
        std::int32_t monster = 0;
    };
    std::vector<Row> events_;
    std::vector<Row> names_;
    std::vector<Kill> kills_;
    std::vector<Row> taken_;
    std::vector<Row> aliases_;
    std::vector<Row> notSame_;
    // Older aliases the change removed: their rows and the change's events that removed them.
    std::vector<std::pair<std::int64_t, std::int64_t>> aliasRemovals_;
    // Older kills the change took away: their rows and the change's events that took them.
    std::vector<std::pair<std::int64_t, std::int64_t>> removals_;
};

enum class LedgerOutcome {
    Done,
    Damaged,  // not a ledger, or one whose tables or sums do not hold together; see the reason
    Newer,    // written by a newer version of the program
};
using LedgerResult = Result<LedgerOutcome>;

// Every change made to the tallies, in the order made: each counted page with the kill items it
// booked, each deletion with the kills it took away, each blanking, and baselines, the tallies of
// a data file that came without a history. The kills still standing add up, for every character
// and monster slot, to the store's counts and totals.
//
// The ledger is an SQLite database kept in memory; it is read from and written to a file whole.
class Ledger {
  public:
    Ledger();
    Ledger(Ledger&&) noexcept;
    Ledger& operator=(Ledger&&) noexcept;
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;
    ~Ledger();

    // Reads a ledger from the bytes of its file. A ledger of a newer version, or one that is
    // damaged, is not taken, and `into` is left as it was.
    [[nodiscard]] static LedgerResult FromBytes(std::string_view bytes, Ledger& into);
    // The bytes of its file.
    [[nodiscard]] std::string ToBytes() const;

    // The data file the ledger was last saved with: its size and digest.
    void SetSavedWith(std::int64_t size, const std::string& digest);
    [[nodiscard]] std::optional<std::pair<std::int64_t, std::string>> SavedWith() const;

    // Records a counted page and the items booked from it, with the names the store gave their
    // slots; items of no slot (kills the store keeps out of its tables) are left out.
    void RecordPage(const TallyStore& store, const CountedPage& page,
                    std::span<const BookedItem> items);
    // Records the deletion of a character, or of one of its monster types, before the store
    // forgets it: the kills standing for it are taken away.
    void RecordCharacterDeletion(CharacterSlot character);
    void RecordKillsDeletion(CharacterSlot character, MonsterSlot monster);
    // Takes away every kill standing, as Blank all data does.
    void RecordBlank();
    // Records the store's tallies as kills from before the history began.
    void RecordBaseline(const TallyStore& store);
    // Records that a page's kills were removed: the kills standing from it are taken away, and
    // it no longer counts as a page of the history.
    void RecordPageRemoval(std::int64_t pageEvent);

    // Records a merge before the store makes it: the kills standing for the others are taken
    // away and stand anew, under the turns they came in, for the kept slot; each other name
    // becomes an alias of the kept one, and aliases of the others point at the kept one.
    void RecordMerge(const TallyStore& store, const MergeSlots& slots);

    // The aliases in effect, in the order made. Blanking all data leaves them: the same pages
    // imported again book as before.
    [[nodiscard]] NameAliases Aliases() const;
    // Makes `alias` book under `target` from now on, in place of any alias it had. An alias of
    // a name to itself, or one that would go round in a circle, is not made: answers whether it
    // was. Aliases of `alias` come to point at `target`.
    bool AddAlias(NameKind kind, std::string_view alias, std::string_view target);
    // Ends an alias: later pages book the name as it stands. Answers whether there was one.
    bool RemoveAlias(NameKind kind, std::string_view alias);

    // Remembers that two names are not the same, so that they are not offered as alike again.
    void RecordNotSame(NameKind kind, std::string_view first, std::string_view second);
    [[nodiscard]] bool SaidNotSame(NameKind kind, std::string_view first,
                                   std::string_view second) const;

    // The pages counted since the last blanking and not removed, in the order counted.
    [[nodiscard]] std::vector<LedgerPage> CountedPages() const;
    // The last of those pages with that fingerprint, if any.
    [[nodiscard]] std::optional<LedgerPage> FindCountedPage(std::int64_t size,
                                                            std::string_view digest) const;
    // The kills standing from one page, per character and monster slot, in slot order.
    [[nodiscard]] std::vector<SlotKills> StandingKillsOf(std::int64_t pageEvent) const;
    // The character and monster slots of the kill items standing, one flag a slot.
    struct SlotsInUse {
        std::vector<bool> characters = std::vector<bool>(kCharacterSlots + 1);
        std::vector<bool> monsters = std::vector<bool>(kMonsterSlots + 1);
    };
    [[nodiscard]] SlotsInUse SlotsOfStandingKills() const;

    // Where the ledger stands now; what a change adds after it, TakeBackAfter takes out again
    // and PutBack puts back, the latest change first. The data file it was saved with stays.
    [[nodiscard]] LedgerMark Mark() const;
    [[nodiscard]] LedgerTail TakeBackAfter(const LedgerMark& mark);
    void PutBack(const LedgerTail& tail);

    // Many records in one go are much faster inside one transaction; a scope of them. Pages and
    // baselines recorded in a batch that writes in the background are gathered at once and
    // written on a thread of the batch's own, while the caller goes on; every other use of the
    // ledger waits until they are written, and so does the end of the batch.
    class Batch {
      public:
        enum class Writing { AtOnce, InTheBackground };
        explicit Batch(Ledger& ledger, Writing writing = Writing::AtOnce);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch();

      private:
        Ledger* ledger_;
    };

    // The kills standing, per turn, character and monster type: turns in their order, then
    // characters and monster types in slot order. Kills of no monster type (those the store
    // counts in a total only) are left out.
    [[nodiscard]] std::vector<TurnKills> KillsByTurn() const;
    // The pages counted per turn, for the turns of pages still standing in the history.
    [[nodiscard]] std::vector<TurnPages> PagesByTurn() const;
    // The names the pages spelled for the characters whose kills stand, in slot order, each
    // slot's in the order first met.
    [[nodiscard]] std::vector<Spelling> CharacterSpellings() const;

    // Whether the kills standing add up to the store's counts and totals for every slot the data
    // file keeps; otherwise the first slot that differs is told.
    [[nodiscard]] Result<LedgerOutcome> CheckAgainst(const TallyStore& store) const;

    // The number of kill items recorded, baselines included.
    [[nodiscard]] std::int64_t ItemCount() const;

  private:
    struct Statements;
    struct Record;
    struct NameChange;
    void Prepare();
    std::int64_t AddEvent(int kind);
    std::int64_t AddEvent(int kind, const std::string& at);
    void ApplyName(const NameChange& change);
    Record Gather(const TallyStore& store, int kind, std::span<const BookedItem> items);
    void Write(const Record& record);
    void Submit(Record record);
    void WriteWaiting();
    void WaitForWriter() const;
    void RecordDeletion(CharacterSlot character, std::optional<MonsterSlot> monster);
    void TakeAway(std::int64_t event, std::string_view where,
                  std::initializer_list<std::int64_t> values);
    void ForgetNamesTold();
    void MoveStandingKills(std::int64_t event, NameKind kind, int from, int to,
                           const std::string& keptName);
    // Makes `alias` book under `target`, in place of any alias it had, and so do the aliases
    // that booked under `alias`.
    void PointAlias(std::int64_t event, NameKind kind, std::string_view alias,
                    std::string_view target);
    void AddAliasRow(std::int64_t event, NameKind kind, std::string_view alias,
                     std::string_view target);
    std::int64_t RemoveAliasRows(std::int64_t event, NameKind kind, std::string_view alias);
    [[nodiscard]] std::optional<std::string> AliasTarget(NameKind kind,
                                                         std::string_view alias) const;

    std::unique_ptr<SQLite::Database> db_;
    std::unique_ptr<Statements> statements_;
};

}  // namespace brennock

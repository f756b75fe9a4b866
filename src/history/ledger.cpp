// SPDX-License-Identifier: MIT
#include "ledger.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "windows1252.h"

namespace brennock {
namespace {

// These numbers are stored in events.kind, and the SQL below repeats them as literals, such as
// `kind = 4` for a blanking and `kind IN (3, 4, 5)` for the events that take kills away.
// Renumbering one would change the meaning of existing files and leave those queries behind.
enum EventKind : int {
    kPageEvent = 1,
    kBaselineEvent = 2,
    kDeletionEvent = 3,
    kBlankEvent = 4,
    kMergeEvent = 5,
    kAliasEvent = 6,    // an alias added or removed by hand
    kNotSameEvent = 7,  // two names said not to be the same
};
// Stored as the kind of a row in names, aliases and not_same, whose CHECKs accept just 1 and 2. It
// is a different numbering from EventKind, although both are passed around as plain int.
enum NameRowKind : int { kCharacterName = 1, kMonsterName = 2 };

// Names are stored as the data file keeps them, in Windows-1252, so they are bytes, not text.
constexpr std::string_view kTablesOfEveryVersion = R"sql(
CREATE TABLE saved_with (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    size INTEGER NOT NULL,
    digest TEXT NOT NULL
) STRICT;
CREATE TABLE names (
    id INTEGER PRIMARY KEY,
    kind INTEGER NOT NULL CHECK (kind IN (1, 2)),
    slot INTEGER NOT NULL,
    stored BLOB NOT NULL,
    spelled TEXT NOT NULL,
    UNIQUE (kind, slot, stored, spelled)
) STRICT;
CREATE TABLE kills (
    id INTEGER PRIMARY KEY,
    event INTEGER NOT NULL REFERENCES events (id),
    line INTEGER NOT NULL,
    character_slot INTEGER NOT NULL CHECK (character_slot BETWEEN 1 AND 99),
    monster_slot INTEGER NOT NULL CHECK (monster_slot BETWEEN 0 AND 9999),
    character_name INTEGER NOT NULL REFERENCES names (id),
    monster_name INTEGER NOT NULL REFERENCES names (id),
    kills INTEGER NOT NULL,
    removed_by INTEGER REFERENCES events (id)
) STRICT;
CREATE TABLE taken (
    event INTEGER NOT NULL REFERENCES events (id),
    character_slot INTEGER NOT NULL,
    monster_slot INTEGER NOT NULL,
    kills INTEGER NOT NULL
) STRICT;
)sql";

// Version 2 added merges, aliases, and pairs of names said not to be the same: the kinds of
// event 5 to 7 and two tables.
std::string EventsTable(int version) {
    // The two versions differ in the upper bound of the CHECK alone, so their columns match one
    // for one and rows can be copied across with SELECT *. SQLite keeps the text of a CREATE TABLE
    // statement and FromBytes compares it, so even a change of spacing here makes existing files
    // fail that comparison.
    return std::string(R"sql(
CREATE TABLE events (
    id INTEGER PRIMARY KEY,
    kind INTEGER NOT NULL CHECK (kind BETWEEN 1 AND )sql") +
           (version == 1 ? "4" : "7") + R"sql(),
    at TEXT NOT NULL,
    file TEXT,
    size INTEGER,
    digest TEXT,
    game INTEGER,
    party INTEGER,
    turn REAL,
    character_slot INTEGER,
    monster_slot INTEGER
) STRICT;
)sql";
}

// An alias is not deleted when it ends: removed_by names the event that ended it, as in kills, and
// NULL means that it stands. The pair in not_same has no meaningful order; SaidNotSame looks for
// it both ways round.
constexpr std::string_view kTablesSinceVersion2 = R"sql(
CREATE TABLE aliases (
    id INTEGER PRIMARY KEY,
    event INTEGER NOT NULL REFERENCES events (id),
    kind INTEGER NOT NULL CHECK (kind IN (1, 2)),
    alias BLOB NOT NULL,
    target BLOB NOT NULL,
    removed_by INTEGER REFERENCES events (id)
) STRICT;
CREATE TABLE not_same (
    id INTEGER PRIMARY KEY,
    event INTEGER NOT NULL REFERENCES events (id),
    kind INTEGER NOT NULL CHECK (kind IN (1, 2)),
    first BLOB NOT NULL,
    second BLOB NOT NULL
) STRICT;
)sql";

// Kills and taken refer to events before it is created, which SQLite allows. The order of the
// tables does not matter to the schema comparison either, since SchemaOf sorts by name.
std::string SchemaText(int version) {
    std::string schema = std::string(kTablesOfEveryVersion) + EventsTable(version);
    return version == 1 ? schema : schema.append(kTablesSinceVersion2);
}

// Rows go into the kills table many to a statement: each statement run costs far more than a
// row.
constexpr int kKillsPerInsert = 64;
// Must equal the number of placeholders for a row in KillInsert and of binds for a row in Write,
// which uses it to find where each row's parameters begin.
constexpr int kKillColumns = 7;

// Two rows give two groups of seven placeholders, hence parameters 1 to 14; the full 64 rows give
// 448, which is below SQLite's default limit on parameters. `rows` must be at least 1, as an empty
// VALUES list is not valid SQL.
std::string KillInsert(int rows) {
    std::string sql =
        "INSERT INTO kills (event, line, character_slot, monster_slot, character_name, "
        "monster_name, kills) VALUES ";
    for (int row = 0; row < rows; ++row) {
        sql += row == 0 ? "(?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?)";
    }
    return sql;
}

// The length is given because the header's sixteenth byte is a zero: built from the literal alone,
// the view would stop at fifteen.
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

// The result has a fixed width, so these texts sort in the order of time. strftime answers the
// length without the closing zero, which is what the string needs; 32 characters leave room for
// the 20 written for a year of four digits.
std::string NowUtc() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> text{};
    return {text.data(), std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc)};
}

// Each call opens a private database in memory, which vanishes with its connection. Nothing here
// touches the disk: a ledger comes in through FromBytes and leaves through ToBytes.
std::unique_ptr<SQLite::Database> NewDatabase() {
    auto db = std::make_unique<SQLite::Database>(":memory:",
                                                 SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // A ledger file comes from outside: its schema may not run functions, nor may it be written
    // through any door but the tables'.
    sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Both settings belong to the connection and not to the database in it, so they are made here,
    // before Deserialize puts a file's bytes in place, and they hold for the attached database of
    // an upgrade too.
    sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    return db;
}

// The tables as this version creates them, as SQLite lists them.
std::vector<std::string> SchemaOf(SQLite::Database& db, const std::string& schemaName = "main") {
    // Each entry joins type, name and SQL text. The index that SQLite makes by itself for the
    // UNIQUE constraint of names is listed as well, with no SQL text. Sorting by name makes the
    // result independent of the order of creation.
    std::vector<std::string> schema;
    SQLite::Statement query(
        db, "SELECT type, name, sql FROM " + schemaName + ".sqlite_schema ORDER BY name");
    while (query.executeStep()) {
        schema.push_back(query.getColumn(0).getString() + " " + query.getColumn(1).getString() +
                         " " + query.getColumn(2).getString());
    }
    return schema;
}

// The tables are created in a scratch database and read back, so that a file is compared with what
// SQLite itself lists for them and not with the literals above.
std::vector<std::string> SchemaOfVersion(int version) {
    const auto db = NewDatabase();
    db->exec(SchemaText(version));
    return SchemaOf(*db);
}

// Built on first use and kept for the life of the program, since every ledger that is read is
// compared with one of these two lists.
const std::vector<std::string>& CurrentSchema() {
    static const std::vector<std::string> schema = SchemaOfVersion(kLedgerSchemaVersion);
    return schema;
}

const std::vector<std::string>& SchemaOfVersion1() {
    static const std::vector<std::string> schema = SchemaOfVersion(1);
    return schema;
}

// Puts a copy of a ledger file's bytes in place of one of the connection's databases.
int Deserialize(SQLite::Database& db, const char* schemaName, std::string_view bytes) {
    // The buffer has to come from SQLite's own allocator, because the connection will resize and
    // free it. A request for zero bytes answers null too and would be reported as lack of memory;
    // FromBytes has checked the header by then, so the bytes are never empty here.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (copy == nullptr) {
        return SQLITE_NOMEM;
    }
    std::memcpy(copy, bytes.data(), bytes.size());
    // FREEONCLOSE hands the buffer to SQLite, which frees it even when this call fails, so there
    // is nothing to release on an error. RESIZEABLE lets the database grow past the size of the
    // file; without it, later pages could not be added once the buffer is full.
    return sqlite3_deserialize(db.getHandle(), schemaName, copy,
                               static_cast<sqlite3_int64>(bytes.size()),
                               static_cast<sqlite3_int64>(bytes.size()),
                               SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
}

// A ledger of version 1 in the tables of this version: its rows as they were, and none yet of
// the tables it had not.
std::unique_ptr<SQLite::Database> UpgradedFromVersion1(std::string_view bytes) {
    // The new tables are made first and the old file is attached beside them, so the result
    // carries exactly the current schema text and version number. A throw on the way drops the
    // half-filled database; FromBytes turns it into a Damaged result.
    auto db = NewDatabase();
    db->exec(SchemaText(kLedgerSchemaVersion));
    db->exec("PRAGMA user_version = " + std::to_string(kLedgerSchemaVersion));
    db->exec("ATTACH ':memory:' AS old");
    if (const int rc = Deserialize(*db, "old", bytes); rc != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errstr(rc));
    }
    // The ids are copied along, because kills refer to events and names by id. Taken has no id
    // column, so its rowid is named explicitly; Mark and TakeBackAfter use that rowid to tell old
    // rows from new. Events come before the rows that refer to them.
    db->exec(
        "BEGIN;"
        "INSERT INTO main.saved_with SELECT * FROM old.saved_with;"
        "INSERT INTO main.events SELECT * FROM old.events;"
        "INSERT INTO main.names SELECT * FROM old.names;"
        "INSERT INTO main.kills SELECT * FROM old.kills;"
        "INSERT INTO main.taken (rowid, event, character_slot, monster_slot, kills) "
        "SELECT rowid, * FROM old.taken;"
        "COMMIT;");
    // Has to follow the COMMIT, as SQLite does not detach a database inside a transaction. It also
    // releases the copied bytes of the old file.
    db->exec("DETACH old");
    return db;
}

std::int64_t Count(SQLite::Database& db, const char* sql) {
    SQLite::Statement query(db, sql);
    query.executeStep();
    return query.getColumn(0).getInt64();
}

HistoryTurn TurnOf(const SQLite::Statement& row, int kindColumn, int turnColumn) {
    // Tested before the turn, since a baseline event has a NULL turn just as a page without a turn
    // line has. In the other order, kills from before the history began would appear as kills of
    // pages without a turn.
    if (row.getColumn(kindColumn).getInt() == kBaselineEvent) {
        return HistoryTurn::Before();
    }
    if (row.getColumn(turnColumn).isNull()) {
        return HistoryTurn::NoTurn();
    }
    return HistoryTurn::Numbered(row.getColumn(turnColumn).getDouble());
}

// Events after the last blanking: what the history still shows.
constexpr const char* kSinceBlank =
    "e.id > (SELECT COALESCE(MAX(id), 0) FROM events WHERE kind = 4)";

// A page's kills are removed by a deletion of the page's fingerprint after it; a page counted
// again after that stands anew.
constexpr const char* kWithPageRemovals =
    "WITH removals AS (SELECT size, digest, MAX(id) AS id FROM events "
    "WHERE kind = 3 AND digest IS NOT NULL GROUP BY size, digest) ";
// To be used together with kWithPageRemovals, after `events e`. It is a LEFT JOIN so that pages
// never removed stay in the result, with a NULL r.id. A baseline has neither size nor digest, so
// it matches no removal.
constexpr const char* kUnlessRemoved =
    " LEFT JOIN removals r ON r.size = e.size AND r.digest = e.digest ";
// With a page counted by event 5, removed by event 7 and counted again by event 9, r.id is 7 for
// both countings: 7 < 5 fails and hides the first, 7 < 9 holds and shows the second. This relies
// on event ids growing in the order of recording.
constexpr const char* kNotRemoved = " AND (r.id IS NULL OR r.id < e.id)";

// Expects file, size, digest, game, party and turn side by side in this order, starting at column
// `first`. A NULL turn leaves page.turn as it was, so the caller passes a freshly made page.
void ReadPageColumns(const SQLite::Statement& row, int first, CountedPage& page) {
    page.file = row.getColumn(first).getString();
    page.size = row.getColumn(first + 1).getInt64();
    page.digest = row.getColumn(first + 2).getString();
    page.game = static_cast<std::int16_t>(row.getColumn(first + 3).getInt());
    page.party = static_cast<std::int16_t>(row.getColumn(first + 4).getInt());
    if (!row.getColumn(first + 5).isNull()) {
        page.turn = row.getColumn(first + 5).getDouble();
    }
}

// Keeps the column's SQLite type beside its value, so that Bind can put back exactly what was
// there. That matters because the tables are STRICT: bytes taken from a BLOB column would be
// refused if they came back as text. For NULL the type alone is kept.
LedgerTail::Value ValueOf(const SQLite::Column& column) {
    LedgerTail::Value value;
    value.type = column.getType();
    switch (value.type) {
        case SQLITE_INTEGER:
            value.integer = column.getInt64();
            break;
        case SQLITE_FLOAT:
            value.real = column.getDouble();
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            // Copied by length, so zero bytes inside a value survive, and copied at once, because
            // SQLite's pointer is good only until the statement moves on.
            value.bytes.assign(static_cast<const char*>(column.getBlob()),
                               static_cast<std::size_t>(column.getBytes()));
            break;
        default:
            break;
    }
    return value;
}

// The counterpart of ValueOf: each type goes back through the bind that restores it, and anything
// else, which here means NULL, is bound as NULL.
void Bind(SQLite::Statement& statement, int at, const LedgerTail::Value& value) {
    switch (value.type) {
        case SQLITE_INTEGER:
            statement.bind(at, value.integer);
            break;
        case SQLITE_FLOAT:
            statement.bind(at, value.real);
            break;
        case SQLITE_TEXT:
            statement.bind(at, value.bytes);
            break;
        case SQLITE_BLOB:
            // The data pointer of an empty std::string is not null, so an empty blob comes back as
            // an empty blob. A null pointer would have been bound as NULL, which the NOT NULL
            // columns refuse.
            statement.bind(at, value.bytes.data(), static_cast<int>(value.bytes.size()));
            break;
        default:
            statement.bind(at);
            break;
    }
}

// Takes out every row of a table past `after`, in order: answers them, each as its columns.
std::vector<LedgerTail::Row> TakeRows(SQLite::Database& db, const std::string& table,
                                      const std::string& key, std::int64_t after) {
    // Rows are copied out before they are deleted, with their keys, so that PutRows can insert
    // them again under the same ids and references to them still fit. Table and key are pasted
    // into the SQL, since SQLite cannot bind identifiers; they come from literals in this file.
    std::vector<LedgerTail::Row> rows;
    SQLite::Statement query(
        db, "SELECT " + key + ", * FROM " + table + " WHERE " + key + " > ? ORDER BY " + key);
    query.bind(1, after);
    while (query.executeStep()) {
        LedgerTail::Row& row = rows.emplace_back();
        // The key of a table with a key of its own comes twice; its own column stays.
        const int first = key == "rowid" ? 0 : 1;
        for (int column = first; column < query.getColumnCount(); ++column) {
            row.push_back(ValueOf(query.getColumn(column)));
        }
    }
    SQLite::Statement remove(db, "DELETE FROM " + table + " WHERE " + key + " > ?");
    remove.bind(1, after);
    remove.exec();
    return rows;
}

using Removals = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Rows up to `lastKept` of a table with a removed_by column that events after `afterEvent`
// removed: stand again, and are answered with the events that removed them.
Removals TakeBackRemovals(SQLite::Database& db, const std::string& table, std::int64_t lastKept,
                          std::int64_t afterEvent) {
    // The pairs must be read before the UPDATE, which wipes the very column they come from. With
    // afterEvent 6, a row removed by event 8 stands again and is answered as {row, 8}, while one
    // removed by event 4 stays removed. Rows past lastKept are left alone, because they are taken
    // out whole, removal included.
    Removals removals;
    SQLite::Statement query(
        db, "SELECT id, removed_by FROM " + table + " WHERE id <= ? AND removed_by > ?");
    query.bind(1, lastKept);
    query.bind(2, afterEvent);
    while (query.executeStep()) {
        removals.emplace_back(query.getColumn(0).getInt64(), query.getColumn(1).getInt64());
    }
    SQLite::Statement restore(
        db, "UPDATE " + table + " SET removed_by = NULL WHERE id <= ? AND removed_by > ?");
    restore.bind(1, lastKept);
    restore.bind(2, afterEvent);
    restore.exec();
    return removals;
}

// Undoes TakeBackRemovals row by row. The events named in the pairs must be back in their table
// first, since removed_by refers to them.
void PutBackRemovals(SQLite::Database& db, const std::string& table, const Removals& removals) {
    SQLite::Statement remove(db, "UPDATE " + table + " SET removed_by = ? WHERE id = ?");
    for (const auto& [row, event] : removals) {
        remove.bind(1, event);
        remove.bind(2, row);
        remove.exec();
        // A statement that has run must be reset before it takes new values; the loops below that
        // reuse a statement do the same.
        remove.reset();
    }
}

// `into` is a bare table name when the rows hold every column in table order, or a name with a
// column list when they do not, as with the rowid of taken. The first row sets the number of
// placeholders, so all rows must be equally wide; those from TakeRows are.
void PutRows(SQLite::Database& db, const std::string& into,
             const std::vector<LedgerTail::Row>& rows) {
    // Without rows there is no width to build the statement from, and front() on an empty vector
    // is undefined.
    if (rows.empty()) {
        return;
    }
    std::string sql = "INSERT INTO " + into + " VALUES (";
    for (std::size_t column = 0; column < rows.front().size(); ++column) {
        sql += column == 0 ? "?" : ", ?";
    }
    SQLite::Statement insert(db, sql + ")");
    for (const LedgerTail::Row& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            Bind(insert, static_cast<int>(column) + 1, row[column]);
        }
        insert.exec();
        insert.reset();
    }
}

// Whether every kill row belongs to an event and names names of its own slots, with slots and a
// count that the tallies can hold.
bool KillsHoldTogether(SQLite::Database& db) {
    // Names and events are loaded into hash tables first, so that the walk over the kills, by far
    // the longest table in a usual ledger, needs a few lookups a row and no join.
    std::unordered_map<std::int64_t, std::pair<std::int64_t, std::int64_t>> names;
    SQLite::Statement nameRows(db, "SELECT id, kind, slot FROM names");
    while (nameRows.executeStep()) {
        names[nameRows.getColumn(0).getInt64()] = {nameRows.getColumn(1).getInt64(),
                                                   nameRows.getColumn(2).getInt64()};
    }
    std::unordered_set<std::int64_t> events;
    SQLite::Statement eventRows(db, "SELECT id FROM events");
    while (eventRows.executeStep()) {
        events.insert(eventRows.getColumn(0).getInt64());
    }
    // It is not enough that the name exists: it must be of the right kind and belong to the same
    // slot as the kill. A monster's name in character_name would satisfy the REFERENCES clause but
    // fail here.
    const auto names_ = [&](std::int64_t id, std::int64_t kind, std::int64_t slot) {
        const auto found = names.find(id);
        return found != names.end() && found->second == std::pair{kind, slot};
    };
    SQLite::Statement kills(db,
                            "SELECT event, character_slot, monster_slot, character_name, "
                            "monster_name, kills FROM kills");
    while (kills.executeStep()) {
        const std::int64_t c = kills.getColumn(1).getInt64();
        const std::int64_t m = kills.getColumn(2).getInt64();
        const std::int64_t count = kills.getColumn(5).getInt64();
        // Monster slot 0 is allowed, unlike character slot 0: it holds the part of a baseline's
        // total that belongs to no type. The bound of 32 bits on each count is what lets sums over
        // the whole table stay within 64 bits.
        if (!events.contains(kills.getColumn(0).getInt64()) || c < 1 || c > kCharacterSlots ||
            m < 0 || m > kMonsterSlots ||
            !names_(kills.getColumn(3).getInt64(), kCharacterName, c) ||
            !names_(kills.getColumn(4).getInt64(), kMonsterName, m) ||
            count < std::numeric_limits<std::int32_t>::min() ||
            count > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A name a record's items need that the ledger was not told yet: from item `beforeItem` on, the
// slot goes by it.
struct Ledger::NameChange {
    // A NameRowKind, not the kind of event.
    int kind = 0;
    int slot = 0;
    std::size_t beforeItem = 0;
    std::string stored;
    std::string spelled;  // empty: as stored
};

// What one page or baseline puts into the ledger, gathered while booking, so that it can be
// written on another thread while the next pages are booked.
struct Ledger::Record {
    // An EventKind. Just a page event carries a `page`; without one, Write leaves the page columns
    // of the event NULL.
    int kind = 0;
    std::string at;
    std::optional<CountedPage> page;
    std::vector<NameChange> names;  // in the order of their items
    std::vector<BookedItem> items;
};

// Everything bound to one connection: statements prepared on it, caches of its names rows, and the
// state of the batch in progress. It lives on the heap behind a pointer because a mutex and a
// condition variable cannot be moved, while a Ledger can. It must go before the database does.
struct Ledger::Statements {
    // Preparing a statement looks up its tables, so the schema has to be in place before this
    // runs, and the current one at that.
    explicit Statements(SQLite::Database& db)
        : addEvent(db, "INSERT INTO events (kind, at) VALUES (?, ?)"),
          setPage(db,
                  "UPDATE events SET file = ?, size = ?, digest = ?, game = ?, party = ?, "
                  "turn = ? WHERE id = ?"),
          findName(db,
                   "SELECT id FROM names WHERE kind = ? AND slot = ? AND stored = ? AND "
                   "spelled = ?"),
          addName(db, "INSERT INTO names (kind, slot, stored, spelled) VALUES (?, ?, ?, ?)") {}

    // The first two statements run once a record, the name statements once a name change. Keeping
    // them prepared spares parsing the SQL for every page.
    SQLite::Statement addEvent;
    SQLite::Statement setPage;
    // The insert of n kill rows, made when first needed.
    std::array<std::unique_ptr<SQLite::Statement>, kKillsPerInsert + 1> addKills;
    SQLite::Statement findName;
    SQLite::Statement addName;

    // Where records are written: the names row of each slot's name as last told.
    std::vector<std::int64_t> characterNameIds = std::vector<std::int64_t>(kCharacterSlots + 1);
    // Slot numbers index these vectors directly, hence one element more than there are slots.
    // Element 0 of the monsters is used for kills under no type.
    std::vector<std::int64_t> monsterNameIds = std::vector<std::int64_t>(kMonsterSlots + 1);
    // Where they are gathered: the name last told for each slot.
    struct ToldName {
        // Tells a slot never told apart from one whose name is empty; comparing the texts alone
        // would take the two for the same. ForgetNamesTold clears just this flag.
        bool told = false;
        std::string stored;
        std::string spelled;
    };
    // Gather, on the booking thread, uses these two, and Write, perhaps on the background thread,
    // uses the two id vectors above. As neither touches the other's, no lock guards them; keep it
    // so.
    std::vector<ToldName> characterNamesTold = std::vector<ToldName>(kCharacterSlots + 1);
    std::vector<ToldName> monsterNamesTold = std::vector<ToldName>(kMonsterSlots + 1);

    // How many Batch objects are alive, one inside another. Just the outermost begins and commits,
    // since SQLite does not nest BEGIN.
    int batchDepth = 0;
    // While a batch writes in the background: the records waiting, and the thread that writes
    // them.
    std::mutex mutex;
    // Signals in both directions: to the writer that a record waits or the batch closes, and to
    // WaitForWriter that a record is done. Different threads wait for different things, which is
    // why it is notified with notify_all.
    std::condition_variable changed;
    std::deque<Record> waiting;
    // True while a record is off the queue but not yet in the tables. An empty queue alone would
    // let WaitForWriter return while the last record is still being written.
    bool writing = false;
    bool closing = false;
    // Whether this is joinable also serves as the mark of a background batch: Submit and
    // WaitForWriter decide by it. The end of the batch joins the thread, which clears the mark.
    std::thread writer;
};

// A new ledger must look like a file that was read: current tables, and the version number that
// FromBytes asks for first. Prepare comes last because its statements need the tables.
Ledger::Ledger() : db_(NewDatabase()) {
    db_->exec(SchemaText(kLedgerSchemaVersion));
    db_->exec("PRAGMA user_version = " + std::to_string(kLedgerSchemaVersion));
    Prepare();
}

// Moving hands over the database and the statements together, so the statements stay with the
// connection they were prepared on. A ledger that was moved from has no statements any more and
// may only be assigned to or destroyed.
Ledger::Ledger(Ledger&&) noexcept = default;
Ledger& Ledger::operator=(Ledger&& other) noexcept {
    // Without this, assigning a ledger to itself would destroy its own statements in the next
    // step.
    if (this == &other) {
        return *this;
    }
    // Statements go before the database they were prepared on. A ledger is never replaced
    // while a batch of it writes in the background: the batch's scope is one command.
    statements_.reset();
    db_ = std::move(other.db_);
    statements_ = std::move(other.statements_);
    return *this;
}
Ledger::~Ledger() = default;

// Starts with empty name caches as well, so after a file is read, each slot's name is told and
// looked up again at its first use.
void Ledger::Prepare() {
    statements_ = std::make_unique<Statements>(*db_);
}

// Reads a file in steps, each of which relies on the one before: header, version, table
// definitions, SQLite's own check, upgrade, and last whether the rows fit together. `into` is not
// touched until all of them have passed, so a refused file leaves the caller's ledger as it was.
LedgerResult Ledger::FromBytes(std::string_view bytes, Ledger& into) {
    // Also turns away empty input, before any of it reaches SQLite.
    if (!bytes.starts_with(kSqliteHeader)) {
        return {LedgerOutcome::Damaged, "It is not a history file"};
    }
    try {
        auto db = NewDatabase();
        if (const int rc = Deserialize(*db, "main", bytes); rc != SQLITE_OK) {
            return {LedgerOutcome::Damaged, sqlite3_errstr(rc)};
        }
        const auto version = Count(*db, "PRAGMA user_version");
        // Asked before the tables are compared, because a newer version may have other tables and
        // would be reported as damaged instead of newer.
        if (version > kLedgerSchemaVersion) {
            return {LedgerOutcome::Newer, "It was written by a newer version of Brennock"};
        }
        // SQLite gives 0 for a database whose version was never set, so an ordinary SQLite file of
        // another program ends here.
        if (version < 1) {
            return {LedgerOutcome::Damaged, "It is not a history file"};
        }
        // The tables are compared before anything else reads them: only this program's own are
        // taken.
        if (SchemaOf(*db) != (version == 1 ? SchemaOfVersion1() : CurrentSchema())) {
            return {LedgerOutcome::Damaged, "Its tables are not those of a history file"};
        }
        {
            // The tables' own pages, records and constraints; their indexes serve lookups
            // only, so the longer check of those is spared.
            SQLite::Statement check(*db, "PRAGMA quick_check(1)");
            // quick_check answers a single row "ok", or else a description of the first problem.
            // The block around the statement matters: it must be finished before an upgrade
            // replaces `db` and closes the connection under it.
            if (!check.executeStep() || check.getColumn(0).getString() != "ok") {
                return {LedgerOutcome::Damaged, "It is damaged"};
            }
        }
        // Older versions are brought up to this one here, a step at a time.
        if (version == 1) {
            // Reads the bytes a second time into an attached database and lets the checked one go.
            // The row checks below then see the upgraded tables, so they need to know just one
            // version.
            db = UpgradedFromVersion1(bytes);
        }
        // Counts of 32 bits over fewer than 2^31 rows add up within 64 bits.
        if (Count(*db, "SELECT COUNT(*) FROM saved_with") > 1 ||
            Count(*db, "SELECT COUNT(*) FROM kills") >= (std::int64_t{1} << 31) ||
            !KillsHoldTogether(*db)) {
            return {LedgerOutcome::Damaged, "Its kills do not match its pages and names"};
        }
        // The same order as in move assignment: statements first, then the database they belong
        // to, then new statements on the new one.
        into.statements_.reset();
        into.db_ = std::move(db);
        into.Prepare();
        return {};
    } catch (const std::exception& error) {
        // SQLite errors arrive as exceptions, also from the upgrade and the checks, and their text
        // becomes the reason the caller gets.
        return {LedgerOutcome::Damaged, error.what()};
    }
}

// The bytes are an ordinary SQLite file, the form FromBytes reads. Waiting for the writer first
// makes the copy include each page submitted so far.
std::string Ledger::ToBytes() const {
    WaitForWriter();
    sqlite3_int64 size = 0;
    // With no flags set, SQLite allocates a separate copy that the caller owns and must release
    // with sqlite3_free. Null is treated as lack of memory.
    unsigned char* data = sqlite3_serialize(db_->getHandle(), "main", &size, 0);
    if (data == nullptr) {
        throw std::bad_alloc();
    }
    std::string bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    sqlite3_free(data);
    return bytes;
}

// The table's CHECK allows no id but 1, so there is at most one row, and OR REPLACE overwrites it
// instead of failing on the second save.
void Ledger::SetSavedWith(std::int64_t size, const std::string& digest) {
    WaitForWriter();
    SQLite::Statement set(*db_,
                          "INSERT OR REPLACE INTO saved_with (id, size, digest) VALUES (1, ?, ?)");
    set.bind(1, size);
    set.bind(2, digest);
    set.exec();
}

// Empty until SetSavedWith has been called on this ledger or on the one whose bytes it was read
// from.
std::optional<std::pair<std::int64_t, std::string>> Ledger::SavedWith() const {
    WaitForWriter();
    SQLite::Statement query(*db_, "SELECT size, digest FROM saved_with");
    if (!query.executeStep()) {
        return std::nullopt;
    }
    return std::pair{query.getColumn(0).getInt64(), query.getColumn(1).getString()};
}

std::int64_t Ledger::AddEvent(int kind) {
    return AddEvent(kind, NowUtc());
}

// Takes the time as an argument because a record may be written in the background some time after
// it was gathered, and the event should carry the earlier moment. Columns other than kind and time
// stay NULL for the caller to fill. The id answered is higher than those already there, on which
// marks, blankings and page removals rely.
std::int64_t Ledger::AddEvent(int kind, const std::string& at) {
    SQLite::Statement& add = statements_->addEvent;
    add.bind(1, kind);
    add.bind(2, at);
    add.exec();
    add.reset();
    return db_->getLastInsertRowid();
}

// Finds or adds the names row for a slot's new name and remembers its id, which Write then puts
// into each kill of that slot until the next change.
void Ledger::ApplyName(const NameChange& change) {
    const std::string spelled =
        change.spelled.empty() ? Windows1252ToUtf8(change.stored) : change.spelled;
    SQLite::Statement& find = statements_->findName;
    find.bind(1, change.kind);
    find.bind(2, change.slot);
    find.bind(3, change.stored.data(), static_cast<int>(change.stored.size()));
    find.bind(4, spelled);
    std::int64_t id = 0;
    // Looked up first because the row may well exist: the caches start empty after a file is read
    // or a tail is taken back, and a name can change and change back. Inserting blindly would
    // break the UNIQUE constraint.
    if (find.executeStep()) {
        id = find.getColumn(0).getInt64();
    } else {
        SQLite::Statement& add = statements_->addName;
        add.bind(1, change.kind);
        add.bind(2, change.slot);
        add.bind(3, change.stored.data(), static_cast<int>(change.stored.size()));
        add.bind(4, spelled);
        add.exec();
        add.reset();
        id = db_->getLastInsertRowid();
    }
    find.reset();
    auto& ids =
        change.kind == kCharacterName ? statements_->characterNameIds : statements_->monsterNameIds;
    ids[static_cast<std::size_t>(change.slot)] = id;
}

// Copies all that Write will need out of the store and the page and leaves the database alone, so
// it can run while the writer uses the connection. The names have to be read now, since later
// pages may rename a slot before this record is written.
Ledger::Record Ledger::Gather(const TallyStore& store, int kind,
                              std::span<const BookedItem> items) {
    Record record;
    record.kind = kind;
    record.at = NowUtc();
    record.items.reserve(items.size());
    const auto tell = [&](int nameKind, int slot, const std::string& stored,
                          std::string_view spelled) {
        auto& told = (nameKind == kCharacterName
                          ? statements_->characterNamesTold
                          : statements_->monsterNamesTold)[static_cast<std::size_t>(slot)];
        // A name is passed on just when it differs from the one last told for the slot. If a
        // character is spelled one way in items 0 to 4 and another way in item 5, the record holds
        // one change for item 0 and one for item 5.
        if (!told.told || told.stored != stored || told.spelled != spelled) {
            told = {true, stored, std::string(spelled)};
            // The size of record.items is the index the current item is about to get. It counts
            // kept items and not those in the input, so skipped items do not shift the changes.
            record.names.push_back(
                {nameKind, slot, record.items.size(), stored, std::string(spelled)});
        }
    };
    for (const BookedItem& item : items) {
        if (item.character.isNone()) {
            continue;  // kept in no table the data file holds
        }
        tell(kCharacterName, item.character.value(), store.CharacterName(item.character),
             item.spelled);
        tell(kMonsterName, item.monster.value(), store.MonsterName(item.monster), {});
        // Added after both names are told, so that their beforeItem points at this item. It also
        // means that no change is left over at the end of a record without an item to apply it.
        record.items.push_back(item);
        record.items.back().spelled = {};  // the page goes away; its names are in the record
    }
    return record;
}

// Puts one record into the tables: the event first, since its id goes into every kill, then the
// page's columns, then the kills. It runs on whichever thread calls it and neither waits nor opens
// a batch itself. A page without kills still leaves its event.
void Ledger::Write(const Record& record) {
    const std::int64_t event = AddEvent(record.kind, record.at);
    if (record.page) {
        const CountedPage& page = *record.page;
        SQLite::Statement& set = statements_->setPage;
        set.bind(1, page.file);
        set.bind(2, page.size);
        set.bind(3, page.digest);
        set.bind(4, page.game);
        set.bind(5, page.party);
        if (page.turn) {
            set.bind(6, *page.turn);
        } else {
            set.bind(6);
        }
        set.bind(7, event);
        set.exec();
        set.reset();
    }
    const auto& characterIds = statements_->characterNameIds;
    const auto& monsterIds = statements_->monsterNameIds;
    auto name = record.names.begin();
    const std::span<const BookedItem> items = record.items;
    // Takes the items in groups of up to 64: 130 items go in as 64, 64 and 2. The statement for
    // each group size is kept under that size in addKills, so here entries 64 and 2 are made once
    // and used again for later records.
    for (std::size_t next = 0; next < items.size(); next += kKillsPerInsert) {
        const std::size_t rows = std::min<std::size_t>(kKillsPerInsert, items.size() - next);
        auto& insert = statements_->addKills[rows];
        if (!insert) {
            insert = std::make_unique<SQLite::Statement>(*db_, KillInsert(static_cast<int>(rows)));
        }
        for (std::size_t row = 0; row < rows; ++row) {
            const std::size_t i = next + row;
            // One item can bring two changes, for its character and its monster, hence a loop.
            // They are applied before the ids are bound below, so rows earlier in the same group
            // keep the old name.
            for (; name != record.names.end() && name->beforeItem == i; ++name) {
                ApplyName(*name);
            }
            const BookedItem& item = items[i];
            // SQLite counts parameters from 1, so the rows of a group start at 1, 8, 15 and so on.
            const int first = 1 + static_cast<int>(row) * kKillColumns;
            insert->bind(first, event);
            insert->bind(first + 1, static_cast<std::int64_t>(item.line));
            insert->bind(first + 2, item.character.value());
            insert->bind(first + 3, item.monster.value());
            insert->bind(first + 4, characterIds[static_cast<std::size_t>(item.character.value())]);
            insert->bind(first + 5, monsterIds[static_cast<std::size_t>(item.monster.value())]);
            insert->bind(first + 6, item.kills);
        }
        insert->exec();
        insert->reset();
    }
}

// In a background batch the record is queued and the call returns at once; records are written in
// the order they were submitted. Otherwise it is written here before the call returns.
void Ledger::Submit(Record record) {
    Statements& s = *statements_;
    if (s.writer.joinable()) {
        {
            const std::lock_guard lock(s.mutex);
            s.waiting.push_back(std::move(record));
        }
        s.changed.notify_all();
        return;
    }
    // Makes event and kills one transaction. Inside a batch that is already open, it merely raises
    // the depth, and the outer one commits.
    const Batch batch(*this);
    Write(record);
}

// The background thread's loop. It holds the lock except while writing, so Submit can go on
// queueing, and it ends only when the batch is closing and the queue is empty; closing alone does
// not drop waiting records.
void Ledger::WriteWaiting() {
    Statements& s = *statements_;
    std::unique_lock lock(s.mutex);
    for (;;) {
        // The condition is tested before sleeping and after each waking, so neither a signal sent
        // too early nor a spurious waking does harm.
        s.changed.wait(lock, [&] { return s.closing || !s.waiting.empty(); });
        if (s.waiting.empty()) {
            return;  // closing, and all written
        }
        Record record = std::move(s.waiting.front());
        s.waiting.pop_front();
        // Set under the same lock as the removal from the queue. Between the two, WaitForWriter
        // would otherwise find an empty queue and an idle writer with a record still unwritten.
        s.writing = true;
        lock.unlock();
        // An exception that left the thread's function would end the whole program, so it is
        // stopped here and the loop goes on with the next record.
        try {
            Write(record);
        } catch (const std::exception&) {
            // Only memory can run out in a database kept in memory; the next opening of the
            // file finds the history out of step and says so.
        }
        lock.lock();
        s.writing = false;
        s.changed.notify_all();
    }
}

// Every method that uses the connection from the caller's thread calls this first or relies on its
// caller to have done so, because the writer shares the connection. When it returns, all submitted
// records are in the tables and the writer sleeps until the same thread submits more. Write must
// not call it: it would wait for itself.
void Ledger::WaitForWriter() const {
    Statements& s = *statements_;
    if (!s.writer.joinable()) {
        return;
    }
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&] { return s.waiting.empty() && !s.writing; });
}

// The page's data is copied into the record, so neither the page nor the items need to outlive the
// call.
void Ledger::RecordPage(const TallyStore& store, const CountedPage& page,
                        std::span<const BookedItem> items) {
    Record record = Gather(store, kPageEvent, items);
    record.page = page;
    Submit(std::move(record));
}

// Marks the standing kills that match `where` as removed by `event`, and keeps their sums by slot
// pair in taken. `where` is empty or begins with " AND ", and its placeholders are filled from
// `values` in order. The kill rows themselves remain, so that the removal can be taken back.
void Ledger::TakeAway(std::int64_t event, std::string_view where,
                      std::initializer_list<std::int64_t> values) {
    const auto bindValues = [&](SQLite::Statement& statement) {
        // Parameter 1 is the event in both statements, so the values of the condition start at 2.
        int column = 2;
        for (const std::int64_t value : values) {
            statement.bind(column++, value);
        }
    };
    // Must run before the UPDATE: afterwards the same condition, removed_by IS NULL, would no
    // longer find the rows to add up.
    SQLite::Statement take(*db_,
                           "INSERT INTO taken SELECT ?, character_slot, monster_slot, SUM(kills) "
                           "FROM kills WHERE removed_by IS NULL" +
                               std::string(where) + " GROUP BY character_slot, monster_slot");
    take.bind(1, event);
    bindValues(take);
    take.exec();
    SQLite::Statement remove(
        *db_, "UPDATE kills SET removed_by = ? WHERE removed_by IS NULL" + std::string(where));
    remove.bind(1, event);
    bindValues(remove);
    remove.exec();
}

void Ledger::RecordCharacterDeletion(CharacterSlot character) {
    RecordDeletion(character, std::nullopt);
}

void Ledger::RecordKillsDeletion(CharacterSlot character, MonsterSlot monster) {
    RecordDeletion(character, monster);
}

void Ledger::RecordDeletion(CharacterSlot character, std::optional<MonsterSlot> monster) {
    // Kills of pages still in the queue have to be in the table by now, or the deletion would pass
    // them by and they would be added as standing afterwards.
    WaitForWriter();
    const Batch batch(*this);
    // The same kind of event as the removal of a page, but its digest stays NULL, and by that
    // kWithPageRemovals tells them apart.
    const std::int64_t event = AddEvent(kDeletionEvent);
    SQLite::Statement set(*db_,
                          "UPDATE events SET character_slot = ?, monster_slot = ? WHERE id = ?");
    set.bind(1, character.value());
    if (monster) {
        set.bind(2, monster->value());
    } else {
        set.bind(2);  // the whole character
    }
    set.bind(3, event);
    set.exec();
    if (monster) {
        TakeAway(event, " AND character_slot = ? AND monster_slot = ?",
                 {character.value(), monster->value()});
    } else {
        TakeAway(event, " AND character_slot = ?", {character.value()});
    }
}

// An empty condition takes away all standing kills. From then on kSinceBlank hides every event up
// to this one from the lists of pages, while the rows stay in the tables.
void Ledger::RecordBlank() {
    WaitForWriter();
    const Batch batch(*this);
    TakeAway(AddEvent(kBlankEvent), "", {});
}

void Ledger::RecordBaseline(const TallyStore& store) {
    std::vector<BookedItem> items;
    for (int c = 1; c <= kCharacterSlots; ++c) {
        const CharacterSlot character(c);
        const auto row = store.KillRow(character);
        std::int64_t sum = 0;
        for (int m = 1; m <= kMonsterSlots; ++m) {
            if (row[static_cast<std::size_t>(m)] != 0) {
                items.push_back(
                    {0, character, MonsterSlot(m), row[static_cast<std::size_t>(m)], {}});
                sum += row[static_cast<std::size_t>(m)];
            }
        }
        // What the total holds beyond the types' counts stands under no type.
        if (const std::int64_t rest = store.CharacterTotal(character) - sum; rest != 0) {
            items.push_back({0, character, MonsterSlot(), rest, {}});
        }
    }
    Submit(Gather(store, kBaselineEvent, items));
}

// The outermost batch opens the transaction before it starts the thread, so everything the thread
// writes falls inside it. An inner batch does neither, whatever `writing` it asks for.
Ledger::Batch::Batch(Ledger& ledger, Writing writing) : ledger_(&ledger) {
    Statements& s = *ledger_->statements_;
    if (s.batchDepth++ == 0) {
        ledger_->db_->exec("BEGIN");
        if (writing == Writing::InTheBackground) {
            // The previous background batch left this true; a new writer would then see closing
            // and an empty queue and end at once.
            s.closing = false;
            // The thread holds a pointer to this Batch, which therefore has to stay where it is
            // until the destructor has joined the thread.
            s.writer = std::thread([this] { ledger_->WriteWaiting(); });
        }
    }
}

// Close, join, then commit: the join lets the writer empty its queue, so that each waiting record
// is part of the transaction. There is no rollback here, so a scope left by an exception commits
// what it has done so far.
Ledger::Batch::~Batch() {
    Statements& s = *ledger_->statements_;
    if (--s.batchDepth == 0) {
        if (s.writer.joinable()) {
            {
                const std::lock_guard lock(s.mutex);
                s.closing = true;
            }
            s.changed.notify_all();
            s.writer.join();
        }
        try {
            ledger_->db_->exec("COMMIT");
        } catch (const std::exception&) {
            // An in-memory database commits unless memory runs out; what was added stays.
        }
    }
}

// Kills under no monster type are left out, and so are removed ones. A merge's copies keep the
// event of the page they came from, so they count in that page's turn.
std::vector<TurnKills> Ledger::KillsByTurn() const {
    WaitForWriter();
    // `e.kind = 2` in the GROUP BY keeps baselines apart from pages without a turn line; both have
    // a NULL turn and would otherwise be added up together.
    SQLite::Statement query(*db_,
                            "SELECT e.kind, e.turn, k.character_slot, k.monster_slot, "
                            "SUM(k.kills) FROM kills k JOIN events e ON e.id = k.event "
                            "WHERE k.removed_by IS NULL AND k.monster_slot > 0 "
                            "GROUP BY e.kind = 2, e.turn, k.character_slot, k.monster_slot");
    std::vector<TurnKills> rows;
    while (query.executeStep()) {
        const std::int64_t kills = query.getColumn(4).getInt64();
        // Counts can be negative, so a group may cancel out to nothing.
        if (kills == 0) {
            continue;
        }
        rows.push_back({TurnOf(query, 0, 1), CharacterSlot(query.getColumn(2).getInt()),
                        MonsterSlot(query.getColumn(3).getInt()), kills});
    }
    std::sort(rows.begin(), rows.end(), [](const TurnKills& a, const TurnKills& b) {
        return std::tie(a.turn, a.character, a.monster) < std::tie(b.turn, b.character, b.monster);
    });
    return rows;
}

// Counts the pages still shown after the last blanking and the removals. A baseline yields an
// entry too, with a count of 0, so its place in the history appears although no page belongs to
// it.
std::vector<TurnPages> Ledger::PagesByTurn() const {
    WaitForWriter();
    SQLite::Statement query(*db_, std::string(kWithPageRemovals) +
                                      "SELECT e.kind, e.turn, COUNT(*) FROM events e " +
                                      kUnlessRemoved + " WHERE e.kind IN (1, 2) AND " +
                                      kSinceBlank + kNotRemoved + " GROUP BY e.kind, e.turn");
    std::map<HistoryTurn, int> pages;
    while (query.executeStep()) {
        const int kind = query.getColumn(0).getInt();
        // Using the key creates the entry even when 0 is added, which is how the baseline gets its
        // row.
        pages[TurnOf(query, 0, 1)] += kind == kPageEvent ? query.getColumn(2).getInt() : 0;
    }
    std::vector<TurnPages> rows;
    rows.reserve(pages.size());
    for (const auto& [turn, count] : pages) {
        rows.push_back({turn, count});
    }
    return rows;
}

// Spellings are listed by slot, the earliest recorded first. The same spelling can have several
// names rows with different stored names, so they are grouped and the lowest id decides the place.
std::vector<Spelling> Ledger::CharacterSpellings() const {
    WaitForWriter();
    SQLite::Statement query(*db_,
                            "SELECT n.slot, n.spelled, MIN(n.id) AS first FROM kills k "
                            "JOIN names n ON n.id = k.character_name WHERE k.removed_by IS NULL "
                            "GROUP BY n.slot, n.spelled ORDER BY n.slot, first");
    std::vector<Spelling> spellings;
    while (query.executeStep()) {
        spellings.push_back(
            {CharacterSlot(query.getColumn(0).getInt()), query.getColumn(1).getString()});
    }
    return spellings;
}

// Adds up the standing kills and compares them with the store, first each character's total and
// then each monster type. It stops at the first difference and names it in the reason.
Result<LedgerOutcome> Ledger::CheckAgainst(const TallyStore& store) const {
    WaitForWriter();
    // Added up here rather than grouped by SQLite, which would sort every row first.
    constexpr auto kColumns = static_cast<std::size_t>(kMonsterSlots) + 1;
    std::vector<std::int64_t> totals(kCharacterSlots + 1);
    // One flat table with a row of kColumns for each character: the count for c and m is at c *
    // kColumns + m. Row 0 is unused and saves subtracting 1 everywhere.
    std::vector<std::int64_t> counts((kCharacterSlots + 1) * kColumns);
    SQLite::Statement query(*db_,
                            "SELECT character_slot, monster_slot, kills FROM kills "
                            "WHERE removed_by IS NULL");
    while (query.executeStep()) {
        const std::int64_t c = query.getColumn(0).getInt64();
        const std::int64_t m = query.getColumn(1).getInt64();
        // These numbers index the vectors just below, so they are checked here, whatever was
        // checked when the ledger was read.
        if (c < 1 || c > kCharacterSlots || m < 0 || m > kMonsterSlots) {
            return {LedgerOutcome::Damaged, "It holds kills of slots the data file has not"};
        }
        const std::int64_t kills = query.getColumn(2).getInt64();
        totals[static_cast<std::size_t>(c)] += kills;
        counts[static_cast<std::size_t>(c) * kColumns + static_cast<std::size_t>(m)] += kills;
    }
    const auto differs = [](int c, std::string_view what) {
        return Result<LedgerOutcome>{LedgerOutcome::Damaged,
                                     "Its kills of character " + std::to_string(c) + " " +
                                         std::string(what) + " do not add up to the data file's"};
    };
    for (int c = 1; c <= kCharacterSlots; ++c) {
        if (totals[static_cast<std::size_t>(c)] != store.CharacterTotal(CharacterSlot(c))) {
            return differs(c, "in all");
        }
        const auto row = store.KillRow(CharacterSlot(c));
        const auto* sums = &counts[static_cast<std::size_t>(c) * kColumns];
        // Starts at 1: kills under no type have no counterpart in the store's row and are covered
        // by the comparison of totals above.
        for (int m = 1; m <= kMonsterSlots; ++m) {
            if (sums[m] != row[static_cast<std::size_t>(m)]) {
                return differs(c, "of monster type " + std::to_string(m));
            }
        }
    }
    return {};
}

// Counts rows and not kills, and includes the rows that were removed.
std::int64_t Ledger::ItemCount() const {
    WaitForWriter();
    return Count(*db_, "SELECT COUNT(*) FROM kills");
}

// Hides one counted page and takes away what still stands of its kills. Copies made by a merge
// carry the same event, so they are taken as well.
void Ledger::RecordPageRemoval(std::int64_t pageEvent) {
    WaitForWriter();
    const Batch batch(*this);
    const std::int64_t event = AddEvent(kDeletionEvent);
    // The removal names the page by its fingerprint, as a page counted again is named.
    SQLite::Statement set(*db_,
                          "UPDATE events SET (file, size, digest, game, party, turn) = "
                          "(SELECT file, size, digest, game, party, turn FROM events "
                          "WHERE id = ?) WHERE id = ?");
    set.bind(1, pageEvent);
    set.bind(2, event);
    set.exec();
    TakeAway(event, " AND event = ?", {pageEvent});
}

// Lists the pages that still count, in the order they were recorded, each with the sum of its
// standing kills. A page whose kills have all been deleted or that had none remains in the list
// with 0.
std::vector<LedgerPage> Ledger::CountedPages() const {
    WaitForWriter();
    SQLite::Statement query(
        *db_, std::string(kWithPageRemovals) +
                  "SELECT e.id, e.at, e.file, e.size, e.digest, e.game, e.party, e.turn, "
                  "COALESCE(s.kills, 0) FROM events e " +
                  kUnlessRemoved +
                  "LEFT JOIN (SELECT event, SUM(kills) AS kills FROM kills "
                  "WHERE removed_by IS NULL GROUP BY event) s ON s.event = e.id "
                  "WHERE e.kind = 1 AND " +
                  kSinceBlank + kNotRemoved + " ORDER BY e.id");
    std::vector<LedgerPage> pages;
    while (query.executeStep()) {
        LedgerPage& page = pages.emplace_back();
        page.event = query.getColumn(0).getInt64();
        page.at = query.getColumn(1).getString();
        // The page's six columns begin at 2, after the event's id and time, which puts the sum of
        // kills at column 8.
        ReadPageColumns(query, 2, page.page);
        page.kills = query.getColumn(8).getInt64();
    }
    return pages;
}

std::optional<LedgerPage> Ledger::FindCountedPage(std::int64_t size,
                                                  std::string_view digest) const {
    std::optional<LedgerPage> found;
    for (LedgerPage& page : CountedPages()) {
        if (page.page.size == size && page.page.digest == digest) {
            // Does not stop at the first match: the pages come in order of their ids, so the last
            // one found is the latest counting.
            found = std::move(page);
        }
    }
    return found;
}

std::vector<SlotKills> Ledger::StandingKillsOf(std::int64_t pageEvent) const {
    WaitForWriter();
    SQLite::Statement query(*db_,
                            "SELECT character_slot, monster_slot, SUM(kills) FROM kills "
                            "WHERE event = ? AND removed_by IS NULL "
                            "GROUP BY character_slot, monster_slot "
                            "ORDER BY character_slot, monster_slot");
    query.bind(1, pageEvent);
    std::vector<SlotKills> kills;
    while (query.executeStep()) {
        kills.push_back({CharacterSlot(query.getColumn(0).getInt()),
                         MonsterSlot(query.getColumn(1).getInt()), query.getColumn(2).getInt64()});
    }
    return kills;
}

// Removed kills do not keep a slot in use. Monster slot 0 can be marked too, by kills under no
// type.
Ledger::SlotsInUse Ledger::SlotsOfStandingKills() const {
    WaitForWriter();
    SlotsInUse slots;
    SQLite::Statement query(
        *db_, "SELECT DISTINCT character_slot, monster_slot FROM kills WHERE removed_by IS NULL");
    while (query.executeStep()) {
        // The table's checks keep the slots in range.
        slots.characters[static_cast<std::size_t>(query.getColumn(0).getInt())] = true;
        slots.monsters[static_cast<std::size_t>(query.getColumn(1).getInt())] = true;
    }
    return slots;
}

// Remembers the highest key of each table that grows, so that TakeBackAfter can tell later rows by
// comparing numbers. An empty table gives 0, and as keys start at 1, each row added afterwards
// counts as later.
LedgerMark Ledger::Mark() const {
    WaitForWriter();
    return {Count(*db_, "SELECT COALESCE(MAX(id), 0) FROM events"),
            Count(*db_, "SELECT COALESCE(MAX(id), 0) FROM names"),
            Count(*db_, "SELECT COALESCE(MAX(id), 0) FROM kills"),
            Count(*db_, "SELECT COALESCE(MAX(rowid), 0) FROM taken"),
            Count(*db_, "SELECT COALESCE(MAX(id), 0) FROM aliases"),
            Count(*db_, "SELECT COALESCE(MAX(id), 0) FROM not_same")};
}

// Returns the tables to the state at `mark` and answers what was taken out, for PutBack. That has
// two parts: rows added since are removed, and older rows that later events marked as removed
// stand again. Rows referring to others go before those they refer to, with events last. The
// saved_with row is not part of this.
LedgerTail Ledger::TakeBackAfter(const LedgerMark& mark) {
    WaitForWriter();
    const Batch batch(*this);
    LedgerTail tail;
    // Only deletions, blankings and merges take kills away, and a page import has none: it
    // spares the walk through every kill.
    SQLite::Statement takers(
        *db_, "SELECT EXISTS (SELECT 1 FROM events WHERE id > ? AND kind IN (3, 4, 5))");
    takers.bind(1, mark.event);
    takers.executeStep();
    if (takers.getColumn(0).getInt() != 0) {
        tail.removals_ = TakeBackRemovals(*db_, "kills", mark.kill, mark.event);
    }
    {
        SQLite::Statement query(*db_,
                                "SELECT id, event, line, character_slot, monster_slot, "
                                "character_name, monster_name, kills, removed_by FROM kills "
                                "WHERE id > ? ORDER BY id");
        query.bind(1, mark.kill);
        while (query.executeStep()) {
            // The columns are read out of their order because the members of Kill are declared in
            // another one: the 64-bit values come first and the two slots last. A NULL removed_by
            // reads as 0.
            tail.kills_.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                                   query.getColumn(2).getInt64(), query.getColumn(5).getInt64(),
                                   query.getColumn(6).getInt64(), query.getColumn(7).getInt64(),
                                   query.getColumn(8).getInt64(), query.getColumn(3).getInt(),
                                   query.getColumn(4).getInt()});
        }
        SQLite::Statement remove(*db_, "DELETE FROM kills WHERE id > ?");
        remove.bind(1, mark.kill);
        remove.exec();
    }
    // Older aliases may have been replaced or removed since the mark; they have to stand again, or
    // names would lose the target they had then.
    tail.aliasRemovals_ = TakeBackRemovals(*db_, "aliases", mark.alias, mark.event);
    tail.aliases_ = TakeRows(*db_, "aliases", "id", mark.alias);
    tail.notSame_ = TakeRows(*db_, "not_same", "id", mark.notSame);
    tail.taken_ = TakeRows(*db_, "taken", "rowid", mark.taken);
    tail.names_ = TakeRows(*db_, "names", "id", mark.name);
    tail.events_ = TakeRows(*db_, "events", "id", mark.event);
    ForgetNamesTold();
    return tail;
}

// Expects the ledger as TakeBackAfter left it: the rows return under their old ids, and an id used
// in the meantime would violate its primary key. Events and names come first because the other
// tables refer to them.
void Ledger::PutBack(const LedgerTail& tail) {
    WaitForWriter();
    const Batch batch(*this);
    PutRows(*db_, "events", tail.events_);
    PutRows(*db_, "names", tail.names_);
    // These rows carry their rowid in front, five values for a table of four columns, so the
    // columns have to be named.
    PutRows(*db_, "taken (rowid, event, character_slot, monster_slot, kills)", tail.taken_);
    SQLite::Statement insert(*db_,
                             "INSERT INTO kills (id, event, line, character_slot, monster_slot, "
                             "character_name, monster_name, kills, removed_by) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const LedgerTail::Kill& kill : tail.kills_) {
        insert.bind(1, kill.id);
        insert.bind(2, kill.event);
        insert.bind(3, kill.line);
        insert.bind(4, kill.character);
        insert.bind(5, kill.monster);
        insert.bind(6, kill.characterName);
        insert.bind(7, kill.monsterName);
        insert.bind(8, kill.kills);
        // Event ids start at 1, so 0 can only be the NULL that was read as 0, and it is put back
        // as NULL. Storing 0 would make the kill count as removed.
        if (kill.removedBy != 0) {
            insert.bind(9, kill.removedBy);
        } else {
            insert.bind(9);
        }
        insert.exec();
        insert.reset();
    }
    PutBackRemovals(*db_, "kills", tail.removals_);
    PutRows(*db_, "aliases", tail.aliases_);
    PutRows(*db_, "not_same", tail.notSame_);
    PutBackRemovals(*db_, "aliases", tail.aliasRemovals_);
    ForgetNamesTold();
}

// Called after the writer is idle, since the names rows themselves have changed. The id vectors
// can stay as they are: ApplyName overwrites an entry before Write uses it for a kill.
void Ledger::ForgetNamesTold() {
    // The names rows the caches point at may be gone, or back; each slot's name is told anew.
    for (auto& told : statements_->characterNamesTold) {
        told.told = false;
    }
    for (auto& told : statements_->monsterNamesTold) {
        told.told = false;
    }
}

namespace {

int NameKindOf(NameKind kind) {
    return kind == NameKind::Character ? kCharacterName : kMonsterName;
}

// Binds as a blob, which the BLOB columns require and lookups depend on: in SQLite a text never
// equals a blob, even with the same bytes.
void BindBytes(SQLite::Statement& statement, int at, std::string_view bytes) {
    statement.bind(at, bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

// Moves kills by copying them to slot `to` and marking the originals as removed by `event`, so
// that taking back the event restores them. A standing row of 4 kills in slot 5 becomes a new row
// of 4 in slot 2, with the same page event and line. `from` and `to` must differ, or the copies
// would be taken away with the originals.
void Ledger::MoveStandingKills(std::int64_t event, NameKind kind, int from, int to,
                               const std::string& keptName) {
    const bool characters = kind == NameKind::Character;
    const std::string slotColumn = characters ? "character_slot" : "monster_slot";
    const std::string nameColumn = characters ? "character_name" : "monster_name";
    // The kept slot takes the names as the pages spelled them for the other.
    SQLite::Statement names(*db_,
                            "INSERT OR IGNORE INTO names (kind, slot, stored, spelled) "
                            "SELECT DISTINCT ?, ?, ?, n.spelled FROM kills k JOIN names n "
                            "ON n.id = k." +
                                nameColumn + " WHERE k.removed_by IS NULL AND k." + slotColumn +
                                " = ?");
    names.bind(1, NameKindOf(kind));
    names.bind(2, to);
    BindBytes(names, 3, keptName);
    names.bind(4, from);
    names.exec();
    // Finds, for each copied kill, the names row of the kept slot with the same spelling; the
    // UNIQUE constraint leaves at most one.
    const std::string keptNameId =
        "(SELECT id FROM names WHERE kind = ? AND slot = ? AND stored = ? "
        "AND spelled = n.spelled)";
    // In both variants the placeholders come in the same order: the slot, then kind, slot and
    // stored name for the lookup. So the five binds below serve characters and monsters alike.
    // Whichever side is not merged is copied unchanged.
    const std::string movedColumns =
        characters ? "?, k.monster_slot, " + keptNameId + ", k.monster_name, "
                   : "k.character_slot, ?, k.character_name, " + keptNameId + ", ";
    SQLite::Statement copy(*db_,
                           "INSERT INTO kills (event, line, character_slot, monster_slot, "
                           "character_name, monster_name, kills) SELECT k.event, k.line, " +
                               movedColumns + "k.kills FROM kills k JOIN names n ON n.id = k." +
                               nameColumn + " WHERE k.removed_by IS NULL AND k." + slotColumn +
                               " = ? ORDER BY k.id");
    copy.bind(1, to);
    copy.bind(2, NameKindOf(kind));
    copy.bind(3, to);
    BindBytes(copy, 4, keptName);
    copy.bind(5, from);
    copy.exec();
    // Has to come after the copy, which selects the rows that still stand in `from`.
    TakeAway(event, " AND " + slotColumn + " = ?", {from});
}

// Records one merge event for all the slots that are folded into the kept one, and points their
// names at its name. The names are read from `store`, so it must still hold those of the other
// slots when this is called.
void Ledger::RecordMerge(const TallyStore& store, const MergeSlots& slots) {
    if (slots.others.empty()) {
        return;
    }
    WaitForWriter();
    const Batch batch(*this);
    const std::int64_t event = AddEvent(kMergeEvent);
    const bool characters = slots.kind == NameKind::Character;
    SQLite::Statement set(*db_, characters ? "UPDATE events SET character_slot = ? WHERE id = ?"
                                           : "UPDATE events SET monster_slot = ? WHERE id = ?");
    set.bind(1, slots.kept);
    set.bind(2, event);
    set.exec();
    const auto nameOf = [&](int slot) -> const std::string& {
        return characters ? store.CharacterName(CharacterSlot(slot))
                          : store.MonsterName(MonsterSlot(slot));
    };
    const std::string& kept = nameOf(slots.kept);
    for (const int other : slots.others) {
        MoveStandingKills(event, slots.kind, other, slots.kept, kept);
        const std::string& name = nameOf(other);
        if (name == kept) {
            continue;  // two slots of one name: the name books as it did
        }
        PointAlias(event, slots.kind, name, kept);
    }
    ForgetNamesTold();
}

// Replaces whatever `alias` pointed to, then redirects the names that pointed to `alias`. With A
// to B standing, pointing B at C leaves B to C and A to C. The target is taken as given; AddAlias
// resolves it beforehand.
void Ledger::PointAlias(std::int64_t event, NameKind kind, std::string_view alias,
                        std::string_view target) {
    RemoveAliasRows(event, kind, alias);
    AddAliasRow(event, kind, alias, target);
    // The aliases of `alias` go where it goes, so that none leads to another.
    SQLite::Statement pointing(*db_,
                               "SELECT alias FROM aliases WHERE removed_by IS NULL AND kind = ? "
                               "AND target = ? ORDER BY id");
    pointing.bind(1, NameKindOf(kind));
    BindBytes(pointing, 2, alias);
    // Collected in full first, because the loop below changes the rows this query reads.
    std::vector<std::string> aliases;
    while (pointing.executeStep()) {
        aliases.push_back(pointing.getColumn(0).getString());
    }
    for (const std::string& other : aliases) {
        RemoveAliasRows(event, kind, other);
        // If C pointed to B and B is now pointed at C, C would become an alias of itself; its old
        // row is removed and no new one is added.
        if (other != target) {
            AddAliasRow(event, kind, other, target);
        }
    }
}

void Ledger::AddAliasRow(std::int64_t event, NameKind kind, std::string_view alias,
                         std::string_view target) {
    SQLite::Statement add(*db_,
                          "INSERT INTO aliases (event, kind, alias, target) VALUES (?, ?, ?, ?)");
    add.bind(1, event);
    add.bind(2, NameKindOf(kind));
    BindBytes(add, 3, alias);
    BindBytes(add, 4, target);
    add.exec();
}

// Ends the standing alias by noting the event, so that TakeBackAfter can let it stand again.
// Answers how many rows changed, which is 0 if there was none.
std::int64_t Ledger::RemoveAliasRows(std::int64_t event, NameKind kind, std::string_view alias) {
    SQLite::Statement remove(*db_,
                             "UPDATE aliases SET removed_by = ? WHERE removed_by IS NULL AND "
                             "kind = ? AND alias = ?");
    remove.bind(1, event);
    remove.bind(2, NameKindOf(kind));
    BindBytes(remove, 3, alias);
    return remove.exec();
}

// Does not wait for the writer; the public methods that call it have done so. Should several rows
// stand, the newest decides.
std::optional<std::string> Ledger::AliasTarget(NameKind kind, std::string_view alias) const {
    SQLite::Statement query(*db_,
                            "SELECT target FROM aliases WHERE removed_by IS NULL AND kind = ? "
                            "AND alias = ? ORDER BY id DESC LIMIT 1");
    query.bind(1, NameKindOf(kind));
    BindBytes(query, 2, alias);
    if (!query.executeStep()) {
        return std::nullopt;
    }
    return query.getColumn(0).getString();
}

NameAliases Ledger::Aliases() const {
    WaitForWriter();
    SQLite::Statement query(*db_,
                            "SELECT kind, alias, target FROM aliases WHERE removed_by IS NULL "
                            "ORDER BY id");
    std::vector<NameAlias> aliases;
    while (query.executeStep()) {
        aliases.push_back({query.getColumn(0).getInt() == kCharacterName ? NameKind::Character
                                                                         : NameKind::Monster,
                           query.getColumn(1).getString(), query.getColumn(2).getString()});
    }
    return NameAliases(std::move(aliases));
}

// Answers whether anything changed, and records an event just in that case.
bool Ledger::AddAlias(NameKind kind, std::string_view alias, std::string_view target) {
    WaitForWriter();
    // A target that is an alias itself stands for its own target.
    std::string resolved(target);
    // With B to C standing, adding A to B stores A to C. One lookup is made, not a chain of them.
    if (auto further = AliasTarget(kind, resolved)) {
        resolved = std::move(*further);
    }
    // Comparing after the lookup also catches a loop: with A to B standing, a request to point B
    // at A resolves to B itself and is refused.
    if (alias.empty() || resolved.empty() || resolved == alias) {
        return false;
    }
    if (const auto current = AliasTarget(kind, alias); current && *current == resolved) {
        return false;
    }
    const Batch batch(*this);
    const std::int64_t event = AddEvent(kAliasEvent);
    PointAlias(event, kind, alias, resolved);
    return true;
}

bool Ledger::RemoveAlias(NameKind kind, std::string_view alias) {
    WaitForWriter();
    // Checked before the event is added, so that a name without an alias leaves no empty event
    // behind.
    if (!AliasTarget(kind, alias)) {
        return false;
    }
    const Batch batch(*this);
    RemoveAliasRows(AddEvent(kAliasEvent), kind, alias);
    return true;
}

void Ledger::RecordNotSame(NameKind kind, std::string_view first, std::string_view second) {
    WaitForWriter();
    // The pair may have been recorded the other way round; either order counts as said.
    if (SaidNotSame(kind, first, second)) {
        return;
    }
    const Batch batch(*this);
    SQLite::Statement add(*db_,
                          "INSERT INTO not_same (event, kind, first, second) VALUES (?, ?, ?, ?)");
    add.bind(1, AddEvent(kNotSameEvent));
    add.bind(2, NameKindOf(kind));
    BindBytes(add, 3, first);
    BindBytes(add, 4, second);
    add.exec();
}

bool Ledger::SaidNotSame(NameKind kind, std::string_view first, std::string_view second) const {
    WaitForWriter();
    // The numbered parameters let each name be bound once and used in both orders.
    SQLite::Statement query(*db_,
                            "SELECT EXISTS (SELECT 1 FROM not_same WHERE kind = ?1 AND "
                            "((first = ?2 AND second = ?3) OR (first = ?3 AND second = ?2)))");
    query.bind(1, NameKindOf(kind));
    BindBytes(query, 2, first);
    BindBytes(query, 3, second);
    query.executeStep();
    return query.getColumn(0).getInt() != 0;
}

bool LedgerTail::empty() const {
    return events_.empty() && names_.empty() && kills_.empty() && taken_.empty() &&
           removals_.empty() && aliases_.empty() && notSame_.empty() && aliasRemovals_.empty();
}

// An estimate of what holding the tail costs. It counts capacities and not sizes, since spare room
// is allocated all the same.
std::size_t LedgerTail::MemoryBytes() const {
    const auto rowsBytes = [](const std::vector<Row>& rows) {
        std::size_t bytes = rows.capacity() * sizeof(Row);
        for (const Row& row : rows) {
            bytes += row.capacity() * sizeof(Value);
            for (const Value& value : row) {
                // A short string lives inside the std::string object, which sizeof(Value) has
                // already counted. The capacity of an empty string is that inline room, so just a
                // larger one means a separate allocation.
                bytes +=
                    value.bytes.capacity() > std::string().capacity() ? value.bytes.capacity() : 0;
            }
        }
        return bytes;
    };
    return sizeof(*this) + rowsBytes(events_) + rowsBytes(names_) + rowsBytes(taken_) +
           rowsBytes(aliases_) + rowsBytes(notSame_) + kills_.capacity() * sizeof(Kill) +
           (removals_.capacity() + aliasRemovals_.capacity()) *
               sizeof(std::pair<std::int64_t, std::int64_t>);
}

}  // namespace brennock

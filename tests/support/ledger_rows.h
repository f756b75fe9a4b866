// SPDX-License-Identifier: MIT
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cstring>
#include <string>

#include "ledger.h"

namespace brennock::testing {

// Every row of every table of the ledger, as text, in the order of their row numbers: two
// ledgers whose rows are the same give the same text, whatever their files' pages hold.
inline std::string LedgerRows(const Ledger& ledger) {
    const std::string bytes = ledger.ToBytes();
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    std::memcpy(copy, bytes.data(), bytes.size());
    sqlite3_deserialize(db.getHandle(), "main", copy, static_cast<sqlite3_int64>(bytes.size()),
                        static_cast<sqlite3_int64>(bytes.size()),
                        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    std::string rows;
    for (const char* table :
         {"saved_with", "events", "names", "kills", "taken", "aliases", "not_same"}) {
        rows += std::string(table) + ":\n";
        SQLite::Statement query(db,
                                std::string("SELECT rowid, * FROM ") + table + " ORDER BY rowid");
        while (query.executeStep()) {
            for (int column = 0; column < query.getColumnCount(); ++column) {
                const SQLite::Column value = query.getColumn(column);
                rows += value.isNull() ? "NULL"
                                       : std::to_string(value.getType()) + ":" + value.getString();
                rows += '|';
            }
            rows += '\n';
        }
    }
    return rows;
}

}  // namespace brennock::testing

// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "file_io.h"
#include "result.h"
#include "tally_store.h"

namespace brennock {

// The data file: the whole tally store as text, one item per line, each line ending CR LF, in
// Windows-1252. It always has the same number of items, whatever the tables hold:
//   "Ver: 6", GameNumber, PartyNumber;
//   for each character slot 1..99: name, total, kills of monster slots 1..9999;
//   for each slot 1..9999: turn size, turn digest, monster name.
// Strings are quoted, with a quote inside written twice. Slot 0 is not stored. After the last item
// only blanks and line ends may follow.
inline constexpr std::size_t kDataFileItems =
    3 + kCharacterSlots * (2 + kMonsterSlots) + 3 * kMonsterSlots;

inline constexpr std::string_view kDataFileHeader = "Ver: 6";

// The largest data file read or written. Every data file has the same number of items, so only
// long names make one larger than its usual 3 MB: about 13 MB when every number is at its widest,
// and the rest leaves room for names far longer than any game gives. A larger file is refused
// before it is read; a store that would need one is not saved, so that every file saved can be
// opened again.
inline constexpr std::size_t kMaxDataFileBytes = std::size_t{64} << 20;

// Shown when a file does not begin with a "Ver:" header.
inline constexpr std::string_view kRefusedDataFileMessage =
    "Sorry, this data file is from early beta versions, and is no longer supported.";

// The file's bytes for the store.
[[nodiscard]] std::string DataFileBytes(const TallyStore& store);

// Writes the store to `path` atomically: a failed write leaves any previous file as it was.
[[nodiscard]] FileResult WriteDataFile(const TallyStore& store, const std::filesystem::path& path);
// The same for the bytes DataFileBytes gave.
[[nodiscard]] FileResult WriteDataFileBytes(std::string_view bytes,
                                            const std::filesystem::path& path);

enum class ReadOutcome {
    ReadCompletely,  // every item was read; the store now holds the file
    NotOpened,       // the file cannot be read, or holds no item; nothing changed
    Refused,         // the first item is no "Ver:" header (early beta files); nothing changed
    FailedPartWay,   // an item is missing or out of range, or more follows the last one (the
                     // file is damaged); nothing changed
};

using DataFileReadResult = Result<ReadOutcome>;

// Reads a data file into the store. The store changes only when the whole file was read: slots
// 1 and up of every table and the game and party numbers are replaced, slot 0 and DataDirty stay.
DataFileReadResult ReadDataFile(TallyStore& store, const std::filesystem::path& path);
DataFileReadResult ReadDataFileBytes(TallyStore& store, std::string_view bytes);
// The same with a store to read into first, which afterwards holds leftovers; for callers that
// read many files.
DataFileReadResult ReadDataFileBytes(TallyStore& store, std::string_view bytes,
                                     TallyStore& staging);

}  // namespace brennock

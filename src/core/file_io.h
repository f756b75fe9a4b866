// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "result.h"

namespace brennock {

// How reading or writing a whole file ended.
enum class FileOutcome {
    Done,
    Failed,  // see the reason
};

using FileResult = Result<FileOutcome>;

// The whole of a regular file in one read, into `bytes`, a buffer that may be reused from file
// to file; on a failure it is left empty. Anything else (a folder, a FIFO, a device, a socket)
// is refused without waiting on it or reading from it, and so is a file larger than `maxBytes`.
// The reason of a failure reads as the system's own do: "No such file or directory",
// "Is a directory", "Is not a regular file", "Is larger than 64 MB", "Cannot allocate memory".
[[nodiscard]] FileResult ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                                       std::uint64_t maxBytes);

// How a save first writes its new file. Unnamed leaves nothing behind if the program dies while
// writing; Named is the fallback for file systems without unnamed files.
enum class NewFileKind { Unnamed, Named };

// Writes the bytes to a new file in the folder of the file `path` names, flushes it to disk and
// renames it over that file, so that a failed write leaves any previous file untouched. `path`
// may be a symbolic link: its target is replaced and the link stays. Only a regular file is
// replaced, keeping its permissions and, where the process may, its owner and group.
[[nodiscard]] FileResult WriteFileAtomically(const std::filesystem::path& path,
                                             std::string_view bytes);
[[nodiscard]] FileResult WriteFileAtomically(const std::filesystem::path& path,
                                             std::string_view bytes, NewFileKind kind);

// Flushes the folder of `file` to disk, so that a rename in it lasts; a folder that cannot be
// flushed is left as it is.
void SyncFolderOf(const std::filesystem::path& file);

// The text "N MB" or "N GB" for a size limit, as the reasons above use it.
[[nodiscard]] std::string SizeLimitText(std::uint64_t maxBytes);

}  // namespace brennock

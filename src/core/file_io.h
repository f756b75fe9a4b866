#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace brennock {

struct FileBytes {
    std::string bytes;
    std::string error;  // why the file could not be read; empty when it was
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// The whole of a regular file in one read. Anything else (a folder, a FIFO, a device, a socket)
// is refused without waiting on it or reading from it, and so is a file larger than `maxBytes`.
// The reason of a failure reads as the system's own do: "No such file or directory",
// "Is a directory", "Is not a regular file", "Is larger than 64 MB", "Cannot allocate memory".
[[nodiscard]] FileBytes ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes);

// The same into a buffer that is reused from file to file; answers the reason of a failure, or "".
[[nodiscard]] std::string ReadWholeFile(const std::filesystem::path& path, std::string& buffer,
                                        std::uint64_t maxBytes);

// How a save first writes its new file. Unnamed leaves nothing behind if the program dies while
// writing; Named is the fallback for file systems without unnamed files.
enum class NewFileKind { Unnamed, Named };

// Writes the bytes to a new file in the folder of the file `path` names, flushes it to disk and
// renames it over that file, so that a failed write leaves any previous file untouched. `path`
// may be a symbolic link: its target is replaced and the link stays. Only a regular file is
// replaced, keeping its permissions and, where the process may, its owner and group. Answers the
// reason of a failure, or "".
[[nodiscard]] std::string WriteFileAtomically(const std::filesystem::path& path,
                                              std::string_view bytes);
[[nodiscard]] std::string WriteFileAtomically(const std::filesystem::path& path,
                                              std::string_view bytes, NewFileKind kind);

// The text "N MB" or "N GB" for a size limit, as the reasons above use it.
[[nodiscard]] std::string SizeLimitText(std::uint64_t maxBytes);

}  // namespace brennock

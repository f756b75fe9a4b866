#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace brennock {

struct FileBytes {
    std::string bytes;
    std::string error;  // why the file could not be read; empty when it was
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// The whole file in one read. A folder, a missing file or a failed read gives the reason.
[[nodiscard]] FileBytes ReadWholeFile(const std::filesystem::path& path);

// The same into a buffer that is reused from file to file; answers the reason of a failure, or "".
[[nodiscard]] std::string ReadWholeFile(const std::filesystem::path& path, std::string& buffer);

// Writes the bytes to a new file beside `path`, flushes it to disk and renames it over `path`, so
// that a failed write leaves any previous file untouched. Answers the reason of a failure, or "".
[[nodiscard]] std::string WriteFileAtomically(const std::filesystem::path& path,
                                              std::string_view bytes);

}  // namespace brennock

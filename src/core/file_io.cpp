#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <random>

#include "file_descriptor.h"

namespace brennock {
namespace {

constexpr std::string_view kNotRegularFile = "Is not a regular file";

std::string SystemError(int error) {
    return std::strerror(error);
}

// The reason for refusing a file of this type, or "" for a regular file.
std::string TypeRefusal(mode_t mode) {
    if (S_ISREG(mode)) {
        return {};
    }
    if (S_ISDIR(mode)) {
        return SystemError(EISDIR);
    }
    return std::string(kNotRegularFile);
}

std::string LargerThan(std::uint64_t maxBytes) {
    return "Is larger than " + SizeLimitText(maxBytes);
}

// Sizes the buffer, answering false when there is no memory for it.
bool Resize(std::string& buffer, std::size_t size) {
    try {
        buffer.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string ReadOpenFile(int fd, std::uint64_t fileSize, std::string& buffer,
                         std::uint64_t maxBytes) {
    // One read for the size the file has (one byte more to see its end at once); a file that
    // grows meanwhile is read on to its end, or to one byte past the limit.
    const std::uint64_t stop = maxBytes + 1;
    if (!Resize(buffer, static_cast<std::size_t>(std::min(fileSize + 1, stop)))) {
        return SystemError(ENOMEM);
    }
    std::size_t filled = 0;
    for (;;) {
        if (filled == buffer.size()) {
            if (filled >= stop) {
                return LargerThan(maxBytes);
            }
            const std::uint64_t grown = std::min<std::uint64_t>(filled + 65536, stop);
            if (!Resize(buffer, static_cast<std::size_t>(grown))) {
                return SystemError(ENOMEM);
            }
        }
        const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return SystemError(errno);
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    buffer.resize(filled);
    return {};
}

}  // namespace

FileBytes ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
    FileBytes result;
    result.error = ReadWholeFile(path, result.bytes, maxBytes);
    return result;
}

std::string ReadWholeFile(const std::filesystem::path& path, std::string& buffer,
                          std::uint64_t maxBytes) {
    buffer.clear();
    // A device or FIFO is not even opened where that can be seen beforehand: opening some has
    // effects of their own. The check after opening is the one that counts.
    if (struct stat before{}; ::stat(path.c_str(), &before) == 0) {
        if (std::string refusal = TypeRefusal(before.st_mode); !refusal.empty()) {
            return refusal;
        }
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer, forever.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        return SystemError(errno);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return SystemError(errno);
    }
    if (std::string refusal = TypeRefusal(info.st_mode); !refusal.empty()) {
        return refusal;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        return LargerThan(maxBytes);
    }
    if (const int flags = ::fcntl(file.get(), F_GETFL); flags >= 0) {
        ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    std::string error =
        ReadOpenFile(file.get(), static_cast<std::uint64_t>(info.st_size), buffer, maxBytes);
    if (!error.empty()) {
        std::string().swap(buffer);
    }
    return error;
}

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return SystemError(EISDIR);
    }
    std::random_device random;
    std::string temporaryName = ".";
    temporaryName.append(path.filename().string()).append(".").append(std::to_string(random()));
    const std::filesystem::path temporary = path.parent_path() / temporaryName.append(".tmp");
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.get() < 0) {
        return SystemError(errno);
    }
    const auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        return SystemError(error);
    };
    // A replaced file keeps its permissions.
    if (struct stat target{}; ::stat(path.c_str(), &target) == 0) {
        ::fchmod(file.get(), target.st_mode & 07777);
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        written += static_cast<std::size_t>(put);
    }
    if (::fsync(file.get()) != 0) {
        return fail(errno);
    }
    if (const int error = file.Close(); error != 0) {
        return fail(error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return fail(errno);
    }
    return {};
}

std::string SizeLimitText(std::uint64_t maxBytes) {
    constexpr std::uint64_t kMB = std::uint64_t{1} << 20;
    constexpr std::uint64_t kGB = std::uint64_t{1} << 30;
    // A limit of 2^31 - 1 bytes reads as 2 GB.
    if (maxBytes + 1 >= kGB) {
        return std::to_string((maxBytes + kGB / 2) / kGB) + " GB";
    }
    if (maxBytes + 1 >= kMB) {
        return std::to_string((maxBytes + kMB / 2) / kMB) + " MB";
    }
    return std::to_string(maxBytes) + " bytes";
}

}  // namespace brennock

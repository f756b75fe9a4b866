#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace brennock {
namespace {

std::string SystemError(int error) {
    return std::strerror(error);
}

// Closes a file descriptor on every path.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int get() const { return fd_; }
    // Closes now, answering the error of the close itself.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

}  // namespace

FileBytes ReadWholeFile(const std::filesystem::path& path) {
    FileBytes result;
    result.error = ReadWholeFile(path, result.bytes);
    return result;
}

std::string ReadWholeFile(const std::filesystem::path& path, std::string& buffer) {
    buffer.clear();
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return SystemError(errno);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return SystemError(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return SystemError(EISDIR);
    }
    // One read for the size the file has (one byte more to see its end at once); a file that
    // grows meanwhile is read on to its end.
    buffer.resize(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == buffer.size()) {
            buffer.resize(filled + 65536);
        }
        const ssize_t got = ::read(file.get(), buffer.data() + filled, buffer.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            buffer.clear();
            return SystemError(error);
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    buffer.resize(filled);
    return {};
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

}  // namespace brennock

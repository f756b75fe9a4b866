// SPDX-License-Identifier: MIT
#include "file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <optional>
#include <random>

#include "file_descriptor.h"
#include "stop_signals.h"

namespace brennock {
namespace {

constexpr std::string_view kNotRegularFile = "Is not a regular file";
// Links are followed as far as the system itself would.
constexpr int kMaxLinkHops = 40;
// A save's new file while it is being linked in or, without unnamed files, written: a fixed
// length, so that any file name the system allows can be saved.
constexpr std::string_view kTemporaryPrefix = ".brennock-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;

FileResult Failed(std::string reason) {
    return {FileOutcome::Failed, std::move(reason)};
}

FileResult SystemError(int error) {
    return Failed(std::strerror(error));
}

// Refuses every type of file but a regular one.
FileResult CheckRegular(mode_t mode) {
    if (S_ISREG(mode)) {
        return {};
    }
    if (S_ISDIR(mode)) {
        return SystemError(EISDIR);
    }
    return Failed(std::string(kNotRegularFile));
}

FileResult LargerThan(std::uint64_t maxBytes) {
    return Failed("Is larger than " + SizeLimitText(maxBytes));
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

FileResult ReadOpenFile(int fd, std::uint64_t fileSize, std::string& buffer,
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

// The folder a save writes into, open for the *at calls. A folder that may be written but not
// read is still usable; it only misses the flush of its entries and the clean-up.
struct Folder {
    FileDescriptor fd;
    bool readable = false;
    int error = 0;  // why it could not be opened
};

Folder OpenFolder(const std::filesystem::path& folder) {
    const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
    Folder result;
    result.fd = FileDescriptor(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    result.readable = result.fd.get() >= 0;
    if (!result.readable && errno == EACCES) {
        result.fd = FileDescriptor(::open(name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (result.fd.get() < 0) {
        result.error = errno;
    }
    return result;
}

// The file a save replaces or creates: `path` itself, or where its chain of links ends.
struct SaveTarget {
    std::filesystem::path path;
    std::optional<struct stat> existing;  // the file there now, if any
    FileResult found;                     // why there is none to save to
};

SaveTarget FindSaveTarget(const std::filesystem::path& path) {
    SaveTarget target;
    struct stat followed {};
    const bool exists = ::stat(path.c_str(), &followed) == 0;
    if (exists) {
        if (target.found = CheckRegular(followed.st_mode); !target.found.ok()) {
            return target;
        }
    } else if (errno != ENOENT) {
        target.found = SystemError(errno);
        return target;
    }
    std::filesystem::path current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                target.found = SystemError(errno);
            } else if (exists) {
                // A link of the system's own that names no file, as /proc/self/fd/N does for a
                // deleted file.
                target.found = Failed("Is a link that leads to no file by name");
            }
            target.path = std::move(current);
            return target;
        }
        if (!S_ISLNK(info.st_mode)) {
            if (target.found = CheckRegular(info.st_mode); !target.found.ok()) {
                return target;
            }
            if (!exists || info.st_dev != followed.st_dev || info.st_ino != followed.st_ino) {
                target.found = Failed("Changed while it was being saved");
                return target;
            }
            target.path = std::move(current);
            target.existing = info;
            return target;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) == link.size()) {
            target.found = SystemError(length < 0 ? errno : ENAMETOOLONG);
            return target;
        }
        link.resize(static_cast<std::size_t>(length));
        const std::filesystem::path next(link);
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    target.found = SystemError(ELOOP);
    return target;
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLowerHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f');
}

// Whether a name is one a save of this program gives its new file: today's pattern, or the one
// of earlier versions, which named the file after the target (".NAME.DIGITS.tmp").
bool IsTemporaryName(std::string_view name, std::string_view targetName) {
    if (!name.ends_with(kTemporarySuffix)) {
        return false;
    }
    name.remove_suffix(kTemporarySuffix.size());
    if (name.starts_with(kTemporaryPrefix)) {
        const std::string_view digits = name.substr(kTemporaryPrefix.size());
        return digits.size() == kTemporaryDigits &&
               std::all_of(digits.begin(), digits.end(), IsLowerHexDigit);
    }
    if (name.size() < targetName.size() + 3 || name[0] != '.' ||
        name.substr(1, targetName.size()) != targetName || name[targetName.size() + 1] != '.') {
        return false;
    }
    const std::string_view digits = name.substr(targetName.size() + 2);
    return std::all_of(digits.begin(), digits.end(), IsDecimalDigit);
}

// Removes new files that earlier saves into this folder left behind when the program was killed.
// A save in progress holds a lock on its file, so another program's save is never disturbed.
void RemoveStaleTemporaries(const Folder& folder, std::string_view targetName) {
    if (!folder.readable) {
        return;
    }
    const int listing = ::dup(folder.fd.get());
    if (listing < 0) {
        return;
    }
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (!IsTemporaryName(name, targetName)) {
            continue;
        }
        const FileDescriptor file(::openat(folder.fd.get(), entry->d_name,
                                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        struct stat named {};
        if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
            continue;
        }
        if (::fstatat(folder.fd.get(), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            ::unlinkat(folder.fd.get(), entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

std::string TemporaryName(std::mt19937_64& random) {
    static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string name(kTemporaryPrefix);
    std::uint64_t bits = random();
    for (std::size_t i = 0; i < kTemporaryDigits; ++i, bits >>= 4) {
        name += kHex[bits & 15];
    }
    return name.append(kTemporarySuffix);
}

// A save in progress: its new file, written beside the target and then renamed over it.
class Save {
  public:
    Save(const Folder& folder, std::string targetName, const std::optional<struct stat>& existing)
        : folder_(folder),
          targetName_(std::move(targetName)),
          existing_(existing),
          random_(std::random_device()()) {}
    Save(const Save&) = delete;
    Save& operator=(const Save&) = delete;
    // A new file that still has its temporary name goes; only then may a deferred signal come.
    ~Save() {
        if (!temporary_.empty()) {
            ::unlinkat(folder_.fd.get(), temporary_.c_str(), 0);
        }
    }

    // An unnamed file that the system does not offer, or cannot link in, makes way for a named
    // one.
    FileResult Run(std::string_view bytes, NewFileKind kind) {
        if (kind == NewFileKind::Unnamed) {
            file_ = FileDescriptor(
                ::openat(folder_.fd.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
            if (file_.get() < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                return SystemError(errno);
            }
            if (file_.get() >= 0) {
                if (FileResult written = Write(bytes); !written.ok()) {
                    return written;
                }
                deferred_.emplace();
                const int error = LinkIn();
                if (error == 0) {
                    return Finish();
                }
                if (error != ENOENT && error != EPERM && error != EXDEV) {
                    return SystemError(error);
                }
            }
        }
        if (!deferred_) {
            deferred_.emplace();
        }
        for (int attempt = 0; temporary_.empty(); ++attempt) {
            const std::string name = TemporaryName(random_);
            file_ = FileDescriptor(::openat(folder_.fd.get(), name.c_str(),
                                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (file_.get() >= 0) {
                temporary_ = name;
            } else if (errno != EEXIST || attempt == 100) {
                return SystemError(errno);
            }
        }
        if (FileResult written = Write(bytes); !written.ok()) {
            return written;
        }
        return Finish();
    }

  private:
    FileResult Write(std::string_view bytes) {
        // Held while the file exists, so that no other save takes it for a stale one.
        ::flock(file_.get(), LOCK_EX | LOCK_NB);
        if (existing_) {
            // As editors do: the owner where the process may set it, else at least the group.
            if ((existing_->st_uid != ::geteuid() || existing_->st_gid != ::getegid()) &&
                ::fchown(file_.get(), existing_->st_uid, existing_->st_gid) != 0) {
                // Best effort: a group the process is not in stays the process's own.
                if (::fchown(file_.get(), static_cast<uid_t>(-1), existing_->st_gid) != 0) {
                }
            }
            ::fchmod(file_.get(), existing_->st_mode & 07777);
        }
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t put =
                ::write(file_.get(), bytes.data() + written, bytes.size() - written);
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return SystemError(errno);
            }
            written += static_cast<std::size_t>(put);
        }
        if (::fsync(file_.get()) != 0) {
            return SystemError(errno);
        }
        return {};
    }

    // Gives the unnamed file a temporary name; answers 0 or the error.
    int LinkIn() {
        const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
        for (int attempt = 0;; ++attempt) {
            const std::string name = TemporaryName(random_);
            // The first needs a privilege; the second needs /proc.
            if (::linkat(file_.get(), "", folder_.fd.get(), name.c_str(), AT_EMPTY_PATH) == 0 ||
                ::linkat(AT_FDCWD, self.c_str(), folder_.fd.get(), name.c_str(),
                         AT_SYMLINK_FOLLOW) == 0) {
                temporary_ = name;
                return 0;
            }
            if (errno != EEXIST || attempt == 100) {
                return errno;
            }
        }
    }

    FileResult Finish() {
        if (const int error = file_.Close(); error != 0) {
            return SystemError(error);
        }
        if (::renameat(folder_.fd.get(), temporary_.c_str(), folder_.fd.get(),
                       targetName_.c_str()) != 0) {
            return SystemError(errno);
        }
        temporary_.clear();
        // The rename itself reaches the disk only with the folder. The new file is in place
        // already, so a folder that cannot be flushed does not fail the save.
        if (folder_.readable) {
            ::fsync(folder_.fd.get());
        }
        return {};
    }

    const Folder& folder_;
    std::string targetName_;
    std::optional<struct stat> existing_;
    std::mt19937_64 random_;
    FileDescriptor file_;
    std::string temporary_;                        // the new file's name while it has one
    std::optional<StopSignalsDeferred> deferred_;  // from when the new file has a name
};

}  // namespace

FileResult ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                         std::uint64_t maxBytes) {
    bytes.clear();
    // A device or FIFO is not even opened where that can be seen beforehand: opening some has
    // effects of their own. The check after opening is the one that counts.
    if (struct stat before{}; ::stat(path.c_str(), &before) == 0) {
        if (FileResult regular = CheckRegular(before.st_mode); !regular.ok()) {
            return regular;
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
    if (FileResult regular = CheckRegular(info.st_mode); !regular.ok()) {
        return regular;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        return LargerThan(maxBytes);
    }
    if (const int flags = ::fcntl(file.get(), F_GETFL); flags >= 0) {
        ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    FileResult read =
        ReadOpenFile(file.get(), static_cast<std::uint64_t>(info.st_size), bytes, maxBytes);
    if (!read.ok()) {
        std::string().swap(bytes);
    }
    return read;
}

FileResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    return WriteFileAtomically(path, bytes, NewFileKind::Unnamed);
}

FileResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                               NewFileKind kind) {
    SaveTarget target = FindSaveTarget(path);
    if (!target.found.ok()) {
        return std::move(target.found);
    }
    const Folder folder = OpenFolder(target.path.parent_path());
    if (folder.error != 0) {
        return SystemError(folder.error);
    }
    const std::string name = target.path.filename().string();
    if (name.empty() || name == "." || name == "..") {
        return SystemError(EISDIR);
    }
    RemoveStaleTemporaries(folder, name);
    Save save(folder, name, target.existing);
    return save.Run(bytes, kind);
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

void SyncFolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

}  // namespace brennock

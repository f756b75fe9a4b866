// SPDX-License-Identifier: MIT
#include "file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <thread>

#include "result_reason.h"
#include "temp_folder.h"

namespace brennock {
namespace {

namespace fs = std::filesystem;
using testing::ReasonOf;
using testing::TempFolder;

// Why reading the file fails, or "".
std::string ReadFailure(const fs::path& path, std::uint64_t maxBytes) {
    // The bytes are thrown away, so a caller that cares what a refused read does to its buffer has
    // to call ReadWholeFile itself.
    std::string bytes;
    return ReasonOf(ReadWholeFile(path, bytes, maxBytes));
}

// A read or write that waits on a FIFO ends the test program instead of hanging it.
class Deadline {
  public:
    // SIGALRM's default action kills the process. A process has a single alarm, so a second
    // Deadline in the same scope would replace the first one's time.
    Deadline() { ::alarm(30); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    // Cancels the pending alarm, which would otherwise go off during a later test.
    ~Deadline() { ::alarm(0); }
};

// Creating device nodes and giving files to other owners needs privileges, so those checks run
// just for root.
bool Root() {
    return ::geteuid() == 0;
}

// Uses lstat, so a symbolic link reports as a link and not as what it points to. The mask drops
// the permission bits.
mode_t TypeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & S_IFMT;
}

// Dot files are included, so a leftover temporary file shows up. A set makes comparisons
// independent of directory order.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The special files a player might name by mistake, or that a page might be replaced by.
struct SpecialFile {
    std::string name;
    fs::path path;
};

// Creates its entries under fixed names, so it can be called once per folder; a second mkfifo
// there would fail.
std::vector<SpecialFile> SpecialFiles(const TempFolder& folder) {
    std::vector<SpecialFile> files;
    const auto fifo = folder.path() / "fifo.htm";
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    files.push_back({"a FIFO", fifo});
    const auto link = folder.path() / "zero.htm";
    fs::create_symlink("/dev/zero", link);
    files.push_back({"a link to /dev/zero", link});
    files.push_back({"/dev/zero", "/dev/zero"});
    files.push_back({"/dev/urandom", "/dev/urandom"});
    const auto socket = folder.path() / "socket.htm";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most one byte less than the array holds leaves the final zero of the cleared
    // struct as terminator.
    socket.string().copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding is what creates the socket's file, and that file stays after the descriptor is
    // closed.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    files.push_back({"a socket", socket});
    if (Root()) {
        const auto device = folder.path() / "null.htm";
        // Major 1, minor 3 is the null device on Linux: a real device node inside the folder,
        // reached without a link.
        EXPECT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        files.push_back({"a device node", device});
    }
    return files;
}

TEST(ReadWholeFile, RefusesAllButRegularFilesWithoutWaitingOrReading) {
    TempFolder folder;
    const Deadline deadline;
    for (const auto& [name, path] : SpecialFiles(folder)) {
        // Starts filled, so the empty buffer below proves that a refused read clears it.
        std::string buffer = "left from the last page";
        EXPECT_EQ(ReasonOf(ReadWholeFile(path, buffer, 1 << 20)), "Is not a regular file") << name;
        EXPECT_EQ(buffer, "") << name;
    }
    EXPECT_EQ(ReadFailure(folder.path(), 1 << 20), "Is a directory");
    EXPECT_EQ(ReadFailure(folder.path() / "none", 1 << 20), "No such file or directory");

    // A FIFO that a writer holds open is refused all the same, and the writer sees no reader.
    const auto fifo = folder.path() / "fifo.htm";
    // On Linux, O_RDWR opens a FIFO at once, where O_WRONLY would wait for a reader.
    const int writer = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(ReadFailure(fifo, 1 << 20), "Is not a regular file");
    ::close(writer);
}

TEST(ReadWholeFile, RefusesAFileOverTheLimitBeforeReadingIt) {
    TempFolder folder;
    const auto ten = folder.Write("ten", "0123456789");
    std::string bytes;
    // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9.
    EXPECT_EQ(ReasonOf(ReadWholeFile(ten, bytes, 10)), "");
    EXPECT_EQ(bytes, "0123456789");
    EXPECT_EQ(ReadFailure(ten, 9), "Is larger than 9 bytes");

    // 8 GB that take no disk: read, they would take the memory.
    const auto huge = folder.path() / "huge";
    std::ofstream(huge).close();
    // Growing the file leaves a hole. The shift needs the 64-bit type, since 8 << 30 overflows an
    // int.
    fs::resize_file(huge, std::uint64_t{8} << 30);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadFailure(huge, std::uint64_t{64} << 20), "Is larger than 64 MB");
    // The limit is one byte short of 2 GB, so the message must round to a readable unit, while the
    // small limit above is given in plain bytes.
    EXPECT_EQ(ReadFailure(huge, (std::uint64_t{1} << 31) - 1), "Is larger than 2 GB");
    // Checking the size takes next to no time; reading 8 GB would not fit in a second.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
// Stands in a branch of its own because a preprocessor without __has_feature could not parse a
// call to it in the condition above.
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

TEST(ReadWholeFile, AFailedAllocationIsAReasonNotAnAbort) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizer's allocator ends the program on a failed allocation";
    }
    TempFolder folder;
    const auto big = folder.path() / "big";
    std::ofstream(big).close();
    // A sparse 1 GB file stays under the 2 GB limit passed below, so the size check lets it
    // through and the allocation is what fails.
    fs::resize_file(big, std::uint64_t{1} << 30);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &old), 0);
    std::ifstream status("/proc/self/status");
    rlim_t used = 0;
    for (std::string line; std::getline(status, line);) {
        // The value follows the seven characters of "VmSize:" and is in kB; stoul skips the blanks
        // and stops at the unit. A value of 20000 gives 20,480,000 bytes.
        if (line.rfind("VmSize:", 0) == 0) {
            used = std::stoul(line.substr(7)) * 1024;
        }
    }
    rlimit tight = old;
    // Leaves 256 MB above what is already mapped: enough for the test itself, too little for 1 GB.
    // Only the soft limit drops, so it can be raised again without privileges.
    tight.rlim_cur = used + (rlim_t{256} << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
    std::string error;
    EXPECT_NO_THROW(error = ReadFailure(big, std::uint64_t{2} << 30));
    // Restored before the result is compared, so that reporting a failure has memory to work with.
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &old), 0);
    EXPECT_EQ(error, "Cannot allocate memory");
}

TEST(WriteFileAtomically, ReplacesOnlyRegularFilesOrCreatesMissingOnes) {
    TempFolder folder;
    const Deadline deadline;
    for (const auto& [name, path] : SpecialFiles(folder)) {
        // The link to /dev/zero passes this check, as its own parent is the folder, so refusal
        // through a link is still covered.
        if (path.parent_path() != folder.path()) {
            continue;  // never aim a save at the system's own devices
        }
        // Compared after the refused save to show that the entry was not replaced by a regular
        // file.
        const mode_t before = TypeOf(path);
        EXPECT_EQ(ReasonOf(WriteFileAtomically(path, "new")), "Is not a regular file") << name;
        EXPECT_EQ(TypeOf(path), before) << name;
    }
    EXPECT_EQ(ReasonOf(WriteFileAtomically(folder.path(), "new")), "Is a directory");
    // A missing parent folder is an error and is not created.
    EXPECT_EQ(ReasonOf(WriteFileAtomically(folder.path() / "none" / "x", "new")),
              "No such file or directory");

    const auto created = folder.path() / "created.mvk";
    EXPECT_EQ(ReasonOf(WriteFileAtomically(created, "new")), "");
    EXPECT_EQ(TempFolder::Read(created), "new");
}

TEST(WriteFileAtomically, SavesThroughLinksToTheirTargetsAndKeepsTheLinks) {
    TempFolder folder;
    const auto real = folder.Write("data/real.mvk", "old");
    const auto direct = folder.path() / "direct.mvk";
    fs::create_symlink("data/real.mvk", direct);
    const auto chained = folder.path() / "other" / "chained.mvk";
    fs::create_directory(chained.parent_path());
    // Relative targets count from the folder of the link that holds them: other/chained.mvk leads
    // to direct.mvk one level up, then to data/real.mvk. Resolving against the working directory
    // would miss both.
    fs::create_symlink("../direct.mvk", chained);
    const auto dangling = folder.path() / "dangling.mvk";
    // The target does not exist yet, so saving through this link has to create data/later.mvk.
    fs::create_symlink("data/later.mvk", dangling);

    EXPECT_EQ(ReasonOf(WriteFileAtomically(direct, "first")), "");
    EXPECT_EQ(TempFolder::Read(real), "first");
    EXPECT_EQ(ReasonOf(WriteFileAtomically(chained, "second")), "");
    EXPECT_EQ(TempFolder::Read(real), "second");
    EXPECT_EQ(ReasonOf(WriteFileAtomically(dangling, "third")), "");
    EXPECT_EQ(TempFolder::Read(folder.path() / "data" / "later.mvk"), "third");
    for (const auto& link : {direct, chained, dangling}) {
        EXPECT_TRUE(fs::is_symlink(link)) << link;
    }
    // Temporary files would also be listed here, so this shows that none stayed beside the
    // targets.
    EXPECT_EQ(Names(folder.path() / "data"), (std::set<std::string>{"later.mvk", "real.mvk"}));

    const auto loop = folder.path() / "loop.mvk";
    // A link to itself can never be resolved; the save must give up with an error and not replace
    // the link.
    fs::create_symlink("loop.mvk", loop);
    EXPECT_EQ(ReasonOf(WriteFileAtomically(loop, "x")), "Too many levels of symbolic links");
    EXPECT_TRUE(fs::is_symlink(loop));
}

TEST(WriteFileAtomically, KeepsPermissionsOwnerAndGroup) {
    TempFolder folder;
    const auto file = folder.Write("theirs.mvk", "old");
    // Set by chmod because the mode given at creation is cut by the umask.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    if (Root()) {
        ASSERT_EQ(::chown(file.c_str(), 12345, 23456), 0);
    }
    ASSERT_EQ(ReasonOf(WriteFileAtomically(file, "new")), "");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask keeps the setuid, setgid and sticky bits along with the permissions, so a save that
    // added one would fail here.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (Root()) {
        EXPECT_EQ(info.st_uid, 12345u);
        EXPECT_EQ(info.st_gid, 23456u);
    }
    EXPECT_EQ(TempFolder::Read(file), "new");
}

TEST(WriteFileAtomically, SavesUnderTheLongestNameTheSystemAllows) {
    TempFolder folder;
    // 251 + 4 makes 255 bytes, the usual Linux limit for one name. A temporary name made by adding
    // to the target's name would be too long.
    const auto file = folder.path() / (std::string(251, 'n') + ".mvk");
    for (const NewFileKind kind : {NewFileKind::Unnamed, NewFileKind::Named}) {
        EXPECT_EQ(ReasonOf(WriteFileAtomically(file, "kept", kind)), "");
        EXPECT_EQ(TempFolder::Read(file), "kept");
    }
}

TEST(WriteFileAtomically, LeavesNothingBehindAndClearsWhatKilledSavesLeft) {
    TempFolder folder;
    const auto target = folder.path() / "x.mvk";
    // Left by saves that were killed, today's and those of earlier versions.
    folder.Write(".brennock-0123456789abcdef.tmp", "stale");
    folder.Write(".x.mvk.3735928559.tmp", "stale");
    // Not ours, or another save's that is still going on.
    const std::set<std::string> kept = {
        ".brennock-0123.tmp", ".brennock-0123456789ABCDEF.tmp", ".y.mvk.12.tmp", ".x.mvk.12a.tmp",
        "notes.tmp",          ".brennock-fedcba9876543210.tmp", "x.mvk"};
    // Near misses of the two stale patterns: too few hex digits, capital hex digits, another
    // target's name, a letter among the decimal digits, no prefix. The name ending in 3210 fits
    // the pattern and is spared for its lock alone. The target is listed too, so the set equals
    // the whole folder after a save.
    for (const auto& name : kept) {
        folder.Write(name, "someone's");
    }
    // A flock belongs to the open file description, so it conflicts with a second open even within
    // this process. It must stay open until both saves are done.
    const int busy = ::open((folder.path() / ".brennock-fedcba9876543210.tmp").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    for (const NewFileKind kind : {NewFileKind::Unnamed, NewFileKind::Named}) {
        EXPECT_EQ(ReasonOf(WriteFileAtomically(target, "saved", kind)), "");
        EXPECT_EQ(TempFolder::Read(target), "saved");
        EXPECT_EQ(Names(folder.path()), kept);
    }
    ::close(busy);
}

// Saves again and again in a child process until it is stopped by the signal; answers how the
// child ended.
int StopDuringSaves(const fs::path& target, const std::string& bytes, NewFileKind kind,
                    int signal) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(30);
        for (;;) {
            // A failed save leaves by _exit, which skips the exit handlers inherited from the test
            // program. The status 3 then tells it apart from death by signal.
            if (!WriteFileAtomically(target, bytes, kind).ok()) {
                ::_exit(3);
            }
        }
    }
    // Into the middle of a save: for a named new file, once it is there.
    const auto folder = target.parent_path();
    // Waits in steps of 100 microseconds, at least two seconds in all, then signals anyway. An
    // unnamed file never shows in the folder, so that kind just gets 50 steps. For a named one, a
    // second entry beside the target means a save is under way, so the folder must hold nothing
    // else at the start.
    for (int wait = 0; wait < 20'000; ++wait) {
        const auto names = Names(folder);
        if (kind == NewFileKind::Named ? names.size() > 1 : wait == 50) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(WriteFileAtomically, AnInterruptedSaveLeavesNoNewFileAndAWholeTarget) {
    TempFolder folder;
    // Eight megabytes make each save long enough to be hit midway. Old and new content are equal,
    // so the target must match whichever save was cut short.
    const std::string bytes(8 << 20, 'k');
    const auto target = folder.Write("x.mvk", bytes);
    for (const NewFileKind kind : {NewFileKind::Unnamed, NewFileKind::Named}) {
        for (const int signal : {SIGINT, SIGTERM}) {
            const int status = StopDuringSaves(target, bytes, kind, signal);
            // The child must die of the signal itself; a cleanup that ended in a normal exit would
            // fail here, as would the child's alarm.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"x.mvk"}));
            EXPECT_EQ(TempFolder::Read(target), bytes);
        }
    }
}

}  // namespace
}  // namespace brennock

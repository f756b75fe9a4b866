#include "file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "temp_folder.h"

namespace brennock {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A read or write that waits on a FIFO ends the test program instead of hanging it.
class Deadline {
  public:
    Deadline() { ::alarm(30); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    ~Deadline() { ::alarm(0); }
};

bool Root() {
    return ::geteuid() == 0;
}

// The special files a player might name by mistake, or that a page might be replaced by.
struct SpecialFile {
    std::string name;
    fs::path path;
};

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
    socket.string().copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    files.push_back({"a socket", socket});
    if (Root()) {
        const auto device = folder.path() / "null.htm";
        EXPECT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        files.push_back({"a device node", device});
    }
    return files;
}

TEST(ReadWholeFile, RefusesAllButRegularFilesWithoutWaitingOrReading) {
    TempFolder folder;
    const Deadline deadline;
    for (const auto& [name, path] : SpecialFiles(folder)) {
        std::string buffer = "left from the last page";
        EXPECT_EQ(ReadWholeFile(path, buffer, 1 << 20), "Is not a regular file") << name;
        EXPECT_EQ(buffer, "") << name;
    }
    EXPECT_EQ(ReadWholeFile(folder.path(), 1 << 20).error, "Is a directory");
    EXPECT_EQ(ReadWholeFile(folder.path() / "none", 1 << 20).error, "No such file or directory");

    // A FIFO that a writer holds open is refused all the same, and the writer sees no reader.
    const auto fifo = folder.path() / "fifo.htm";
    const int writer = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(ReadWholeFile(fifo, 1 << 20).error, "Is not a regular file");
    ::close(writer);
}

TEST(ReadWholeFile, RefusesAFileOverTheLimitBeforeReadingIt) {
    TempFolder folder;
    const auto ten = folder.Write("ten", "0123456789");
    EXPECT_EQ(ReadWholeFile(ten, 10).bytes, "0123456789");
    EXPECT_EQ(ReadWholeFile(ten, 9).error, "Is larger than 9 bytes");

    // 8 GB that take no disk: read, they would take the memory.
    const auto huge = folder.path() / "huge";
    std::ofstream(huge).close();
    fs::resize_file(huge, std::uint64_t{8} << 30);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadWholeFile(huge, std::uint64_t{64} << 20).error, "Is larger than 64 MB");
    EXPECT_EQ(ReadWholeFile(huge, (std::uint64_t{1} << 31) - 1).error, "Is larger than 2 GB");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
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
    fs::resize_file(big, std::uint64_t{1} << 30);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &old), 0);
    std::ifstream status("/proc/self/status");
    rlim_t used = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0) {
            used = std::stoul(line.substr(7)) * 1024;
        }
    }
    rlimit tight = old;
    tight.rlim_cur = used + (rlim_t{256} << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
    std::string error;
    EXPECT_NO_THROW(error = ReadWholeFile(big, std::uint64_t{2} << 30).error);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &old), 0);
    EXPECT_EQ(error, "Cannot allocate memory");
}

}  // namespace
}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "data_file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <memory>

#include "data_file.h"
#include "file_commands.h"
#include "result_reason.h"
#include "scripted_desktop.h"
#include "temp_folder.h"

namespace brennock {
namespace {

// Checks who gets the lock of a data file and how the file commands act on it. The rival holder is
// either a forked child that locks through TryLockDataFile or a second descriptor in this process,
// which works because flock ties a lock to the open file description and not to the process. The
// text in the lock file names the holder; it feeds the messages and helps decide whether a held
// lock is stale. The later tests put a session on top, whose lock has to follow its data file
// through open, save and save as.
std::string HostName() {
    // The array starts as zeros and its last byte is not offered to gethostname, so even a name
    // that is cut short ends in a zero.
    std::array<char, 256> name{};
    ::gethostname(name.data(), name.size() - 1);
    return name.data();
}

// A lock held the way another program holds it: on a file description of its own, with the
// holder text given.
FileDescriptor HoldLock(const std::filesystem::path& dataFile, std::string_view holder) {
    FileDescriptor fd(::open(LockPathFor(dataFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    // Without LOCK_NB a lock left over from an earlier step would hang the test here; with it the
    // call fails at once.
    EXPECT_EQ(::flock(fd.get(), LOCK_EX | LOCK_NB), 0);
    // Empties the file first, so that a longer text from an earlier holder leaves no tail behind
    // the new one.
    EXPECT_EQ(::ftruncate(fd.get(), 0), 0);
    EXPECT_EQ(::write(fd.get(), holder.data(), holder.size()), static_cast<ssize_t>(holder.size()));
    // The lock lasts as long as this descriptor, so the caller has to keep the returned object for
    // as long as the file should be held.
    return fd;
}

// Has the same fields in the same order as the text TryLockDataFile writes, so it is read as a
// real holder's. The time is fixed, as no test compares it.
std::string HolderOf(long pid, std::string_view host) {
    return "program=Brennock\npid=" + std::to_string(pid) + "\nhost=" + std::string(host) +
           "\nsince=2026-12-19T05:30:12Z\n";
}

// The pid of a process that has ended.
pid_t EndedProcess() {
    // The child has to be waited for: until then an ended process keeps its pid and still looks
    // alive. It leaves by _exit so that it does not run the test program's own exit handlers.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

class DataFileLockTest : public ::testing::Test {
  protected:
    testing::TempFolder folder;
    // The plain lock tests never create this file: a path can be locked before there is any data
    // file at it.
    std::filesystem::path file = folder.path() / "campaign.mvk";
};

TEST_F(DataFileLockTest, ALockHeldByAnotherProcessNamesItUntilTheProcessEnds) {
    // One pipe tells the parent that the child has tried the lock; the other is never written to
    // and keeps the child waiting with the lock in hand.
    std::array<int, 2> ready{};
    std::array<int, 2> hold{};
    ASSERT_EQ(::pipe(ready.data()), 0);
    ASSERT_EQ(::pipe(hold.data()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const LockAttempt attempt = TryLockDataFile(file, "Brennock");
        const char answer = attempt.lock.held() ? 'y' : 'n';
        [[maybe_unused]] const ssize_t told = ::write(ready[1], &answer, 1);
        char ignored = 0;
        // The child has the write end open as well, so this read does not end even when the parent
        // closes its own ends.
        [[maybe_unused]] const ssize_t waited = ::read(hold[0], &ignored, 1);  // until killed
        ::_exit(0);
    }
    char answer = 0;
    // Waiting for the byte puts the child's attempt before the parent's; without it either could
    // come first.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');

    const LockAttempt refused = TryLockDataFile(file, "brennock-tally");
    EXPECT_EQ(refused.outcome, LockOutcome::HeldByOther);
    EXPECT_FALSE(refused.lock.held());
    EXPECT_EQ(refused.holder.program, "Brennock");
    EXPECT_EQ(refused.holder.pid, child);
    EXPECT_EQ(refused.holder.host, HostName());
    EXPECT_TRUE(refused.holder.since.has_value());
    // Finding the text at position 0 compares only the beginning, since the time that follows
    // differs from run to run.
    EXPECT_EQ(
        LockHolderText(refused.holder)
            .rfind("Brennock (process " + std::to_string(child) + " on " + HostName() + ", since ",
                   0),
        0u);

    // The kernel lets go of the lock of a process that is killed.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    for (const int fd : {ready[0], ready[1], hold[0], hold[1]}) {
        ::close(fd);
    }
    // A killed process cleans nothing up, so the lock file is still there with the child's text.
    // It must be taken over and rewritten for the new holder.
    LockAttempt taken = TryLockDataFile(file, "brennock-tally");
    ASSERT_EQ(taken.outcome, LockOutcome::Locked);
    EXPECT_TRUE(taken.lock.IsFor(file));
    const std::string holder = testing::TempFolder::Read(LockPathFor(file));
    EXPECT_EQ(holder.rfind("program=brennock-tally\npid=" + std::to_string(::getpid()) +
                               "\nhost=" + HostName() + "\nsince=",
                           0),
              0u)
        << holder;

    taken.lock = DataFileLock();
    EXPECT_FALSE(std::filesystem::exists(LockPathFor(file)));  // released, and gone
}

TEST_F(DataFileLockTest, StaleLockFilesAreTakenOverAndLiveOnesAreNot) {
    struct Case {
        const char* what;
        std::string holder;
        LockOutcome outcome;
        bool locked;  // whether the lock file is still locked
    };
    // A free lock is taken whatever the text says, even if it names a running process. A held lock
    // is taken over only when the text names a process of this host that has ended. A pid of
    // another host cannot be checked from here, and an empty text gives nothing to check, so both
    // leave the lock with its holder.
    const Case cases[] = {
        {"an unlocked file, whatever it says", HolderOf(::getpid(), HostName()),
         LockOutcome::Locked, false},
        {"an unlocked file of no holder", "\x01garbage", LockOutcome::Locked, false},
        {"a process of this host that ended", HolderOf(EndedProcess(), HostName()),
         LockOutcome::Locked, true},
        {"a process that runs", HolderOf(::getpid(), HostName()), LockOutcome::HeldByOther, true},
        {"a process of another host", HolderOf(EndedProcess(), "elsewhere.example"),
         LockOutcome::HeldByOther, true},
        {"a holder that says nothing", "", LockOutcome::HeldByOther, true},
    };
    for (const Case& c : cases) {
        FileDescriptor other = HoldLock(file, c.holder);
        if (!c.locked) {
            // Closing the descriptor drops the lock but leaves the file and its text in place.
            other = FileDescriptor();
        }
        // Declared after the rival descriptor and inside the loop, so both are let go before the
        // next case locks the same file.
        const LockAttempt attempt = TryLockDataFile(file, "Brennock");
        EXPECT_EQ(attempt.outcome, c.outcome) << c.what;
        if (attempt.outcome == LockOutcome::Locked) {
            // A lock that was taken over has to name its new holder, or the next program would be
            // told about the old one.
            EXPECT_EQ(testing::TempFolder::Read(LockPathFor(file))
                          .rfind("program=Brennock\npid=" + std::to_string(::getpid()) + "\n", 0),
                      0u)
                << c.what;
        }
    }
    EXPECT_EQ(LockHolderText({}), "another program");
}

class LockedSessionTest : public DataFileLockTest {
  protected:
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    FileSession session;
    testing::ScriptedDesktop desktop;

    // The file is written from a separate store and without the session, so the session starts
    // with no lock. Brand shows up in the fixture's store only once the file has been opened.
    void SetUp() override {
        TallyStore saved;
        saved.SetCharacterName(CharacterSlot(1), "Brand");
        ASSERT_EQ(testing::ReasonOf(WriteDataFile(saved, file)), "");
    }
};

TEST_F(LockedSessionTest, AFileOpenElsewhereOpensOnlyReadOnlyAndOnlySaveAsWrites) {
    // The holder text names this test's own process, which is running, so the lock counts as live.
    const FileDescriptor other = HoldLock(file, HolderOf(::getpid(), HostName()));
    const std::string before = testing::TempFolder::Read(file);

    desktop.files = {file};
    EXPECT_FALSE(OpenCommand(*store, session, desktop));  // read-only answered No
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "");
    ASSERT_EQ(desktop.dialogs.shown.size(), 1u);
    EXPECT_EQ(desktop.dialogs.shown[0].text.rfind("campaign.mvk is open in Brennock (process " +
                                                      std::to_string(::getpid()) + " on " +
                                                      HostName() + ", since ",
                                                  0),
              0u);
    EXPECT_TRUE(desktop.dialogs.shown[0].text.ends_with("). Open it read-only?"));

    // The dialog used up the path in the first attempt, so it is given again.
    desktop.files = {file};
    desktop.dialogs.answers = {true};
    ASSERT_TRUE(OpenCommand(*store, session, desktop));
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "Brand");
    EXPECT_TRUE(session.ReadOnly());
    EXPECT_FALSE(session.lock.held());

    // Marks the tallies as unsaved, so the check after the refused save can tell whether it
    // cleared the mark.
    store->SetDataDirty(1);
    desktop.dialogs.shown.clear();
    EXPECT_FALSE(SaveCommand(*store, session, desktop));
    EXPECT_EQ(desktop.dialogs.texts(),
              std::vector<std::string>{"This data file is open read-only because Brennock "
                                       "(process " +
                                       std::to_string(::getpid()) +
                                       ") has it open. Use Save As to save a copy under another "
                                       "name."});
    EXPECT_EQ(testing::TempFolder::Read(file), before);
    EXPECT_EQ(store->DataDirty(), 1);

    // Save As onto it is refused by its lock; onto another file it takes that file's lock.
    desktop.files = {file};
    desktop.dialogs.answers = {true};
    // Yes to overwriting does not get past the lock: the file keeps its bytes.
    EXPECT_FALSE(SaveAsCommand(*store, session, desktop));
    EXPECT_EQ(testing::TempFolder::Read(file), before);
    const auto copy = folder.path() / "copy.mvk";
    desktop.files = {copy};
    EXPECT_TRUE(SaveAsCommand(*store, session, desktop));
    EXPECT_FALSE(session.ReadOnly());
    EXPECT_TRUE(session.lock.IsFor(copy));
    EXPECT_EQ(session.DataFilePath, copy);
    // A plain save works again because it now goes to the copy, whose lock the session holds.
    EXPECT_TRUE(SaveCommand(*store, session, desktop));
}

TEST_F(LockedSessionTest, TheLockFollowsTheDataFileFromOpenToSaveAs) {
    desktop.files = {file};
    ASSERT_TRUE(OpenCommand(*store, session, desktop));
    EXPECT_TRUE(session.lock.IsFor(file));
    // The session's own lock turns away a second attempt even from this process.
    EXPECT_EQ(TryLockDataFile(file, "another").outcome, LockOutcome::HeldByOther);

    // Opening it again keeps the lock it has; blanking the tallies keeps it too.
    desktop.files = {file};
    // Were the lock asked for anew, the session would be refused by itself, as the attempt above
    // was.
    ASSERT_TRUE(OpenCommand(*store, session, desktop));
    EXPECT_TRUE(session.lock.IsFor(file));
    desktop.dialogs.answers = {true};
    BlankAllDataCommand(*store, desktop, &session.history);
    EXPECT_TRUE(session.lock.IsFor(file));

    const auto other = folder.path() / "other.mvk";
    desktop.files = {other};
    ASSERT_TRUE(SaveAsCommand(*store, session, desktop));
    EXPECT_TRUE(session.lock.IsFor(other));
    // Moving to the other file gives up the first lock and removes its file, which is what lets
    // HoldLock take it below.
    EXPECT_FALSE(std::filesystem::exists(LockPathFor(file)));
    EXPECT_TRUE(std::filesystem::exists(LockPathFor(other)));

    // A save to a file that another program holds is refused, naming it.
    const FileDescriptor held = HoldLock(file, HolderOf(::getpid(), HostName()));
    const FileResult refused = SaveDataFileTo(*store, session, desktop, file);
    EXPECT_EQ(refused.outcome, FileOutcome::Failed);
    EXPECT_EQ(refused.reason.rfind("It is open in Brennock (process ", 0), 0u) << refused.reason;
    // The refused save must not cost the session the lock of the file it still has open.
    EXPECT_TRUE(session.lock.IsFor(other));
}

}  // namespace
}  // namespace brennock

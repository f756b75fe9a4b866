// SPDX-License-Identifier: MIT
// Faults from outside: disks that fail, files that are cut or damaged, pages that vanish or are
// huge, and tables that fill up. In every case nothing already tallied may be lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <memory>

#include "data_file.h"
#include "file_commands.h"
#include "file_size_limit.h"
#include "import_commands.h"
#include "result_reason.h"
#include "scripted_desktop.h"
#include "store_comparison.h"
#include "temp_folder.h"
#include "turn_fingerprint.h"

namespace brennock {
namespace {

// Peak resident memory of this process so far, in MB.
long PeakMegabytes() {
    // The kernel reports the peak as a line such as `VmHWM:  204800 kB`. Cutting off the
    // 6-character label leaves a number that `stol` reads past the blanks and up to the unit, and
    // 204800 / 1024 gives 200 MB. The peak never falls, so a test takes it before and after the
    // work and compares the difference. Without such a line the result is 0.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6)) / 1024;
        }
    }
    return 0;
}

// Slots 1 and 7 and monsters 1 and 3 leave gaps, so a value moved by one slot shows. The second
// name has quotes, a comma, markup and a byte above 127, and its kills are close to 2147483647,
// the largest 32-bit count.
std::unique_ptr<TallyStore> SampleStore() {
    auto store = std::make_unique<TallyStore>();
    store->SetGameNumber(12);
    store->SetPartyNumber(345);
    store->SetCharacterName(CharacterSlot(1), "Brand");
    store->SetCharacterName(CharacterSlot(7), "Cara \"the\" <b>Bold</b>, \xE9");
    store->SetMonsterName(MonsterSlot(1), "wolf");
    store->SetMonsterName(MonsterSlot(3), "Orc");
    EXPECT_TRUE(store->AddKills(CharacterSlot(1), MonsterSlot(1), 3));
    EXPECT_TRUE(store->AddKills(CharacterSlot(7), MonsterSlot(3), 2'000'000'000));
    store->SetTurn(TurnSlot(1), 20480, "00ff");
    return store;
}

class FaultTest : public ::testing::Test {
  protected:
    testing::TempFolder folder;
    testing::ScriptedDesktop desktop;
};

TEST_F(FaultTest, SavesThatFailLeaveThePreviousFileAndTheTalliesUnsaved) {
    auto store = SampleStore();
    FileSession session;
    const auto previous = folder.path() / "tally.mvk";
    // The earlier file holds an empty store, so its bytes differ from those of the sample store. A
    // save that got through would show in the comparison at the end.
    ASSERT_EQ(testing::ReasonOf(WriteDataFile(TallyStore(), previous)), "");
    const std::string before = testing::TempFolder::Read(previous);

    std::filesystem::create_directory(folder.path() / "dir.mvk");
    // One target has no parent folder and the other is itself a folder, so the two saves fail in
    // different ways.
    for (const auto& target : {folder.path() / "missing" / "x.mvk", folder.path() / "dir.mvk"}) {
        session.DataFilePath = target;
        // Set again for each target, so that each failed save is checked on its own: the flag may
        // be cleared only by a save that worked. One message is expected for each try.
        store->SetDataDirty(1);
        desktop.dialogs.shown.clear();
        SaveCommand(*store, session, desktop);
        EXPECT_EQ(store->DataDirty(), 1) << target;
        EXPECT_EQ(desktop.dialogs.shown.size(), 1u) << target;
    }

    // A full disk, made by a file size limit: the write fails part-way.
    session.DataFilePath = previous;
    desktop.dialogs.shown.clear();
    {
        // 64 KB is far below the size of a data file, which is about 3 MB even when almost empty,
        // so the write begins and then stops. The block keeps the limit to this one save.
        const testing::FileSizeLimit full(rlim_t{64} * 1024);
        ASSERT_TRUE(full.set());
        SaveCommand(*store, session, desktop);
    }
    // The flag is still the 1 from the loop above, as no save has succeeded since.
    EXPECT_EQ(store->DataDirty(), 1);
    ASSERT_EQ(desktop.dialogs.shown.size(), 1u);
    EXPECT_NE(desktop.dialogs.shown[0].text.find("could not be saved"), std::string::npos);
    // The earlier file must be whole, byte for byte, although the failing save was aimed at this
    // very path.
    EXPECT_EQ(testing::TempFolder::Read(previous), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              2);  // no half-written file is left behind
}

TEST_F(FaultTest, AFileCutAnywhereChangesNothing) {
    const std::string file = DataFileBytes(*SampleStore());
    const auto reference = SampleStore();
    reference->SetCharacterName(CharacterSlot(2), "kept");
    // Every 997th byte, shared among a few threads, each with a store of its own.
    constexpr std::size_t kThreads = 4;
    std::vector<std::future<std::size_t>> workers;
    for (std::size_t t = 0; t < kThreads; ++t) {
        // `t` is captured by value because it changes while the threads run. The file and the
        // reference store are shared and only read. Both are declared before `workers`, whose
        // futures wait for their threads when destroyed, so they outlive the threads even if the
        // test ends early.
        workers.push_back(std::async(std::launch::async, [&, t] {
            auto store = SampleStore();
            store->SetCharacterName(CharacterSlot(2), "kept");
            // One staging store serves all of a thread's cuts, so each read after a failed one
            // starts with the remains of that read.
            TallyStore staging;
            std::size_t refused = 0;
            // Thread 0 takes cuts 0, 3988, 7976 and so on, thread 1 takes 997, 4985 and so on.
            // Together the four cover each multiple of 997 below the file size once.
            for (std::size_t cut = 997 * t; cut < file.size(); cut += 997 * kThreads) {
                const auto result =
                    ReadDataFileBytes(*store, std::string_view(file).substr(0, cut), staging);
                refused += result.outcome != ReadOutcome::ReadCompletely;
            }
            // A store that was changed makes its thread report 0, so the sum below comes out too
            // small and one number covers both checks.
            return testing::SameStore(*store, *reference) ? refused : 0;
        }));
    }
    std::size_t refused = 0;
    for (auto& worker : workers) {
        refused += worker.get();
    }
    // This is the file size divided by 997 and rounded up, the number of cuts including the one at
    // 0. A cut that took away only the last line end would still read completely, so a new step or
    // sample must not put one there.
    EXPECT_EQ(refused, (file.size() + 996) / 997);
}

TEST_F(FaultTest, ANumberOutOfRangeInAnySectionChangesNothing) {
    const std::string file = DataFileBytes(*SampleStore());
    // Line numbers of one item in each section: the game, a total, a kill count, a turn size.
    const std::size_t characterBlock = 2 + 9999;
    const std::vector<std::pair<std::size_t, std::string>> damages = {
        {2, "40000"},
        {3, "-32769"},
        {4 + characterBlock + 1, "2147483648"},
        {4 + 5 * characterBlock + 2, "-2147483649"},
        {4 + 99 * characterBlock + std::size_t{3} * 17, "1e10"},
    };
    for (const auto& [line, value] : damages) {
        std::string damaged;
        std::size_t at = 0;
        // Steps over `line - 1` line feeds to the start of the wanted line. Lines and items match
        // here because no name in the sample contains a line end.
        for (std::size_t n = 1; n < line; ++n) {
            at = file.find('\n', at) + 1;
        }
        const std::size_t end = file.find('\r', at);
        damaged = file.substr(0, at) + value + file.substr(end);
        auto store = SampleStore();
        const auto result = ReadDataFileBytes(*store, damaged);
        EXPECT_EQ(result.outcome, ReadOutcome::FailedPartWay) << line;
        EXPECT_NE(result.reason.find("line " + std::to_string(line)), std::string::npos)
            << result.reason;
        // The bad value may come late, after up to 990153 good lines, so this shows that the lines
        // before it were not passed on to the store.
        EXPECT_TRUE(testing::SameStore(*store, *SampleStore())) << line;
    }
}

TEST_F(FaultTest, UnreadableOrRefusedFilesChangeNothing) {
    // The first file has a header with nothing after the colon, so it is refused for its format.
    // The empty file and the folder never get as far as a header.
    const std::vector<std::pair<std::filesystem::path, ReadOutcome>> files = {
        {folder.Write("short.mvk", "\"Ver:\"\r\n12\r\n"), ReadOutcome::Refused},
        {folder.Write("empty.mvk", ""), ReadOutcome::NotOpened},
        {folder.path(), ReadOutcome::NotOpened},
    };
    for (const auto& [path, outcome] : files) {
        auto store = SampleStore();
        EXPECT_EQ(ReadDataFile(*store, path).outcome, outcome) << path;
        EXPECT_TRUE(testing::SameStore(*store, *SampleStore())) << path;
    }
}

// Deletes the next page of a batch just before it is read, or puts a FIFO in its place.
class VanishingDesktop : public testing::ScriptedDesktop {
  public:
    std::filesystem::path vanishing;
    bool fifoInstead = false;
    void ShowProgress(std::size_t done, std::size_t total) override {
        ScriptedDesktop::ShowProgress(done, total);
        // One page is done at this point and the batch already has b.htm on its list, so the page
        // disappears between listing and reading. The old file must be removed first, since mkfifo
        // fails on a name that exists.
        if (done == 1) {
            std::filesystem::remove(vanishing);
            if (fifoInstead) {
                EXPECT_EQ(::mkfifo(vanishing.c_str(), 0644), 0);
            }
        }
    }
};

TEST_F(FaultTest, PagesThatVanishOrAreNoPagesLeaveTheRestOfABatchGoingOn) {
    for (const bool fifo : {false, true}) {
        auto store = std::make_unique<TallyStore>();
        VanishingDesktop vanishing;
        vanishing.fifoInstead = fifo;
        // Each round has its own folder, as the first leaves b.htm deleted and the second leaves a
        // FIFO there.
        testing::TempFolder pages;
        pages.Write("a.htm", "A: killing 1 Orc\r\n");
        vanishing.vanishing = pages.Write("b.htm", "B: killing 2 Orcs\r\n");
        pages.Write("c.htm", "");
        std::filesystem::create_directory(pages.path() / "d.htm");
        pages.Write("e.htm", "E: killing 3 Orcs\r\n");
        const std::vector<std::filesystem::path> drop = {pages.path()};
        ::alarm(30);  // a read that waits on the FIFO ends the test program
        // The folder itself is passed in, and the import finds the pages in it. Opening a FIFO for
        // reading waits for a writer, and none ever comes here, so the page must be turned down
        // before that.
        const ImportReport report = ImportPathsCommand(*store, vanishing, drop);
        ::alarm(0);
        // a.htm, b.htm, c.htm and e.htm are the four pages. The folder d.htm is not one although
        // its name ends like a page's, and the empty c.htm counts as read.
        EXPECT_EQ(ImportSummary(report), "4 pages: 3 counted, 1 could not be read");
        EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "A");
        // E gets slot 2 because B's page was never read and so took no character slot.
        EXPECT_EQ(store->CharacterName(CharacterSlot(2)), "E");
        ASSERT_EQ(vanishing.dialogs.shown.size(), 1u);
        EXPECT_NE(vanishing.dialogs.shown[0].text.find(
                      (pages.path() / "b.htm").string() + ": " +
                      (fifo ? "Is not a regular file" : "No such file or directory")),
                  std::string::npos)
            << vanishing.dialogs.shown[0].text;
    }
}

// A file that takes no disk space, however large it claims to be.
std::filesystem::path SparseFile(const testing::TempFolder& folder, std::string_view name,
                                 std::uint64_t size) {
    // Growing an empty file with `resize_file` only sets its length, and the added part reads as
    // zeros.
    auto path = folder.Write(name, "");
    std::filesystem::resize_file(path, size);
    return path;
}

TEST_F(FaultTest, FilesOverTheirLimitAreRefusedBeforeTheyAreRead) {
    const long before = PeakMegabytes();
    auto store = SampleStore();
    // 2^31 bytes is exactly 2 GB, and this is already refused as too large.
    const auto page = SparseFile(folder, "huge.htm", std::uint64_t{1} << 31);
    const PageOutcome outcome = ImportTurn(*store, desktop, page, {});
    EXPECT_EQ(outcome.status, PageStatus::Unreadable);
    EXPECT_EQ(outcome.error, "Is larger than 2 GB");

    const auto data = SparseFile(folder, "huge.mvk", std::uint64_t{2} << 30);
    const DataFileReadResult result = ReadDataFile(*store, data);
    EXPECT_EQ(result.outcome, ReadOutcome::NotOpened);
    EXPECT_EQ(result.reason, "Is larger than 64 MB");
    store->SetDataDirty(0);
    EXPECT_TRUE(testing::SameStore(*store, *SampleStore()));
    // The two files claim 4 GB together, so growth below 50 MB shows that their contents were not
    // loaded.
    EXPECT_LT(PeakMegabytes() - before, 50);
}

TEST_F(FaultTest, EveryDataFileSavedCanBeOpenedAgain) {
    const auto path = folder.path() / "long.mvk";
    auto store = SampleStore();
    // Near the limit: saved and read back.
    store->SetCharacterName(CharacterSlot(2), std::string(kMaxDataFileBytes - (4 << 20), 'n'));
    // The name on its own leaves 4 MB below the limit. The rest of the sample, about 3 MB of
    // mostly empty items, fits into that.
    ASSERT_EQ(testing::ReasonOf(WriteDataFile(*store, path)), "");
    TallyStore reread;
    ASSERT_EQ(ReadDataFile(reread, path).outcome, ReadOutcome::ReadCompletely);
    EXPECT_EQ(reread.CharacterName(CharacterSlot(2)), store->CharacterName(CharacterSlot(2)));

    // Over it: not saved, and the file saved before stays.
    store->SetCharacterName(CharacterSlot(2), std::string(kMaxDataFileBytes, 'n'));
    EXPECT_EQ(testing::ReasonOf(WriteDataFile(*store, path)),
              "Would be larger than 64 MB, the most a data file may hold");
    // The length of the name tells the files apart: it is 4 MB shorter in the one saved first, so
    // the write that was turned down did not touch it.
    ASSERT_EQ(ReadDataFile(reread, path).outcome, ReadOutcome::ReadCompletely);
    EXPECT_EQ(reread.CharacterName(CharacterSlot(2)).size(), kMaxDataFileBytes - (4 << 20));
}

TEST_F(FaultTest, HugePagesAreReadInBoundedMemory) {
    auto store = std::make_unique<TallyStore>();
    // The kill comes first and is followed by 50 MB without a line end, so reading by lines alone
    // would not bound the memory.
    std::string single = "A: killing 3 Orcs and " + std::string(50 << 20, 'x');
    const auto big = folder.Write("single.htm", single);
    // The text is released before the peak is taken, so that it adds as little as possible to what
    // the import uses.
    single.clear();
    single.shrink_to_fit();
    const long before = PeakMegabytes();
    const auto one = ImportTurn(*store, desktop, big, {});
    EXPECT_EQ(one.status, PageStatus::Counted);
    EXPECT_EQ(store->KillCount(CharacterSlot(1), MonsterSlot(1)), 3);
    EXPECT_LT(PeakMegabytes() - before, 200);

    std::string many;
    // 200000 lines of 18 bytes make a page of 3.6 MB. It is the number of kill items that is large
    // here, not their length.
    for (int i = 0; i < 200'000; ++i) {
        many += "C: killing 1 Rat\r\n";
    }
    const auto manyPath = folder.Write("many.htm", many);
    many.clear();
    many.shrink_to_fit();
    const auto lines = ImportTurn(*store, desktop, manyPath, {});
    EXPECT_EQ(lines.killItems, 200'000);
    // C has slot 2 because A took slot 1 on the page before.
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(2)), 200'000);
    EXPECT_LT(PeakMegabytes() - before, 200);
}

// Distinct names without digits, which would start new kill items.
std::string Letters(int i) {
    std::string name = "N";
    // Writes `i` in base 26 with the lowest digit first: 0 gives Naaaa, 1 gives Nbaaa and 26 gives
    // Nabaa. Four letters keep the names distinct for `i` below 456976, well above the 10000 used
    // here.
    for (int k = 0; k < 4; ++k, i /= 26) {
        name += static_cast<char>('a' + i % 26);
    }
    return name;
}

TEST_F(FaultTest, TheLimitsReachedByRealImportsKeepTheProgramWorking) {
    auto store = std::make_unique<TallyStore>();
    std::string characters;
    for (int i = 0; i < 100; ++i) {
        characters += Letters(i) + ": killing 1 Orc\r\n";
    }
    // The first 99 names take all character slots and the last finds none. Orc takes monster slot
    // 1.
    ImportTurnBytes(*store, desktop, characters, {});
    const std::string killer = Letters(0);
    // Troll takes monster slot 2, so 9997 slots are left for the 10000 new names and the last
    // three find none. The killer is a known character, so this page gives no further message
    // about characters.
    std::string monsters = killer + ": killing 1 Troll\r\n";
    for (int i = 0; i < 10'000; ++i) {
        monsters += killer + ": killing 1 " + Letters(i) + "z\r\n";
    }
    ImportTurnBytes(*store, desktop, monsters, {});
    EXPECT_EQ(
        desktop.dialogs.texts(),
        (std::vector<std::string>{
            "There was an error with processing - already hit maximum 99 characters?",
            "There was an error with processing - already hit maximum 9,999 monster types?",
            "There was an error with processing - already hit maximum 9,999 monster types?",
            "There was an error with processing - already hit maximum 9,999 monster types?"}));
    // The 100th character's kills and the last three types' kills went to slot 0.
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(0)), 1);
    EXPECT_EQ(store->KillCount(CharacterSlot(1), MonsterSlot(0)), 3);

    // Cleared so that the check after the loop sees only messages from these pages.
    desktop.dialogs.shown.clear();
    int counted = 0;
    for (int turn = 1; turn <= 10'000; ++turn) {
        // The turn number makes each page's content different, so none is taken for a page already
        // counted. Many have the same size, turns 10 to 99 for example, and only their digests
        // differ. Killer and Troll already have slots, so the turn table is the only one that can
        // run out.
        const std::string page =
            "Turn# :" + std::to_string(turn) + "\r\n" + killer + ": killing 1 Troll\r\n";
        counted += ImportTurnBytes(*store, desktop, page, {}).status == PageStatus::Counted;
    }
    EXPECT_EQ(counted, kTurnSlots - 2);  // two slots went to the pages above
    EXPECT_EQ(desktop.dialogs.texts().back(), std::string(kTurnLimitMessage));

    // Still working, and the data file holds it all.
    const auto path = folder.path() / "full.mvk";
    ASSERT_EQ(testing::ReasonOf(WriteDataFile(*store, path)), "");
    TallyStore reread;
    ASSERT_EQ(ReadDataFile(reread, path).outcome, ReadOutcome::ReadCompletely);
    // The two stores are compared by the bytes they write, which leaves out slot 0. It holds the
    // overflow kills in the first store and nothing in the reread one.
    EXPECT_EQ(DataFileBytes(reread), DataFileBytes(*store));
}

}  // namespace
}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "data_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "result_reason.h"
#include "store_comparison.h"
#include "temp_folder.h"

namespace brennock {
namespace {

// Joins `times` copies of `text`. The space is reserved up front because the example file is built
// from tens of thousands of repeats of a few bytes.
std::string Repeat(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out.append(text);
    }
    return out;
}

// The example file: game 12, party 345, Brand with 3 kills of wolf, one turn of 20480 bytes.
std::string ExampleFile() {
    // Nineteen header bytes come first (10 + 4 + 5), then Brand's block of 30009: a 9-byte name, a
    // 3-byte total and 9999 counts of 3 bytes each. The test that cuts a file in its fifth block
    // works out its position from these sizes, so a change here must be carried over there.
    std::string file =
        "\x22\x56\x65\x72\x3A\x20\x36\x22\x0D\x0A"  // "Ver: 6"
        "\x31\x32\x0D\x0A"                          // 12
        "\x33\x34\x35\x0D\x0A"                      // 345
        "\x22\x42\x72\x61\x6E\x64\x22\x0D\x0A"      // "Brand"
        "\x33\x0D\x0A"                              // total 3
        "\x33\x0D\x0A";                             // 3 wolves
    // With the count for wolf above, this makes 9999 counts, one for each monster slot. A block is
    // therefore 10001 lines: name, total and counts.
    file += Repeat("\x30\x0D\x0A", 9998);
    // The other 98 characters are empty: a name of two quotes, then a total and 9999 counts, all
    // 0. That is 4 + 10000 * 3 = 30004 bytes a block.
    file += Repeat("\x22\x22\x0D\x0A" + Repeat("\x30\x0D\x0A", 10000), 98);
    // The last section is in triples of turn size, turn digest and monster name. Turn 1 and
    // monster 1 share the first triple only because they have the same slot number.
    file +=
        "\x32\x30\x34\x38\x30\x0D\x0A"       // 20480
        "\x22\x22\x0D\x0A"                   // ""
        "\x22\x77\x6F\x6C\x66\x22\x0D\x0A";  // "wolf"
    // Free triples fill slots 2 to 9999. The whole file then has 3 + 99 * 10001 + 9999 * 3 =
    // 1020099 lines.
    file += Repeat("\x30\x0D\x0A\x22\x22\x0D\x0A\x22\x22\x0D\x0A", 9998);
    return file;
}

// Holds in slots what ExampleFile holds in bytes. The tests compare the two in both directions, so
// a value changed in one must be changed in the other.
std::unique_ptr<TallyStore> ExampleStore() {
    auto store = std::make_unique<TallyStore>();
    store->SetGameNumber(12);
    store->SetPartyNumber(345);
    store->SetCharacterName(CharacterSlot(1), "Brand");
    store->SetCharacterTotal(CharacterSlot(1), 3);
    store->SetKillCount(CharacterSlot(1), MonsterSlot(1), 3);
    store->SetMonsterName(MonsterSlot(1), "wolf");
    store->SetTurn(TurnSlot(1), 20480, "");
    return store;
}

TEST(DataFile, TheExampleStoreIsWrittenByteForByte) {
    const std::string bytes = DataFileBytes(*ExampleStore());
    // The size is compared first because it gives two readable numbers when an item is missing or
    // too long. The content check below is a plain true or false, which keeps two strings of about
    // 3 MB out of the failure message.
    EXPECT_EQ(bytes.size(), ExampleFile().size());
    EXPECT_TRUE(bytes == ExampleFile());
    std::size_t lines = 0;
    for (const char c : bytes) {
        // The comparison adds 1 for a line feed and 0 otherwise. No text in the example contains a
        // line end, so the line count is the item count.
        lines += c == '\n';
    }
    EXPECT_EQ(lines, kDataFileItems);
}

TEST(DataFile, TheExampleFileReadsBackIntoTheSameStore) {
    TallyStore store;
    ASSERT_EQ(ReadDataFileBytes(store, ExampleFile()).outcome, ReadOutcome::ReadCompletely);
    // Slot 0 is left out of the comparison because the file has no place for it: its character
    // blocks and triples begin at slot 1.
    EXPECT_TRUE(testing::SameStore(store, *ExampleStore(), testing::SlotZero::Ignored));
}

TEST(DataFile, ItemsSeparatedByCommasOrByAnyLineEndReadTheSame) {
    std::string file = ExampleFile();
    std::string commas;
    std::string crOnly;
    std::string lfOnly;
    for (std::size_t i = 0; i < file.size(); ++i) {
        // Each CR LF pair becomes a single separator, and the extra step of `i` passes over the
        // LF. Keeping both would put an empty item between two lines, which counts as damage.
        if (file[i] == '\r') {
            commas += ',';
            crOnly += '\r';
            lfOnly += '\n';
            ++i;
        } else {
            commas += file[i];
            crOnly += file[i];
            lfOnly += file[i];
        }
    }
    // The last variant keeps the CR LF ends and puts blanks before the header, which must not hide
    // it.
    for (const std::string& variant : {commas, crOnly, lfOnly, "  \t" + file}) {
        TallyStore store;
        ASSERT_EQ(ReadDataFileBytes(store, variant).outcome, ReadOutcome::ReadCompletely);
        EXPECT_TRUE(testing::SameStore(store, *ExampleStore(), testing::SlotZero::Ignored));
    }
}

TEST(DataFile, RandomStoresRoundTripSlotBySlot) {
    // A fixed seed repeats the same texts and counts on each run with the same library, so a
    // failure can be reproduced.
    std::mt19937 random(7);
    // The characters are those that could upset quoting or splitting: the quote, the comma,
    // blanks, a tab, markup signs and bytes above 127. CR and LF are not among them.
    const std::string alphabet = "ab \",<>=\x80\xE9\xFF\t'";
    const auto randomText = [&] {
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < length; ++i) {
            text += alphabet[std::uniform_int_distribution<std::size_t>(
                0, alphabet.size() - 1)(random)];
        }
        return text;
    };
    // Counts are drawn from the whole signed 32-bit range, so negative ones and values close to
    // both limits must survive as well.
    const auto randomCount = [&] {
        return std::uniform_int_distribution<std::int32_t>(
            std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max())(random);
    };
    TallyStore original;
    // The game and party numbers sit at the two ends of the signed 16-bit range, the widest values
    // that the reader takes for them.
    original.SetGameNumber(-32768);
    original.SetPartyNumber(32767);
    // Steps of 3, 97 and 5 leave empty slots between the used ones. A reader that slipped by one
    // item would then put a value into a slot that should be empty.
    for (int c = 1; c <= kCharacterSlots; c += 3) {
        original.SetCharacterName(CharacterSlot(c),
                                  "<font face=\"Arial, Helvetica\">" + randomText());
        original.SetCharacterTotal(CharacterSlot(c), randomCount());
        for (int m = 1; m <= kMonsterSlots; m += 97) {
            original.SetKillCount(CharacterSlot(c), MonsterSlot(m), randomCount());
        }
    }
    for (int i = 1; i <= kMonsterSlots; i += 5) {
        // The added x keeps a monster name from being empty even when the random text has length
        // 0.
        original.SetMonsterName(MonsterSlot(i), randomText() + "x");
        original.SetTurn(TurnSlot(i), randomCount(), randomText());
    }
    TallyStore copy;
    ASSERT_EQ(ReadDataFileBytes(copy, DataFileBytes(original)).outcome,
              ReadOutcome::ReadCompletely);
    EXPECT_TRUE(testing::SameStore(copy, original, testing::SlotZero::Ignored));
}

// Read strictly, the two quotes at the end of `"Brand""` are one escaped quote, and the text would
// run on into the following lines. The reader must instead take the last quote before the line end
// as the closing one, which gives the name `Brand"` and leaves the total of 3 in its place.
TEST(DataFile, ANameEndingInAQuoteFromAnOlderFileKeepsTheItemsAfterIt) {
    std::string file = ExampleFile();
    const auto at = file.find("\"Brand\"");
    file.replace(at, 7, R"("Brand"")");  // written unescaped as Brand"
    TallyStore store;
    ASSERT_EQ(ReadDataFileBytes(store, file).outcome, ReadOutcome::ReadCompletely);
    EXPECT_EQ(store.CharacterName(CharacterSlot(1)), "Brand\"");
    EXPECT_EQ(store.CharacterTotal(CharacterSlot(1)), 3);
}

// Replaces the first `from` in `file`, which must be there.
void ReplaceFirst(std::string& file, std::string_view from, std::string_view to) {
    // A fatal assertion may only stand in a function returning void, and it leaves this helper,
    // not the calling test. It also keeps `replace` from being called with npos, which would
    // throw.
    const auto at = file.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    file.replace(at, from.size(), to);
}

TEST(DataFile, QuotedItemsWithDoubledQuotesKeepTheirOwnTextWhateverFollows) {
    // Each quoted item with a "" is followed by another one; a short and a long name, because a
    // short text and a long one live in different places.
    const std::string longName = "Bob\"s the long-named slayer of orcs and of wolves";
    std::string file = ExampleFile();
    // The total becomes the quoted text `7"x`, of which the number at the start counts, so 7 is
    // expected below.
    ReplaceFirst(file, "\"Brand\"\r\n3\r\n", "\"Bob\"\"s\"\r\n\"7\"\"x\"\r\n");
    // Brand's block no longer has an empty name followed by 0, so the first match is the second
    // character's name and total. The total's text is a 9, a quote and eighty x, longer than a
    // short string's own buffer.
    ReplaceFirst(file, "\"\"\r\n0\r\n",
                 "\"Bob\"\"s the long-named slayer of orcs and of wolves\"\r\n\"9\"\"" +
                     std::string(80, 'x') + "\"\r\n");
    // All three items of the first triple get doubled quotes: the size reads as `20480"` and gives
    // 20480, the digest as `a"b` and the name as `wolf"s`.
    ReplaceFirst(file, "20480\r\n\"\"\r\n\"wolf\"\r\n",
                 "\"20480\"\"\"\r\n\"a\"\"b\"\r\n\"wolf\"\"s\"\r\n");
    TallyStore store;
    ASSERT_EQ(ReadDataFileBytes(store, file).outcome, ReadOutcome::ReadCompletely);
    EXPECT_EQ(store.CharacterName(CharacterSlot(1)), "Bob\"s");
    EXPECT_EQ(store.CharacterTotal(CharacterSlot(1)), 7);
    EXPECT_EQ(store.CharacterName(CharacterSlot(2)), longName);
    EXPECT_EQ(store.CharacterTotal(CharacterSlot(2)), 9);
    EXPECT_EQ(store.TurnFileSize(TurnSlot(1)), 20480);
    EXPECT_EQ(store.TurnHash(TurnSlot(1)), "a\"b");
    EXPECT_EQ(store.MonsterName(MonsterSlot(1)), "wolf\"s");
}

// `firstLine` is given without its line end, which the test adds.
struct HeaderCase {
    const char* firstLine;
    ReadOutcome outcome;
};

void PrintTo(const HeaderCase& h, std::ostream* os) {
    *os << h.firstLine;
}

class Headers : public ::testing::TestWithParam<HeaderCase> {};

// Puts the case's line in place of the example's header and reads the result over a store with an
// extra name in slot 2. A complete read replaces the store, and slot 2 is empty in the file, so
// the name goes. A refused read must leave it there.
TEST_P(Headers, OnlyVerAndMoreIsThisFormat) {
    std::string file = ExampleFile();
    file.replace(0, file.find('\n') + 1, std::string(GetParam().firstLine) + "\r\n");
    auto store = ExampleStore();
    store->SetCharacterName(CharacterSlot(2), "kept");
    EXPECT_EQ(ReadDataFileBytes(*store, file).outcome, GetParam().outcome);
    EXPECT_EQ(store->CharacterName(CharacterSlot(2)),
              GetParam().outcome == ReadOutcome::ReadCompletely ? "" : "kept");
}

// The header needs `Ver:` in exactly this case and at least one character after it. Quotes, the
// blank after the colon and the version itself make no difference, so 7 and x are accepted as
// well.
INSTANTIATE_TEST_SUITE_P(Cases, Headers,
                         ::testing::Values(HeaderCase{"\"Ver: 6\"", ReadOutcome::ReadCompletely},
                                           HeaderCase{"\"Ver:6\"", ReadOutcome::ReadCompletely},
                                           HeaderCase{"\"Ver: 7\"", ReadOutcome::ReadCompletely},
                                           HeaderCase{"Ver:x", ReadOutcome::ReadCompletely},
                                           HeaderCase{"\"Ver:\"", ReadOutcome::Refused},
                                           HeaderCase{"\"VER: 6\"", ReadOutcome::Refused},
                                           HeaderCase{"12", ReadOutcome::Refused}));

TEST(DataFile, AFileThatFailsPartWayChangesNothingAndSaysWhere) {
    const std::string file = ExampleFile();
    auto store = ExampleStore();
    store->SetCharacterName(CharacterSlot(5), "kept");
    // Cut in the middle of the fifth character block.
    const std::size_t fifthBlock = 19 + 30009 + 3 * 30004 + 15000;
    // Bytes up to the cut cover the header, Brand's block, three empty blocks and 15000 bytes of
    // the next. By then four characters have been read, yet none of it may reach the store.
    const auto cut = ReadDataFileBytes(*store, file.substr(0, fifthBlock));
    EXPECT_EQ(cut.outcome, ReadOutcome::FailedPartWay);
    EXPECT_NE(cut.reason.find("ends before"), std::string::npos) << cut.reason;
    EXPECT_EQ(store->CharacterName(CharacterSlot(5)), "kept");

    std::string bigGame = file;
    bigGame.replace(bigGame.find("12\r\n"), 2, "40000");
    const auto outOfRange = ReadDataFileBytes(*store, bigGame);
    EXPECT_EQ(outOfRange.outcome, ReadOutcome::FailedPartWay);
    EXPECT_NE(outOfRange.reason.find("line 2"), std::string::npos) << outOfRange.reason;
    EXPECT_EQ(store->GameNumber(), 12);
    EXPECT_EQ(store->CharacterName(CharacterSlot(5)), "kept");
}

// Turns each CR LF from `fromByte` on into CR CR LF and copies everything before it unchanged. The
// lone CR ends the item's line, and the CR LF after it ends an empty one.
std::string DoubleLineEnds(std::string_view file, std::size_t fromByte) {
    std::string out(file.substr(0, fromByte));
    for (std::size_t i = fromByte; i < file.size(); ++i) {
        if (file[i] == '\r') {
            out += '\r';
        }
        out += file[i];
    }
    return out;
}

struct DamagedFile {
    const char* what;
    std::string bytes;
    std::size_t items;  // that the file holds
};

// GoogleTest finds this overload through the namespace of DamagedFile and prints the short name
// instead of about 3 MB of file content.
void PrintTo(const DamagedFile& d, std::ostream* os) {
    *os << d.what;
}

std::vector<DamagedFile> DamagedFileCases() {
    const std::string good = ExampleFile();
    // Works on a copy of the good file, so each case has just one kind of damage.
    const auto afterFirst = [&](std::string_view line, std::string_view inserted) {
        std::string file = good;
        file.insert(file.find(line) + line.size(), inserted);
        return file;
    };
    // The last `0` before a line end is the size in the last triple, as the digest and name after
    // it are both empty quotes. Doubling from there touches three line ends but adds only two
    // items, because the empty line after the last item is not counted. For the same reason,
    // doubling all N line ends gives 2N - 1 items.
    const std::size_t lastTriple = good.rfind("0\r\n");
    return {
        {"an inserted line", afterFirst("12\r\n", "5\r\n"), kDataFileItems + 1},
        {"an inserted blank line", afterFirst("\"Brand\"\r\n", "\r\n"), kDataFileItems + 1},
        {"a stray comma", afterFirst("\"Brand\"", ","), kDataFileItems + 1},
        {"a comma in a number", afterFirst("20480", ",5"), kDataFileItems + 1},
        // A second line-end conversion puts an empty line between every CR and its CR LF.
        {"doubled line ends", DoubleLineEnds(good, 0), 2 * kDataFileItems - 1},
        {"doubled line ends on the last three lines", DoubleLineEnds(good, lastTriple),
         kDataFileItems + 2},
        {"an item after the last one", good + "\"orc\"\r\n", kDataFileItems + 1},
        {"text after the last item on its line", good.substr(0, good.size() - 2) + ", 0\r\n",
         kDataFileItems + 1},
    };
}

class DamagedFiles : public ::testing::TestWithParam<DamagedFile> {};

// An extra item would shift each value after it by one place, often without a number going out of
// range. The item count is what shows the damage, so the reason must state it.
TEST_P(DamagedFiles, AreRefusedWithTheirItemCountAndChangeNothing) {
    auto store = ExampleStore();
    store->SetCharacterName(CharacterSlot(5), "kept");
    const auto result = ReadDataFileBytes(*store, GetParam().bytes);
    EXPECT_EQ(result.outcome, ReadOutcome::FailedPartWay);
    EXPECT_NE(result.reason.find("damaged"), std::string::npos) << result.reason;
    // The blank before the number keeps a longer number with the same last digits from matching.
    EXPECT_NE(result.reason.find(" " + std::to_string(GetParam().items) + " items"),
              std::string::npos)
        << result.reason;
    EXPECT_EQ(store->CharacterName(CharacterSlot(5)), "kept");
    EXPECT_EQ(store->GameNumber(), 12);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFiles, ::testing::ValuesIn(DamagedFileCases()));

// Only the space after the last item is free: a file may end in blanks, in empty lines or right
// after the item. Another item there, even an empty one made by a comma, is damage.
TEST(DataFile, BlanksAndLineEndsAfterTheLastItemAreNoDamage) {
    const std::string good = ExampleFile();
    const std::string withoutLastLineEnd = good.substr(0, good.size() - 2);
    for (const std::string& file :
         {good + "\r\n", good + "\r\n\r\n\r\n", good + " \t\r\n\t \n\r", good + "  ",
          withoutLastLineEnd, withoutLastLineEnd + " \r\n", withoutLastLineEnd + "\n"}) {
        TallyStore store;
        ASSERT_EQ(ReadDataFileBytes(store, file).outcome, ReadOutcome::ReadCompletely)
            << file.substr(file.size() - 12);
        EXPECT_TRUE(testing::SameStore(store, *ExampleStore(), testing::SlotZero::Ignored));
    }
}

TEST(DataFile, EmptyOrMissingFilesAreNotOpened) {
    TallyStore store;
    // An empty file gives NotOpened, not Refused as for a wrong header, and a folder is treated in
    // the same way.
    EXPECT_EQ(ReadDataFileBytes(store, "").outcome, ReadOutcome::NotOpened);
    testing::TempFolder folder;
    EXPECT_EQ(ReadDataFile(store, folder.path() / "none.mvk").outcome, ReadOutcome::NotOpened);
    EXPECT_EQ(ReadDataFile(store, folder.path()).outcome, ReadOutcome::NotOpened);
}

// A read replaces slots 1 and up but not slot 0, where names and kills go when a table is full.
// The values set here must outlive a complete read.
TEST(DataFile, ReadingKeepsSlotZero) {
    TallyStore store;
    store.SetCharacterName(CharacterSlot(0), "zero");
    store.SetKillCount(CharacterSlot(0), MonsterSlot(0), 9);
    store.SetMonsterName(MonsterSlot(0), "zero");
    ASSERT_EQ(ReadDataFileBytes(store, ExampleFile()).outcome, ReadOutcome::ReadCompletely);
    EXPECT_EQ(store.CharacterName(CharacterSlot(0)), "zero");
    EXPECT_EQ(store.KillCount(CharacterSlot(0), MonsterSlot(0)), 9);
    EXPECT_EQ(store.MonsterName(MonsterSlot(0)), "zero");
}

TEST(DataFile, AFailedWriteLeavesThePreviousFile) {
    testing::TempFolder folder;
    const auto target = folder.path() / "tally.mvk";
    // ReasonOf gives an empty text for a write that worked, so the failing writes below are
    // expected to give some text.
    ASSERT_EQ(testing::ReasonOf(WriteDataFile(*ExampleStore(), target)), "");
    EXPECT_EQ(testing::TempFolder::Read(target), ExampleFile());

    EXPECT_NE(
        testing::ReasonOf(WriteDataFile(TallyStore(), folder.path() / "no-such-folder" / "x.mvk")),
        "");
    // A folder with the target's name lets the write start in an existing place but prevents the
    // finished file from taking that name.
    std::filesystem::create_directory(folder.path() / "in-the-way.mvk");
    EXPECT_NE(testing::ReasonOf(WriteDataFile(TallyStore(), folder.path() / "in-the-way.mvk")), "");
    EXPECT_EQ(testing::TempFolder::Read(target), ExampleFile());
    // Nothing but the target and the folder is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              2);
}

}  // namespace
}  // namespace brennock

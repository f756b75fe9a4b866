// SPDX-License-Identifier: MIT
#include "turn_reader.h"

#include <gtest/gtest.h>

#include <memory>

#include "recording_dialogs.h"
#include "temp_folder.h"
#include "turn_fingerprint.h"

namespace brennock {
namespace {

// Page lines joined with CR LF; the party line carries party 1234 of game 56.
std::string Page(std::initializer_list<std::string_view> lines, std::string_view end = "\r\n") {
    std::string page;
    for (const auto line : lines) {
        // The last line gets the ending too, so a test that needs an unterminated last line hands
        // its text straight to Import.
        page.append(line).append(end);
    }
    return page;
}

constexpr std::string_view kPartyLine = "Party# 1234 of game # 56";

// "Turn# " with the character after it, which the reader skips, then the turn number.
std::string TurnLine(std::string_view number) {
    return std::string("Turn# :").append(number);
}

// GoogleTest builds this fixture anew for each test, so a test starts with an empty store and
// folder. Results are looked up by name, which keeps most expectations free of slot numbers.
class TurnReaderTest : public ::testing::Test {
  protected:
    // Held by pointer so that a test can swap in a fresh store half-way, as the line ending test
    // does.
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    testing::RecordingDialogs dialogs;
    testing::TempFolder folder;
    int pages = 0;

    // Each call writes a new file, page1.htm, page2.htm and so on, so the same bytes imported
    // twice arrive under different names and only their content can give them away.
    PageOutcome Import(std::string_view bytes, TurnRangeTexts range = {}) {
        const auto path = folder.Write("page" + std::to_string(++pages) + ".htm", bytes);
        return ImportTurn(*store, dialogs, path, range);
    }
    // Gives 0 for an unknown character or monster as well as for a count of 0, so an expected 0
    // does not prove that the names are absent; tests that care look at the slot itself.
    int Kills(std::string_view character, std::string_view monster) {
        for (int c = 1; c <= kCharacterSlots; ++c) {
            if (store->CharacterName(CharacterSlot(c)) != character) {
                continue;
            }
            for (int m = 1; m <= kMonsterSlots; ++m) {
                if (store->MonsterName(MonsterSlot(m)) == monster) {
                    return store->KillCount(CharacterSlot(c), MonsterSlot(m));
                }
            }
        }
        return 0;
    }
    int Total(std::string_view character) {
        for (int c = 1; c <= kCharacterSlots; ++c) {
            if (store->CharacterName(CharacterSlot(c)) == character) {
                return store->CharacterTotal(CharacterSlot(c));
            }
        }
        return 0;
    }
};

TEST_F(TurnReaderTest, JoinsContinuationLinesUpToABlankLine) {
    // The count 1 ends the first line and its monster Y stands on the next, so Y is booked only if
    // the two are joined. The items are 2 X, 1 Y and 5 Z: killItems counts these three entries,
    // not the eight kills.
    const auto outcome = Import(Page({"NAME: T killing 2 X, 1", "Y", "", "Other: killing 5 Z"}));
    EXPECT_EQ(outcome.status, PageStatus::Counted);
    EXPECT_EQ(outcome.killItems, 3);
    EXPECT_EQ(Kills("NAME", "X"), 2);
    EXPECT_EQ(Kills("NAME", "Y"), 1);
    EXPECT_EQ(Kills("Other", "Z"), 5);
}

TEST_F(TurnReaderTest, JoinsWithoutDoublingSpaces) {
    // The first break already has a space before it and the second has one after it; a join that
    // added its own would book "Giant  wolves" with two spaces.
    Import(Page({"A: killing 2 Giant ", "wolves and 1", " Orc"}));
    EXPECT_EQ(Kills("A", "Giant wolves"), 2);
    EXPECT_EQ(Kills("A", "Orc"), 1);
}

TEST_F(TurnReaderTest, LinesThatEndAJoinAreExaminedOnTheirOwn) {
    // Each kill line here is followed directly by a line that must not be joined to it: a stop
    // phrase, another kill line, a line with only "killing", or one with only a colon. A wrong
    // join would change the name of the last monster, and its lookup would then give 0.
    Import(Page({"A: killing 1 Orc", "  During our journey we met B: killing 2 Rats",
                 "B: killing 3 Imps", "C: killing 4 Bats", "no colon but killing",
                 "D: killing 5 Elves", "a colon: here", "E: killing 6 Trolls",
                 "While moving through here", "tail"}));
    EXPECT_EQ(Kills("A", "Orc"), 1);
    // The stop-phrase line is a kill line of its own.
    EXPECT_EQ(Kills("During our journey we met B", "Rats"), 2);
    EXPECT_EQ(Kills("B", "Imps"), 3);
    EXPECT_EQ(Kills("C", "Bats"), 4);
    EXPECT_EQ(Kills("D", "Elves"), 5);
    EXPECT_EQ(Kills("E", "Trolls"), 6);
    EXPECT_EQ(Kills("E", "Trolls While moving through here"), 0);
    EXPECT_TRUE(dialogs.shown.empty());
}

// The fillers directly follow A's kill line and so are joined to it; the blank line then ends the
// join, which leaves B's line to be read by itself.
std::string FillerPage(int continuationLines) {
    std::string page = "A: killing 1 X\r\n";
    for (int i = 0; i < continuationLines; ++i) {
        page += "f\r\n";
    }
    return page + "\r\nB: killing 1 Y\r\n";
}

// The monster name that A's line yields once the fillers are joined, each after one space:
// FilledName(2) is "X f f".
std::string FilledName(int fillers) {
    std::string name = "X";
    for (int i = 0; i < fillers; ++i) {
        name += " f";
    }
    return name;
}

// The highest number of continuation lines that passes without a message.
TEST_F(TurnReaderTest, TwentyFourContinuationLinesJoinQuietly) {
    Import(FillerPage(24));
    EXPECT_EQ(Kills("A", FilledName(24)), 1);
    EXPECT_TRUE(dialogs.shown.empty());
}

// The 25th line brings the message but is still joined, and so is a 26th; joining stops after
// that. The message names the page's turn, or 0 when no turn line was read.
TEST_F(TurnReaderTest, TwentyFiveOrMoreContinuationLinesGiveTheMessage) {
    Import(Page({TurnLine("7")}) + FillerPage(25));
    EXPECT_EQ(Kills("A", FilledName(25)), 1);
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"Error with too many kill lines on turn # 7?"});

    // Cleared so that the next check sees the second page's message alone.
    dialogs.shown.clear();
    Import(FillerPage(30));
    EXPECT_EQ(Kills("A", FilledName(26)), 1);
    EXPECT_EQ(Kills("B", "Y"), 2);  // the lines after the 26th are read as ordinary lines
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"Error with too many kill lines on turn # 0?"});
}

TEST_F(TurnReaderTest, AKillLineThatEndsThePageIsBooked) {
    // No line break follows "Troll", so the joined line must be booked when the text runs out, not
    // only when a further line ends it.
    Import("A: killing 2 Orcs and 1\r\nTroll");
    EXPECT_EQ(Kills("A", "Orcs"), 2);
    EXPECT_EQ(Kills("A", "Troll"), 1);
}

TEST_F(TurnReaderTest, TheArenaLastsFromCrowdToAnApproachPhraseAndNeverCrossesPages) {
    // A count without a monster is booked as PC, or as PC Arena while the arena lasts. The counts
    // are powers of two, so a sum shows exactly which lines went into it.
    Import(Page({"A: killing 1", "", "The crowd roared.", "A: killing 2", "",
                 "As we drew closer, the crowd fell silent.", "A: killing 4", "", "crowd",
                 "A: killing 8"}));
    EXPECT_EQ(Kills("A", "PC"), 1 + 4);
    EXPECT_EQ(Kills("A", "PC Arena"), 2 + 8);
    // The page before ended inside the arena. These 16 must still go to PC, giving 1 + 4 + 16 =
    // 21.
    Import(Page({"A: killing 16"}));
    EXPECT_EQ(Kills("A", "PC"), 21);
}

TEST_F(TurnReaderTest, AdoptsGameAndPartyWhileTheyAreUnknown) {
    const auto outcome = Import(Page({std::string(kPartyLine), "A: killing 1 Orc"}));
    EXPECT_TRUE(outcome.gameAdopted);
    EXPECT_TRUE(outcome.partyAdopted);
    EXPECT_EQ(store->GameNumber(), 56);
    EXPECT_EQ(store->PartyNumber(), 1234);
    EXPECT_EQ(Kills("A", "Orc"), 1);

    // The numbers are known by now and match, so nothing is adopted but the page still counts.
    const auto again = Import(Page({std::string(kPartyLine), "A: killing 1 Orc", "", "next turn"}));
    EXPECT_FALSE(again.gameAdopted);
    EXPECT_EQ(Kills("A", "Orc"), 2);
}

TEST_F(TurnReaderTest, APartyLineWithoutAGameLeavesTheGameForTheNextPage) {
    const auto outcome = Import(Page({"  Party# 77"}));
    // The flag is set although the line names no game. The number stays 0, which still means
    // unknown, so the next page can supply 12.
    EXPECT_TRUE(outcome.gameAdopted);
    EXPECT_EQ(store->GameNumber(), 0);
    EXPECT_EQ(store->PartyNumber(), 77);
    Import(Page({"Party# 77   of game # 12"}));
    EXPECT_EQ(store->GameNumber(), 12);
}

TEST_F(TurnReaderTest, PagesOfAnotherGameOrPartyBookNothingEvenAboveTheirPartyLine) {
    store->SetGameNumber(56);
    store->SetPartyNumber(99);
    const auto otherParty =
        Import(Page({"A: killing 1 Orc", "", std::string(kPartyLine), "A: killing 1 Orc"}));
    EXPECT_EQ(otherParty.status, PageStatus::OtherParty);
    store->SetGameNumber(57);
    // Now both game and party differ, and the answer is OtherGame: the game is compared first.
    const auto otherGame = Import(Page({"A: killing 1 Orc", "", std::string(kPartyLine)}));
    EXPECT_EQ(otherGame.status, PageStatus::OtherGame);
    EXPECT_EQ(Total("A"), 0);
    // Not even the character's name may be entered for a refused page.
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(store->DataDirty(), 1);
}

// One range check: the two bounds as texts, the turn number put into the page, and whether that
// page should count.
struct RangeCase {
    const char* start;
    const char* end;
    const char* turn;
    bool counted;
};

void PrintTo(const RangeCase& r, std::ostream* os) {
    *os << r.start << ".." << r.end << " turn " << r.turn;
}

class TurnRanges : public TurnReaderTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(TurnRanges, BoundsAreInclusiveAndEmptyMeansNone) {
    const RangeCase& r = GetParam();
    const auto outcome =
        Import(Page({"A: killing 1 Orc", TurnLine(r.turn), "A: killing 2 Orcs"}), {r.start, r.end});
    EXPECT_EQ(outcome.status, r.counted ? PageStatus::Counted : PageStatus::OutsideTurnRange);
    EXPECT_EQ(Kills("A", "Orc"), r.counted ? 3 : 0);
    EXPECT_EQ(store->TurnFileSize(TurnSlot(1)) != 0, r.counted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TurnRanges,
    ::testing::Values(RangeCase{"5", "5", "5", true}, RangeCase{"5", "5", "4", false},
                      RangeCase{"5", "5", "6", false}, RangeCase{"12.5", "", "13", true},
                      RangeCase{"12.5", "", "12", false}, RangeCase{"10", "5", "7", false},
                      RangeCase{"", "", "999", true}, RangeCase{"0", "-3", "3", true},
                      RangeCase{"abc", "3", "3", true}));

TEST_F(TurnReaderTest, APageCountsOnceWhateverItsNameAndTheSameSizeIsNotEnough) {
    const std::string page = Page({TurnLine("3"), "A: killing 2 Orcs"});
    EXPECT_EQ(Import(page).status, PageStatus::Counted);
    const auto copy = Import(page);
    EXPECT_EQ(copy.status, PageStatus::ImportedBefore);
    EXPECT_EQ(copy.killItems, 0);
    std::string sameSize = page;
    // The page ends in "Orcs" and CR LF, so the fourth character from the end is the c. The size
    // stays the same and only the digest can tell the pages apart.
    sameSize[sameSize.size() - 4] = 'x';  // "Orxs"
    EXPECT_EQ(Import(sameSize).status, PageStatus::Counted);
    EXPECT_EQ(Kills("A", "Orcs"), 2);
    EXPECT_EQ(Kills("A", "Orxs"), 2);
    // The first page took slot 1, and its size and digest are those of the file's bytes.
    EXPECT_EQ(store->TurnHash(TurnSlot(1)), PageDigest(page));
    EXPECT_EQ(store->TurnFileSize(TurnSlot(1)), static_cast<std::int32_t>(page.size()));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(TurnReaderTest, AnImportedBeforePageBooksNothingAboveItsTurnLine) {
    const std::string page = Page({"A: killing 1 Orc", TurnLine("3"), "A: killing 2 Orcs"});
    Import(page);
    EXPECT_EQ(Import(page).status, PageStatus::ImportedBefore);
    // The first import books 1 + 2. A held line that slipped through from the copy would make it
    // 4.
    EXPECT_EQ(Kills("A", "Orc"), 3);
}

TEST_F(TurnReaderTest, ASecondTurnLineEndsTheCountingButKeepsWhatCameBefore) {
    const auto outcome =
        Import(Page({TurnLine("3"), "A: killing 1 Orc", TurnLine("4"), "A: killing 2 Orcs"}));
    EXPECT_EQ(outcome.status, PageStatus::Counted);
    // The result keeps the first turn number; the second turn line only stops the reading.
    EXPECT_EQ(outcome.turn, 3);
    EXPECT_EQ(Kills("A", "Orc"), 1);
}

TEST_F(TurnReaderTest, APageWithoutTurnLineIsFingerprintedToo) {
    const std::string page = Page({"A: killing 1 Orc"});
    EXPECT_EQ(Import(page).status, PageStatus::Counted);
    EXPECT_EQ(Import(page).status, PageStatus::ImportedBefore);
    EXPECT_EQ(Kills("A", "Orc"), 1);
    // A page without kills leaves no fingerprint behind.
    Import(Page({"nothing happened"}));
    // The first page took slot 1 and its refused copy took none, so slot 2 is where a fingerprint
    // of this page would be.
    EXPECT_EQ(store->TurnFileSize(TurnSlot(2)), 0);
}

TEST_F(TurnReaderTest, HeldLinesAreBookedAsIfAtTheirOwnPlace) {
    // The first kill is held until the turn line, and by then the approach phrase has ended the
    // arena. It must be booked with the arena state of its own place, not with the state at the
    // time of booking.
    const auto outcome = Import(
        Page({"crowd", "A: killing 3", "", "As they approached", TurnLine("9"), "A: killing 4"}));
    EXPECT_EQ(outcome.killItems, 2);
    EXPECT_EQ(Kills("A", "PC Arena"), 3);
    EXPECT_EQ(Kills("A", "PC"), 4);
    // Slot 1 shows that the held line was booked before the one below the turn line.
    EXPECT_EQ(store->MonsterName(MonsterSlot(1)), "PC Arena");
}

TEST_F(TurnReaderTest, AFullFingerprintStoreRefusesNewPagesWithTheMessage) {
    for (int i = 1; i <= kTurnSlots; ++i) {
        // Slot i gets the size 1000 + i, so the store is full and the size 1005 belongs to slot 5.
        store->SetTurn(TurnSlot(i), 1000 + i, "");
    }
    const auto full = Import(Page({"A: killing 1 Orc", "", TurnLine("3"), "A: killing 1 Orc"}));
    EXPECT_EQ(full.status, PageStatus::FingerprintStoreFull);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{std::string(kTurnLimitMessage)});
    EXPECT_EQ(Total("A"), 0);

    dialogs.shown.clear();
    std::string known = "Turn# :1\r\n";
    known.resize(1005, ' ');  // a size that is stored
    // Known pages are looked for before room is needed, so a full store still recognises one and
    // shows no message.
    EXPECT_EQ(Import(known).status, PageStatus::ImportedBefore);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(TurnReaderTest, LinesEndAtCrLfAtCrOrAtLf) {
    for (const std::string_view end : {"\r\n", "\r", "\n"}) {
        auto fresh = std::make_unique<TallyStore>();
        // Without a fresh store the party would be known from the first round and the kills would
        // add up over the three endings. The old store goes with the local pointer at the end of
        // the round.
        store.swap(fresh);
        Import(Page({std::string(kPartyLine), TurnLine("3"), "A: killing 1 Orc and 2", "Rats", "",
                     "B: killing 3 Imps"},
                    end));
        // The size printed on failure is 2 for CR LF and 1 for the other two.
        EXPECT_EQ(store->PartyNumber(), 1234) << end.size();
        EXPECT_EQ(Kills("A", "Rats"), 2) << end.size();
        EXPECT_EQ(Kills("B", "Imps"), 3) << end.size();
    }
}

TEST_F(TurnReaderTest, AccentedNamesReadAlikeFromWindows1252AndUtf8Pages) {
    Import("Jos\xE9: killing 1 D\xE6mon\r\n");
    // The same names in UTF-8 after a byte order mark: C3 A9 is the E9 of the first page. The
    // store keeps the single-byte form, so both pages meet in one slot and give 1 + 2 = 3.
    Import("\xEF\xBB\xBFJos\xC3\xA9: killing 2 D\xC3\xA6mons\r\n");
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "Jos\xE9");
    EXPECT_EQ(store->MonsterName(MonsterSlot(1)), "D\xE6mon");
    EXPECT_EQ(Kills("Jos\xE9", "D\xE6mon"), 3);
}

TEST_F(TurnReaderTest, AnUnreadablePageSaysWhyAndStillMarksTheDataChanged) {
    const auto missing = ImportTurn(*store, dialogs, folder.path() / "missing.htm", {});
    EXPECT_EQ(missing.status, PageStatus::Unreadable);
    EXPECT_FALSE(missing.error.empty());
    // A directory exists where a page is expected, unlike the missing file above, yet it must end
    // in the same status.
    std::filesystem::create_directory(folder.path() / "folder.htm");
    EXPECT_EQ(ImportTurn(*store, dialogs, folder.path() / "folder.htm", {}).status,
              PageStatus::Unreadable);
    EXPECT_EQ(store->DataDirty(), 1);
}

TEST_F(TurnReaderTest, APartyNumberBeyondSixteenBitsIsAnErrorNotAnOverflow) {
    // 1e99 reads as a number but does not fit the party number; the page is refused and the party
    // stays 0, still unknown.
    const auto outcome = Import(Page({"Party# 1e99", "A: killing 1 Orc"}));
    EXPECT_EQ(outcome.status, PageStatus::PartyLineOutOfRange);
    EXPECT_EQ(store->PartyNumber(), 0);
    EXPECT_EQ(Total("A"), 0);
}

TEST_F(TurnReaderTest, APageRefusedForANumberOutOfRangeAdoptsNothing) {
    // The game number 57 is fine by itself, so this page shows that both numbers are checked
    // before either is stored.
    const auto refused =
        Import(Page({"Party# 1e99 of game # 57", TurnLine("3"), "A: killing 1 Orc"}));
    EXPECT_EQ(refused.status, PageStatus::PartyLineOutOfRange);
    EXPECT_FALSE(refused.gameAdopted);
    EXPECT_FALSE(refused.partyAdopted);
    EXPECT_EQ(store->GameNumber(), 0);
    EXPECT_EQ(store->TurnFileSize(TurnSlot(1)), 0);  // no fingerprint
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "");
    EXPECT_TRUE(dialogs.shown.empty());

    // The next page's game is taken, as if the refused page had never been read.
    EXPECT_EQ(Import(Page({std::string(kPartyLine), TurnLine("3"), "A: killing 1 Orc"})).status,
              PageStatus::Counted);
    EXPECT_EQ(store->GameNumber(), 56);
    EXPECT_EQ(store->PartyNumber(), 1234);

    // Numbers that need not be adopted are only compared.
    EXPECT_EQ(Import(Page({"Party# 1e99 of game # 56"})).status, PageStatus::OtherParty);
    EXPECT_EQ(Import(Page({"Party# 1e99 of game # 57"})).status, PageStatus::OtherGame);
}

}  // namespace
}  // namespace brennock

// SPDX-License-Identifier: MIT
// Numbers that the import shows the player are written in full and read back as themselves.
#include <gtest/gtest.h>

#include <memory>

#include "kill_line_parser.h"
#include "number_boxes.h"
#include "recording_dialogs.h"
#include "turn_reader.h"

namespace brennock {
namespace {

// Checks that large numbers appear in messages with all their digits, and that party and turn
// numbers out of range give a page its own status and book no kills. Single lines go to
// BookKillLine and whole pages to ImportTurnBytes, both with a store and dialogs that are new for
// each test.
class NumberTextsTest : public ::testing::Test {
  protected:
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    testing::RecordingDialogs dialogs;
};

TEST_F(NumberTextsTest, AKillCountTooLargeIsNamedInFull) {
    // 3000000000 is above 2147483647, the largest 32-bit count, so the item is refused and the
    // message has to spell out the number.
    BookKillLine(*store, dialogs, "Brand: killing 3000000000 Orcs", false, 7);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{
                                   "There was an error with processing - 3000000000 kills of "
                                   "Orcs do not fit in the tallies, so they were not counted?"});
}

TEST_F(NumberTextsTest, ALargeTurnNumberIsNamedInFull) {
    std::string items;
    // The item that reaches the limit brings the message by itself; nothing needs to follow it.
    for (int i = 1; i <= kMaxItemsPerKillLine; ++i) {
        items += (i == 1 ? "" : ", ") + std::to_string(i) + " Orc" + std::to_string(i);
    }
    BookKillLine(*store, dialogs, "Brand: killing " + items, false, 3e9);
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{
                  "There seems to have been an error in the processing of turn #3000000000"});
}

TEST_F(NumberTextsTest, APartyNumberOutOfRangeHasItsOwnOutcome) {
    // 1e10 does not fit in 32 bits. The page is turned away as a whole, so neither the game number
    // nor the kill below is taken.
    const PageOutcome outcome =
        ImportTurnBytes(*store, dialogs, "Party# 1e10\r\nA: killing 1 Orc\r\n", {});
    EXPECT_EQ(outcome.status, PageStatus::PartyLineOutOfRange);
    EXPECT_EQ(store->GameNumber(), 0);
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 0);
}

TEST_F(NumberTextsTest, ATurnStartTooLargeForAnyTurnCountsNoPageWithATurnLine) {
    // What the box shows after Enter, and after leaving it once more.
    const std::string start = TurnBoundText(TurnBoundText("1E999"));
    for (const char* turn : {"3", "99999", "1e300"}) {
        const std::string page = std::string("Turn# :") + turn + "\r\nA: killing 1 Orc\r\n";
        EXPECT_EQ(ImportTurnBytes(*store, dialogs, page, {start, ""}).status,
                  PageStatus::OutsideTurnRange)
            << turn;
    }
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 0);
}

}  // namespace
}  // namespace brennock

// SPDX-License-Identifier: MIT
#include "turn_fingerprint.h"

#include <gtest/gtest.h>

#include <memory>

#include "recording_dialogs.h"

namespace brennock {
namespace {

// The digest is 32 lower-case hex digits, and an empty page has one too. Digests are kept in data
// files, so another byte order or case would stop pages counted earlier from being recognised.
TEST(PageDigest, IsTheCanonicalXxh3Of128Bits) {
    // As `xxhsum -H2` prints them.
    EXPECT_EQ(PageDigest("Turn# 12\r\n"), "6f9a9fef9dff522a725def4a222fa8ba");
    EXPECT_EQ(PageDigest(""), "99aa06d3014798d86001c324468d497f");
}

class FingerprintStoreTest : public ::testing::Test {
  protected:
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    testing::RecordingDialogs dialogs;
};

TEST_F(FingerprintStoreTest, FindsTheHighestSlotWithTheSameSizeAndDigest) {
    store->SetTurn(TurnSlot(2), 100, "aa");
    store->SetTurn(TurnSlot(5), 100, "aa");
    store->SetTurn(TurnSlot(7), 100, "bb");
    // Slots 2 and 5 both match and the higher one is returned. Slot 0 is the answer for no match.
    EXPECT_EQ(FindTurnHash(*store, 100, "aa").value(), 5);
    EXPECT_EQ(FindTurnHash(*store, 100, "bb").value(), 7);
    EXPECT_EQ(FindTurnHash(*store, 100, "cc").value(), 0);  // same size, other content
    EXPECT_EQ(FindTurnHash(*store, 101, "aa").value(), 0);
}

TEST_F(FingerprintStoreTest, SizeOnlyFingerprintsFromOlderFilesMatchAnyContent) {
    store->SetTurn(TurnSlot(3), 2048, "");
    // An empty digest means that only the size is known, so any content of 2048 bytes matches.
    EXPECT_EQ(FindTurnHash(*store, 2048, "0123").value(), 3);
    // A free slot is no fingerprint of an empty page.
    EXPECT_EQ(FindTurnHash(*store, 0, PageDigest("")).value(), 0);
}

TEST_F(FingerprintStoreTest, RegistersInTheLowestFreeSlotUntilFull) {
    store->SetTurn(TurnSlot(1), 10, "a");
    store->SetTurn(TurnSlot(3), 30, "c");
    // Slot 2 is the gap between the taken slots. Once it is filled, the next page goes to slot 4,
    // past slot 3.
    EXPECT_EQ(RegisterTurnHash(*store, dialogs, 20, "b").value(), 2);
    EXPECT_EQ(store->TurnFileSize(TurnSlot(2)), 20);
    EXPECT_EQ(store->TurnHash(TurnSlot(2)), "b");
    EXPECT_EQ(RegisterTurnHash(*store, dialogs, 40, "d").value(), 4);

    // A slot is free when its size is 0, so sizes from 1 up leave none, and registering must
    // return 0 with a message.
    for (int i = 1; i <= kTurnSlots; ++i) {
        store->SetTurn(TurnSlot(i), i, "x");
    }
    EXPECT_EQ(RegisterTurnHash(*store, dialogs, 1, "new").value(), 0);
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{std::string(kTurnLimitMessage)});
    EXPECT_EQ(dialogs.shown[0].title, "Morvantis - Brennock");
}

TEST_F(FingerprintStoreTest, FreedSlotsAndReplacedContentsAreSeenByTheSearchAndTheRegistering) {
    EXPECT_EQ(RegisterTurnHash(*store, dialogs, 10, "a").value(), 1);
    EXPECT_EQ(RegisterTurnHash(*store, dialogs, 20, "b").value(), 2);
    // The same size with another digest is a different page, so it gets a slot of its own.
    EXPECT_EQ(RegisterTurnHash(*store, dialogs, 20, "c").value(), 3);
    store->SetTurn(TurnSlot(2), 0, "");  // freed
    // The search must pass over the freed slot 2 and still find slot 3 behind it, which has the
    // same size.
    EXPECT_EQ(FindTurnHash(*store, 20, "b").value(), 0);
    EXPECT_EQ(FindTurnHash(*store, 20, "c").value(), 3);
    EXPECT_EQ(RegisterTurnHash(*store, dialogs, 30, "d").value(), 2);
    store->SetTurn(TurnSlot(1), 40, "e");  // another page in a taken slot
    EXPECT_EQ(FindTurnHash(*store, 10, "a").value(), 0);
    EXPECT_EQ(FindTurnHash(*store, 40, "e").value(), 1);

    auto other = std::make_unique<TallyStore>();
    other->SetTurn(TurnSlot(1), 10, "a");
    // The contents are exchanged, not copied: afterwards `other` has the pages that were in
    // `store`, as the searches below show. What each store knows about its free slots must move
    // along, so `store` registers next in slot 2 and `other` in slot 4.
    store->ReplaceContentsWith(*other);
    EXPECT_EQ(FindTurnHash(*store, 10, "a").value(), 1);
    EXPECT_EQ(FindTurnHash(*store, 40, "e").value(), 0);
    EXPECT_EQ(RegisterTurnHash(*store, dialogs, 50, "f").value(), 2);
    EXPECT_EQ(FindTurnHash(*other, 40, "e").value(), 1);
    EXPECT_EQ(RegisterTurnHash(*other, dialogs, 60, "g").value(), 4);

    store->BlankAllData();
    EXPECT_EQ(FindTurnHash(*store, 10, "a").value(), 0);
    // After blanking, the lowest free slot is 1 again, and the page no longer counts as known.
    EXPECT_EQ(RegisterTurnHash(*store, dialogs, 10, "a").value(), 1);
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace brennock

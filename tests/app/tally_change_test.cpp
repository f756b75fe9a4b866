// SPDX-License-Identifier: MIT
#include "tally_change.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data_file.h"
#include "file_commands.h"
#include "import_commands.h"
#include "import_preview.h"
#include "kill_list_deletions.h"
#include "ledger_rows.h"
#include "merges.h"
#include "page_removal.h"
#include "scripted_desktop.h"
#include "temp_folder.h"

namespace brennock {
namespace {

// Pages carry one party and one game, since a page naming another would be passed over as not
// belonging to the campaign. Lines end in CRLF, and the kills follow the turn line. For turn 3 the
// second line reads "Turn# :3".
std::string TurnPage(int turn, std::string_view kills) {
    return "Party# 1234 of game # 56\r\nTurn# :" + std::to_string(turn) + "\r\n" +
           std::string(kills) + "\r\n";
}

// The data file as it would be written, and every row of the history.
struct Saved {
    // Both texts are built from what is in memory, so taking a snapshot writes no file.
    std::string dataFile;
    std::string history;

    // The comparison takes in both texts, so an undo that restores the tallies but leaves a stray
    // history row is caught.
    friend bool operator==(const Saved&, const Saved&) = default;
};

// The parameter of one test case. The name also becomes the last part of the test's name, so it
// must be unique and hold letters, digits or underscores.
struct Step {
    std::string name;
    // Does the step to the tables of a campaign of two turns, Brand's and Cara's kills.
    std::function<void(TallyStore&, FileSession&, testing::ScriptedDesktop&,
                       const testing::TempFolder&)>
        make;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, which would
// otherwise show the raw bytes of the struct.
void PrintTo(const Step& step, std::ostream* out) {
    *out << step.name;
}

// Each test starts from the same small campaign. The TEST_F tests below share the fixture with the
// parameterised one, but they have no parameter, so GetParam must stay out of SetUp and Now.
class UndoTest : public ::testing::TestWithParam<Step> {
  protected:
    void SetUp() override {
        // The steps below name these entries by slot, counted from 1 in order of appearance: Brand
        // is 1 and Cara 2; Orcs are 1, Wolves 2 and the Troll 3. Changing these pages, or their
        // order, makes the steps hit other entries.
        desktop.files = {
            folder.Write("old/t1.htm", TurnPage(1, "Brand: killing 3 Orcs")),
            folder.Write("old/t2.htm", TurnPage(2, "Cara: killing 2 Wolves and 1 Troll"))};
        // A failed assertion in SetUp keeps the test body from running, so no step is tried on
        // half a campaign.
        ASSERT_TRUE(ImportTurnCommand(*store, desktop, &session.history));
        ASSERT_TRUE(ImportTurnCommand(*store, desktop, &session.history));
        // Gives the step AliasAddedAndAnotherRemoved an alias to take away.
        session.history.AddAlias(NameKind::Monster, "Goblin", "Orc");
    }

    Saved Now() const { return {DataFileBytes(*store), testing::LedgerRows(session.history)}; }

    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    FileSession session;
    testing::ScriptedDesktop desktop;
    testing::TempFolder folder;
};

// Undone, a step leaves the data file and the history exactly as before it; made again, exactly
// as after it; and so on as often as wanted.
TEST_P(UndoTest, UndoGivesBackTheDataFileAndTheHistoryAndRedoMakesTheStepAgain) {
    // Taken before the recorder exists, so that building the snapshot is no part of what is
    // recorded.
    const Saved before = Now();
    // What changes between this line and Finish makes up the step, so the recorder has to exist
    // before the first write.
    ChangeRecorder recorder(*store, &session.history);
    GetParam().make(*store, session, desktop, folder);
    std::optional<TallyChange> change = recorder.Finish("the step");
    ASSERT_TRUE(change);
    const Saved after = Now();
    // A step that did nothing would pass all the comparisons below without testing anything.
    ASSERT_NE(after, before);

    // The second round starts from what Redo left, not from the original command, so a change that
    // can be used just once, or that loses values when turned round, fails here.
    for (int round = 0; round < 2; ++round) {
        change->Undo(*store, &session.history);
        EXPECT_EQ(Now(), before);
        // Matching the snapshot is not the whole demand: the history must also still add up to the
        // tables it belongs to.
        EXPECT_TRUE(session.history.CheckAgainst(*store).ok());
        change->Redo(*store, &session.history);
        EXPECT_EQ(Now(), after);
        EXPECT_TRUE(session.history.CheckAgainst(*store).ok());
    }
}

// The lambda after the list takes each case's name from its step, which gives tests such as
// EveryStep/UndoTest with the ending /Drop instead of a bare index.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, UndoTest,
    ::testing::Values(
        // A new character, a new type, and "Orcs" rewritten to "Orc" by folding.
        Step{"ImportOfOnePage",
             [](TallyStore& store, FileSession& session, testing::ScriptedDesktop& desktop,
                const testing::TempFolder& folder) {
                 desktop.files = {
                     folder.Write("t3.htm", TurnPage(3, "Dane: killing 1 Orc and 4 Harpies"))};
                 // The result can be ignored here and in the other steps, because the test itself
                 // asserts that something changed.
                 ImportTurnCommand(store, desktop, &session.history);
             }},
        Step{"BatchImport",
             [](TallyStore& store, FileSession& session, testing::ScriptedDesktop& desktop,
                const testing::TempFolder& folder) {
                 folder.Write("new/t3.htm", TurnPage(3, "Brand: killing 1 Wolf"));
                 // Just t4.htm is chosen, while t3.htm lies beside it. The new folder keeps both
                 // apart from the two pages in old, which are counted already.
                 desktop.files = {folder.Write("new/t4.htm", TurnPage(4, "Eryn: killing 2 Rats"))};
                 BatchImportCommand(store, desktop, &session.history);
             }},
        // Booked by the preview, worked out again once, then kept.
        Step{"PreviewedBatch",
             [](TallyStore& store, FileSession& session, testing::ScriptedDesktop& desktop,
                const testing::TempFolder& folder) {
                 const std::vector<std::filesystem::path> paths = {
                     folder.Write("new/t3.htm", TurnPage(3, "Brand: killing 1 Wolf")),
                     folder.Write("new/t4.htm", TurnPage(4, "Eryn: killing 2 Rats"))};
                 ImportPreview preview(store, &session.history, paths, "", "");
                 // Leaving page 0 out and taking it in again ends where it began, with both pages
                 // counted, but the recorder has seen the writes in between and must still give
                 // back the first values.
                 preview.SetIncluded(0, false);
                 preview.SetIncluded(0, true);
                 (void)preview.Apply(desktop);
             }},
        Step{"Drop",
             [](TallyStore& store, FileSession& session, testing::ScriptedDesktop& desktop,
                const testing::TempFolder& folder) {
                 // The two pages lie in different folders, as paths dropped together may.
                 const std::vector<std::filesystem::path> paths = {
                     folder.Write("drop/t3.htm", TurnPage(3, "Brand: killing 1 Wolf")),
                     folder.Write("t4.htm", TurnPage(4, "Eryn: killing 2 Rats"))};
                 ImportPathsCommand(store, desktop, paths, &session.history);
             }},
        Step{"DeleteCharacter",
             [](TallyStore& store, FileSession& session, testing::ScriptedDesktop& desktop,
                const testing::TempFolder&) {
                 // The command asks first, and without a yes it would delete nothing and leave no
                 // step to undo.
                 desktop.dialogs.answers = {true};
                 AskAndDeleteCharacter(store, desktop, CharacterSlot(1), &session.history);
             }},
        Step{"DeleteEntry",
             [](TallyStore& store, FileSession& session, testing::ScriptedDesktop& desktop,
                const testing::TempFolder&) {
                 desktop.dialogs.answers = {true};
                 // Slots 2 and 3 are Cara and the Troll: her single Troll kill goes, and her 2
                 // Wolves stay.
                 AskAndDeleteMonsterKills(store, desktop, CharacterSlot(2), MonsterSlot(3),
                                          &session.history);
             }},
        // Cara's page: her slot and both her types are freed.
        Step{"PageRemoval",
             [](TallyStore& store, FileSession& session, testing::ScriptedDesktop&,
                const testing::TempFolder&) {
                 // Counted pages are numbered from 0, unlike slots, so 1 is the second page
                 // imported.
                 RemovePageKills(store, session.history, session.history.CountedPages().at(1));
             }},
        // Cara into Brand: Brand's slot takes her kills, hers is freed, her name an alias.
        Step{"MergeOfCharacters",
             [](TallyStore& store, FileSession& session, testing::ScriptedDesktop& desktop,
                const testing::TempFolder&) {
                 MergeCommand(store, &session.history, desktop, {NameKind::Character, 1, {2}});
             }},
        // Orc and Troll into Wolf, over both characters.
        Step{"MergeOfMonsterTypes",
             [](TallyStore& store, FileSession& session, testing::ScriptedDesktop& desktop,
                const testing::TempFolder&) {
                 // Brand's 3 Orcs become 3 Wolves, and Cara's 2 Wolves and 1 Troll also become 3,
                 // so one step changes cells in two rows.
                 MergeCommand(store, &session.history, desktop, {NameKind::Monster, 2, {1, 3}});
             }},
        Step{"AliasAddedAndAnotherRemoved",
             [](TallyStore&, FileSession& session, testing::ScriptedDesktop&,
                const testing::TempFolder&) {
                 // This step leaves the tables alone, so the recorder has to notice a change in
                 // the history by itself.
                 session.history.AddAlias(NameKind::Character, "Brandt", "Brand");
                 session.history.RemoveAlias(NameKind::Monster, "Goblin");
             }},
        Step{"NotTheSame",
             [](TallyStore&, FileSession& session, testing::ScriptedDesktop&,
                const testing::TempFolder&) {
                 session.history.RecordNotSame(NameKind::Character, "Brand", "Brandt");
             }}),
    [](const ::testing::TestParamInfo<Step>& step) { return step.param.name; });

// Steps are undone latest first, back to the start, and made again in their order.
TEST_F(UndoTest, ManyStepsAreUndoneAndRedoneInTurn) {
    // The state before step i is at i and the state after it at i + 1, so this list stays one
    // longer than the changes.
    std::vector<Saved> states = {Now()};
    std::vector<TallyChange> changes;
    // An assertion that fails in here leaves just the lambda. Nothing is pushed then, so the two
    // lists still match.
    const auto record = [&](const std::function<void()>& step) {
        ChangeRecorder recorder(*store, &session.history);
        step();
        auto change = recorder.Finish("a step");
        ASSERT_TRUE(change);
        changes.push_back(std::move(*change));
        states.push_back(Now());
    };
    record([&] {
        desktop.files = {folder.Write("t3.htm", TurnPage(3, "Dane: killing 1 Orc"))};
        ImportTurnCommand(*store, desktop, &session.history);
    });
    // Brand's page goes, which frees entries without moving the others, so Cara is still in slot 2
    // for the next step.
    record([&] { RemovePageKills(*store, session.history, session.history.CountedPages()[0]); });
    record([&] {
        desktop.dialogs.answers = {true};
        AskAndDeleteCharacter(*store, desktop, CharacterSlot(2), &session.history);
    });
    record([&] {
        desktop.files = {folder.Write("old/t1.htm", TurnPage(1, "Brand: killing 3 Orcs"))};
        ImportTurnCommand(*store, desktop, &session.history);  // again, once removed
    });

    // Counts down with an unsigned index: the test sees 4 and the body 3, and so on to 0, where
    // the loop ends before a wrapped value is used.
    for (std::size_t i = changes.size(); i-- > 0;) {
        changes[i].Undo(*store, &session.history);
        EXPECT_EQ(Now(), states[i]) << "after undoing step " << i;
    }
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i].Redo(*store, &session.history);
        EXPECT_EQ(Now(), states[i + 1]) << "after redoing step " << i;
    }
}

TEST_F(UndoTest, ACommandThatChangedNothingIsNoStep) {
    ChangeRecorder recorder(*store, &session.history);
    // SetUp wrote and imported this page, so the command finds nothing new and Finish answers an
    // empty optional.
    desktop.files = {folder.path() / "old/t1.htm"};  // imported before
    ImportTurnCommand(*store, desktop, &session.history);
    EXPECT_FALSE(recorder.Finish("nothing"));
}

// Fifty steps are kept: each holds the cells it changed, not what found them while recording.
TEST_F(UndoTest, AStepHoldsLittleMoreThanTheCellsItChanged) {
    ChangeRecorder recorder(*store, &session.history);
    desktop.files = {folder.Write("t3.htm", TurnPage(3, "Dane: killing 1 Orc and 4 Harpies"))};
    ImportTurnCommand(*store, desktop, &session.history);
    std::optional<TallyChange> change = recorder.Finish("a step");
    ASSERT_TRUE(change);
    EXPECT_LT(change->MemoryBytes(), 4096U);
    change->Undo(*store, &session.history);
    // The bound doubles because, once undone, the tables no longer hold the step's values, and
    // Redo must get them from the change.
    EXPECT_LT(change->MemoryBytes(), 8192U);
}

TEST(ChangeTextTest, NamesTheStep) {
    TallyStore store;
    store.SetCharacterName(CharacterSlot(1), "Aldric");
    store.SetMonsterName(MonsterSlot(1), "Orc");
    EXPECT_EQ(CharacterDeletionText(store, CharacterSlot(1)), "delete of Aldric");
    EXPECT_EQ(KillsDeletionText(store, CharacterSlot(1), MonsterSlot(1)),
              "delete of Aldric's Orc kills");
    ImportReport report;
    // Default-made pages will do, since the text depends on how many there are. One page takes the
    // singular.
    report.pages.resize(12);
    EXPECT_EQ(ImportChangeText(report), "import of 12 pages");
    report.pages.resize(1);
    EXPECT_EQ(ImportChangeText(report), "import of 1 page");
}

}  // namespace
}  // namespace brennock

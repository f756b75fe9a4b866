// SPDX-License-Identifier: MIT
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QUndoStack>

#include "history_window.h"
#include "restore_backup_window.h"
#include "window_fixture.h"

namespace brennock::ui {
namespace {

// Checks undo and redo through the Edit menu, over steps made by importing small turn pages,
// deleting a character and removing a page's kills. Page builds such a page with a fixed party and
// game, so successive pages belong together; ImportPage feeds it through the scripted file dialog.
// The tests then compare the lists, the store and the dirty mark after each move along the undo
// stack. Opening, blanking and restoring must empty that stack, and the fixture's TearDown checks
// after each test that the history still adds up to the tallies.
std::string Page(int turn, std::string_view kills) {
    return "Party# 1234 of game # 56\r\nTurn# :" + std::to_string(turn) + "\r\n" +
           std::string(kills) + "\r\n";
}

class UndoWindowTest : public MainWindowTest {
  protected:
    // Unlike Trigger, this checks neither that the action exists nor that it is enabled. An
    // unknown name gives null, so the first test asserts on the undo action before using it.
    QAction* Action(const char* name) { return window->findChild<QAction*>(name); }
};

TEST_F(UndoWindowTest, TheEditMenuNamesEachStepAndTakesItBackAndMakesItAgain) {
    ASSERT_NE(Action("mnuEditUndo"), nullptr);
    EXPECT_FALSE(Action("mnuEditUndo")->isEnabled());
    EXPECT_EQ(Action("mnuEditUndo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The lists are compared whole, so both the set of shortcuts and their order count.
    EXPECT_EQ(Action("mnuEditRedo")->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                   QKeySequence(Qt::CTRL | Qt::Key_Y)}));

    ImportPage(folder.Write("t1.htm", Page(1, "Aldric: killing 2 Orcs")));
    ImportPage(folder.Write("t2.htm", Page(2, "Borin: killing 3 Rats")));
    EXPECT_EQ(Action("mnuEditUndo")->text(), "&Undo import of 1 page");
    // No answer is queued, so a question about deleting gets No and Aldric stays; the second key
    // press, with a Yes queued, is the one that makes the step.
    ReleaseKey(Find<QTreeView>("lstCharacters"), Qt::Key_Delete);
    dialogs.answers = {true};
    ReleaseKey(Find<QTreeView>("lstCharacters"), Qt::Key_Delete);
    EXPECT_EQ(Action("mnuEditUndo")->text(), "&Undo delete of Aldric");
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), QStringList{"Borin"});

    Trigger("mnuEditUndo");
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), (QStringList{"Aldric", "Borin"}));
    EXPECT_EQ(Action("mnuEditRedo")->text(), "&Redo delete of Aldric");
    // The delete is already undone, so these two take back the imports, t2.htm first and then
    // t1.htm.
    Trigger("mnuEditUndo");
    Trigger("mnuEditUndo");
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), QStringList{});
    EXPECT_EQ(Find<QLineEdit>("txtGame")->text(), "0");  // adopted by the first page
    EXPECT_FALSE(Action("mnuEditUndo")->isEnabled());
    // One redo repeats the first import alone: Aldric returns with the game number, Borin does
    // not.
    Trigger("mnuEditRedo");
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), QStringList{"Aldric"});
    EXPECT_EQ(Find<QLineEdit>("txtGame")->text(), "56");
}

// The data file saved after an undo is the one saved before the step, and the tallies are clean
// exactly when they are back where they were saved.
TEST_F(UndoWindowTest, UndoingBackToTheSavedTalliesMakesThemCleanAndSavesTheSameBytes) {
    ImportPage(folder.Write("t1.htm", Page(1, "Aldric: killing 2 Orcs")));
    const auto before = folder.path() / "before.mvk";
    // Marks the state after one import as the saved one. The fixture's SaveAs also clears the
    // answers, which the close below relies on: a question would get No.
    SaveAs(before);
    EXPECT_EQ(window->store().DataDirty(), 0);
    ImportPage(folder.Write("t2.htm", Page(2, "Aldric: killing 1 Orc and 3 Wolves")));
    EXPECT_EQ(window->store().DataDirty(), 1);

    Trigger("mnuEditUndo");
    EXPECT_EQ(window->store().DataDirty(), 0);
    EXPECT_TRUE(window->close());  // nothing to ask
    // The window object outlives its closing, so it is shown again for the remaining steps.
    window->show();
    const auto after = folder.path() / "after.mvk";
    SaveAs(after);
    EXPECT_EQ(testing::TempFolder::Read(after), testing::TempFolder::Read(before));
    // Goes one step below the saved state, to before the first import, which is as unsaved as one
    // step above it. The redo returns to the saved point.
    Trigger("mnuEditUndo");
    EXPECT_EQ(window->store().DataDirty(), 1);
    Trigger("mnuEditRedo");
    EXPECT_EQ(window->store().DataDirty(), 0);
}

// A number typed into a box is no step: no undo leads back to the tallies as saved after it.
TEST_F(UndoWindowTest, ABoxEditedSinceTheSaveKeepsTheTalliesUnsavedThroughUndo) {
    ImportPage(folder.Write("t1.htm", Page(1, "Aldric: killing 2 Orcs")));
    SaveAs(folder.path() / "saved.mvk");
    // Changes the party from the saved 1234 to 4321 without adding a step to the stack.
    Type(Find<QLineEdit>("txtParty"), "4321");
    // Written out in full because Page always puts party 1234 in the header, while the box now
    // holds 4321.
    ImportPage(
        folder.Write("t2.htm", "Party# 4321 of game # 56\r\nTurn# :2\r\nBorin: killing 1 Rat\r\n"));
    // Brings the stack back to where it stood at the save, yet the party still differs from the
    // file, so stack position alone must not make the tallies clean.
    Trigger("mnuEditUndo");
    EXPECT_EQ(window->store().PartyNumber(), 4321);
    EXPECT_EQ(window->store().DataDirty(), 1);
}

TEST_F(UndoWindowTest, OpeningAndBlankingForgetTheSteps) {
    ImportPage(folder.Write("t1.htm", Page(1, "Aldric: killing 2 Orcs")));
    dialogs.answers = {true};
    Trigger("mnuFileNew");
    EXPECT_FALSE(window->undoStack().canUndo());
    EXPECT_EQ(window->store().DataDirty(), 1);  // blanked, never saved

    ImportPage(folder.Write("t2.htm", Page(2, "Borin: killing 3 Rats")));
    const auto saved = folder.path() / "saved.mvk";
    SaveAs(saved);
    // Leaves both a step to forget and unsaved tallies, so the opening has a question to ask.
    ImportPage(folder.Write("t3.htm", Page(3, "Cara: killing 1 Rat")));
    dialogs.files = {QString::fromStdString(saved.string())};
    dialogs.answers = {true};  // giving up the unsaved import
    Trigger("mnuFileOpen");
    EXPECT_FALSE(window->undoStack().canUndo());
    EXPECT_EQ(window->store().DataDirty(), 0);
}

TEST_F(UndoWindowTest, RestoringABackupForgetsTheStepsAndLeavesTheTalliesToSave) {
    ImportPage(folder.Write("t1.htm", Page(1, "Aldric: killing 2 Orcs")));
    const auto saved = folder.path() / "saved.mvk";
    SaveAs(saved);
    ImportPage(folder.Write("t2.htm", Page(2, "Borin: killing 3 Rats")));
    Trigger("mnuFileSave");  // keeps the first as a backup
    ImportPage(folder.Write("t3.htm", Page(3, "Cara: killing 1 Rat")));
    // Without a step on the stack here, the check after the restore would pass without proving
    // anything.
    ASSERT_TRUE(window->undoStack().canUndo());

    Trigger("mnuFileRestoreBackup");
    auto* restore = window->findChild<RestoreBackupWindow*>("frmRestoreBackup");
    ASSERT_NE(restore, nullptr);
    dialogs.answers = {true};  // giving up the unsaved import
    // No row is chosen by the test; the button works on the window's own initial selection, the
    // single backup.
    restore->findChild<QPushButton*>("cmdRestore")->click();
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), QStringList{"Aldric"});
    EXPECT_FALSE(window->undoStack().canUndo());
    // The restored tallies hold Aldric alone, while the file holds Aldric and Borin.
    EXPECT_EQ(window->store().DataDirty(), 1);
}

TEST_F(UndoWindowTest, APagesKillsAreRemovedFromTheHistoryOrTheImportReportAndPutBack) {
    ImportPage(folder.Write("t1.htm", Page(1, "Aldric: killing 2 Orcs")));
    ImportPage(folder.Write("t2.htm", Page(2, "Borin: killing 3 Rats\r\nAldric: killing 1 Orc")));
    Trigger("mnuFileHistory");
    auto* history = window->findChild<HistoryWindow*>("frmHistory");
    ASSERT_NE(history, nullptr);
    auto* pages = history->findChild<QTableView*>("lstHistoryPages");
    auto* remove = history->findChild<QPushButton*>("btnRemovePage");
    ASSERT_EQ(pages->model()->rowCount(), 2);
    EXPECT_EQ(pages->model()->index(1, 1).data().toString(), "t2.htm");
    // The page's kills over all its characters: Borin's 3 and Aldric's 1.
    EXPECT_EQ(pages->model()->index(1, 3).data().toInt(), 4);
    // Nothing is selected yet, so there is no page to remove.
    EXPECT_FALSE(remove->isEnabled());
    pages->selectRow(1);
    remove->click();
    // Borin's kills all came from t2.htm, so he leaves the list with it. Aldric keeps the 2 from
    // t1.htm, out of 2 + 1 = 3.
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), QStringList{"Aldric"});
    EXPECT_EQ(window->store().CharacterTotal(CharacterSlot(1)), 2);
    EXPECT_EQ(pages->model()->rowCount(), 1);
    EXPECT_EQ(Action("mnuEditUndo")->text(), "&Undo removal of t2.htm's kills");
    Trigger("mnuEditUndo");
    EXPECT_EQ(pages->model()->rowCount(), 2);
    EXPECT_EQ(window->store().CharacterTotal(CharacterSlot(1)), 3);

    // The last import was t2.htm's alone.
    Trigger("mnuFileImportReport");
    auto* report = window->findChild<QWidget*>("frmImportReport");
    auto* rows = report->findChild<QTreeWidget*>("lstImportReport");
    // Looked up inside the report, because the history window has a button of the same name and a
    // search from the main window could find that one.
    auto* reportRemove = report->findChild<QPushButton*>("btnRemovePage");
    rows->setCurrentItem(rows->topLevelItem(0));
    ASSERT_TRUE(reportRemove->isEnabled());
    reportRemove->click();
    EXPECT_EQ(window->store().CharacterTotal(CharacterSlot(1)), 2);
    // A second removal must not subtract again; it ends in a notice instead.
    reportRemove->click();  // gone already
    // The expected text is exactly 37 characters long, so the two must change together.
    EXPECT_EQ(dialogs.shown.back().left(37), "This page's kills are no longer in th");
}

}  // namespace
}  // namespace brennock::ui

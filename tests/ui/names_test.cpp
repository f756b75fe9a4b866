// SPDX-License-Identifier: MIT
// Merging names through the merge window, from the main window's lists and from the History
// window, and the aliases and likely duplicates windows: each change a step that undo takes back.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUndoStack>

#include "aliases_window.h"
#include "history_window.h"
#include "likely_duplicates_window.h"
#include "merge_window.h"
#include "merges.h"
#include "store_comparison.h"
#include "window_fixture.h"

namespace brennock::ui {
namespace {

// Drives the name-merging windows of the main window through real menu actions, clicks and button
// presses, then checks the lists, the store, the aliases and the undo text. Tallies come in either
// from a small page of text that is imported or from direct writes to the store. The merge window
// is answered by a script in dialogs that must be set before the action that opens it; with none
// set, the merge counts as cancelled. Each change is then undone, and sometimes redone, to show
// that names, kills, aliases and pairs move together. The second fixture adds two ready-made
// likely pairs to the first.
std::string Page(int turn, std::string_view kills) {
    return "Party# 1234 of game # 56\r\nTurn# :" + std::to_string(turn) + "\r\n" +
           std::string(kills) + "\r\n";
}

// Every row of a tree widget, its cells joined by blanks.
QStringList TreeRows(QTreeWidget* tree) {
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < tree->columnCount(); ++c) {
            cells << tree->topLevelItem(i)->text(c);
        }
        // The likely duplicates list has buttons rather than text in its last column, so joining
        // leaves a blank at the end that trimming removes.
        rows << cells.join(QLatin1Char(' ')).trimmed();
    }
    return rows;
}

QStringList Headings(QTreeWidget* tree) {
    QStringList headings;
    for (int c = 0; c < tree->columnCount(); ++c) {
        headings << tree->headerItem()->text(c);
    }
    return headings;
}

// Looks through all descendants of the window, not just direct children. A name that is not found
// is recorded as a failure with that name and a null pointer is returned; EXPECT is used because
// the ASSERT macros need a function that returns void.
template <typename T>
T* In(QWidget* window, const char* name) {
    T* widget = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

class NamesTest : public MainWindowTest {
  protected:
    void ClickRow(QTreeView* list, int row, Qt::KeyboardModifiers keys = {}) {
        // visualRect gives coordinates in the viewport, not in the list, so the click has to be
        // sent to the viewport to land on the row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys,
                          list->visualRect(Cell(list, row)).center());
    }
    // The action's text keeps its mnemonic mark, which is why the expected texts begin with
    // "&Undo".
    QString UndoText() { return window->findChild<QAction*>("mnuEditUndo")->text(); }
    bool MergeEnabled() { return window->findChild<QAction*>("mnuEditMerge")->isEnabled(); }
    // The merge window's preview, summary and Merge button as they were shown; then Merge is
    // clicked.
    void MergeInTheWindow() {
        dialogs.inMergeWindow = [this](MergeWindow& merge) {
            // Everything is copied out before the click, because the texts describe the merge
            // still to be made and the window lives only as long as the script's caller keeps it.
            shownPreview = TreeRows(In<QTreeWidget>(&merge, "lstMergePreview"));
            shownHeadings = Headings(In<QTreeWidget>(&merge, "lstMergePreview"));
            shownSummary = In<QLabel>(&merge, "lblMergeSummary")->text();
            In<QPushButton>(&merge, "btnMerge")->click();
        };
    }

    // Empty until a scripted merge window has opened; each later scripted merge overwrites what
    // the one before left.
    QStringList shownPreview;
    QStringList shownHeadings;
    QString shownSummary;
};

TEST_F(NamesTest, TwoCharactersSelectedMergeThroughTheWindowAndUndoGivesBackTheSameBytes) {
    ImportPage(
        folder.Write("t1.htm", Page(1,
                                    "Aldric: killing 3 Orcs, 2 Rats and 1 Troll\r\n"
                                    "Borin: killing 1 Rat\r\naldric: killing 1 Orc and 4 Bats")));
    // The file saved here is used twice: its bytes are compared with those saved after the undo,
    // and it is the point from which the undo has to bring the unsaved count back to 0.
    const auto before = folder.path() / "before.mvk";
    SaveAs(before);
    const std::unique_ptr<TallyStore> saved = testing::CopyOfStore(window->store());

    // A click selects one row as ever; Ctrl+click adds the other, whose monsters are shown.
    auto* characters = Find<QTreeView>("lstCharacters");
    // Names that differ in case are separate characters until merged.
    ASSERT_EQ(Rows(characters), (QStringList{"Aldric", "Borin", "aldric"}));
    ClickRow(characters, 0);
    // One selected row is not enough to merge; the action waits for a second.
    EXPECT_FALSE(MergeEnabled());
    ClickRow(characters, 2, Qt::ControlModifier);
    EXPECT_EQ(characters->selectionModel()->selectedRows().size(), 2);
    // The page says 3 Orcs for Aldric and 1 Orc for aldric, and both are booked under Orc, while
    // Bats has no singular on the page and stays as written.
    EXPECT_EQ(Rows(Find<QTreeView>("lstMonsters")), (QStringList{"Orc", "Bats"}));
    ASSERT_TRUE(MergeEnabled());

    MergeInTheWindow();
    Trigger("mnuEditMerge");
    // The kept name is the one with more kills: Aldric has 3 + 2 + 1 = 6 and aldric 1 + 4 = 5.
    EXPECT_EQ(dialogs.mergesKeeping, std::vector<QString>{"Aldric (6 kills)"});
    EXPECT_EQ(shownHeadings,
              (QStringList{"Monster type", "Aldric (kept)", "aldric", "After merge"}));
    // Columns are kept, merged and sum. Orc is 3 + 1 = 4, Bats appears though Aldric had none, and
    // the last row adds up to 6 + 5 = 11.
    EXPECT_EQ(shownPreview,
              (QStringList{"Orc 3 1 4", "Rat 2 0 2", "Troll 1 0 1", "Bats 0 4 4", "Total 6 5 11"}));
    EXPECT_EQ(shownSummary,
              "aldric is merged into Aldric: its slot is freed, and later pages that name aldric "
              "count for Aldric. Edit > Undo takes the merge back.");
    EXPECT_EQ(Rows(characters), (QStringList{"Aldric", "Borin"}));
    EXPECT_EQ(Rows(characters, 1), (QStringList{"11", "1"}));
    EXPECT_EQ(UndoText(), "&Undo merge of aldric into Aldric");
    // A merge also leaves an alias behind, so a later page naming aldric adds to Aldric instead of
    // making the character again.
    EXPECT_EQ(window->session().history.Aliases().CharacterBookedAs("aldric"), "Aldric");

    Trigger("mnuEditUndo");
    // Undo has to restore the store as a whole, including the slot that the merge freed, and take
    // the alias away with it.
    EXPECT_TRUE(testing::SameStore(window->store(), *saved));
    EXPECT_TRUE(window->session().history.Aliases().empty());
    EXPECT_EQ(window->store().DataDirty(), 0);
    const auto after = folder.path() / "after.mvk";
    SaveAs(after);
    EXPECT_EQ(testing::TempFolder::Read(after), testing::TempFolder::Read(before));
    // The redo still works after the save in between, so saving does not clear the steps.
    Trigger("mnuEditRedo");
    EXPECT_EQ(Rows(characters), (QStringList{"Aldric", "Borin"}));
}

// The monster types merged are rows of the shown character's list, and every character's kills
// of them are merged; cancelling the window changes nothing.
TEST_F(NamesTest, MonsterTypesOfTheShownListMergeForEveryCharacter) {
    ImportPage(folder.Write("t1.htm",
                            Page(1, "Aldric: killing 3 Orcs and 1 Ork\r\nBorin: killing 5 Ork")));
    auto* monsters = Find<QTreeView>("lstMonsters");
    ASSERT_EQ(Rows(monsters), (QStringList{"Orcs", "Ork"}));
    monsters->setFocus();
    ClickRow(monsters, 0);
    // Shift+click extends the selection from row 0, so both types are chosen.
    ClickRow(monsters, 1, Qt::ShiftModifier);
    ASSERT_TRUE(MergeEnabled());
    Trigger("mnuEditMerge");  // no script: cancelled
    // Kills are weighed over every character, not just the one shown. Aldric's own list has Orcs
    // ahead by 3 to 1, but Borin's 5 bring Ork to 6 against 3, so Ork is kept.
    EXPECT_EQ(dialogs.mergesKeeping, std::vector<QString>{"Ork (6 kills)"});
    // A cancelled merge adds no undo step: the import is still the one on top.
    EXPECT_EQ(UndoText(), "&Undo import of 1 page");

    MergeInTheWindow();
    Trigger("mnuEditMerge");
    EXPECT_EQ(shownHeadings, (QStringList{"Character", "Ork (kept)", "Orcs", "After merge"}));
    EXPECT_EQ(shownPreview, (QStringList{"Aldric 1 3 4", "Borin 5 0 5", "Total 6 3 9"}));
    EXPECT_EQ(shownSummary,
              "Orcs is merged into Ork, for every character: its slot is freed, and later pages "
              "that name Orcs count for Ork. Edit > Undo takes the merge back.");
    EXPECT_EQ(Rows(monsters), QStringList{"Ork"});
    // Aldric's share alone: 3 + 1 = 4.
    EXPECT_EQ(Rows(monsters, 1), QStringList{"4"});
    EXPECT_EQ(UndoText(), "&Undo merge of Orcs into Ork");
}

// Sums beyond what a tally holds: told in the window, which cannot merge them whichever is kept.
TEST_F(NamesTest, AMergeWhoseSumsDoNotFitIsToldAndCannotBeMade) {
    TallyStore& store = window->store();
    store.SetCharacterName(CharacterSlot(1), "Aldric");
    store.SetCharacterName(CharacterSlot(2), "aldric");
    store.SetCharacterName(CharacterSlot(3), "Borin");
    store.SetMonsterName(MonsterSlot(1), "Orc");
    // Each count is accepted on its own, but the two for Aldric and aldric share a monster type
    // and would meet in one tally as 4,000,000,000.
    ASSERT_TRUE(store.AddKills(CharacterSlot(1), MonsterSlot(1), 2'000'000'000));
    ASSERT_TRUE(store.AddKills(CharacterSlot(2), MonsterSlot(1), 2'000'000'000));
    ASSERT_TRUE(store.AddKills(CharacterSlot(3), MonsterSlot(1), 7));
    TakeTalliesAsTheyAre();

    // The request names the kind, the slot to keep and the slots to merge into it. The window is
    // built directly here and read without being run.
    MergeWindow refused(store, {NameKind::Character, 1, {2}}, nullptr);
    auto* keep = In<QComboBox>(&refused, "cboMergeKeep");
    // The sum is the same whichever name is kept, so changing the choice must not enable the
    // button.
    for (const int kept : {0, 1}) {
        keep->setCurrentIndex(kept);
        EXPECT_FALSE(In<QPushButton>(&refused, "btnMerge")->isEnabled()) << kept;
        // The window is never shown, so isVisible would be false in any case; isVisibleTo asks
        // whether the label would show if its window did.
        EXPECT_TRUE(In<QLabel>(&refused, "lblMergeWarning")->isVisibleTo(&refused)) << kept;
        EXPECT_EQ(In<QLabel>(&refused, "lblMergeSummary")->text(),
                  "This merge cannot be made: the totals would add up to 4,000,000,000, more "
                  "than a tally can hold.")
            << kept;
    }

    // 2,000,000,000 + 7 still fits, so the same large tally can take part in a merge when the
    // other is small.
    MergeWindow fits(store, {NameKind::Character, 1, {3}}, nullptr);
    EXPECT_TRUE(In<QPushButton>(&fits, "btnMerge")->isEnabled());
    EXPECT_FALSE(In<QLabel>(&fits, "lblMergeWarning")->isVisibleTo(&fits));
    EXPECT_EQ(fits.chosen().kept, 1);
    EXPECT_EQ(fits.chosen().others, std::vector<int>{3});
}

TEST_F(NamesTest, AliasesAreAddedAndRemovedAsStepsThatUndoTakesBackAndNeverReachTheDataFile) {
    Tally();  // Ariel, Borin, Cara
    const auto before = folder.path() / "before.mvk";
    SaveAs(before);
    Trigger("mnuFileAliases");
    auto* aliases = window->findChild<AliasesWindow*>("frmAliases");
    ASSERT_NE(aliases, nullptr);
    auto* list = In<QTreeWidget>(aliases, "lstAliases");
    auto* alias = In<QLineEdit>(aliases, "txtAlias");
    auto* target = In<QComboBox>(aliases, "cboAliasTarget");
    auto* add = In<QPushButton>(aliases, "btnAddAlias");
    EXPECT_EQ(In<QLabel>(aliases, "lblAliasesNote")->text(),
              "Aliases apply to later imports only.");
    EXPECT_FALSE(add->isEnabled());
    // findText returns -1 for a name that is not offered, which would leave no target chosen, so
    // bookedAs has to be spelled exactly as in the box.
    const auto addAlias = [&](const QString& name, const QString& bookedAs) {
        alias->setText(name);
        target->setCurrentIndex(target->findText(bookedAs));
        add->click();
    };

    // The blanks around the name are dropped before it is booked, and the field is emptied once
    // the alias is made.
    addAlias(QStringLiteral(" ariel "), QStringLiteral("Ariel"));
    EXPECT_EQ(TreeRows(list), QStringList{"Character ariel Ariel"});
    EXPECT_EQ(alias->text(), "");
    EXPECT_EQ(UndoText(), "&Undo alias ariel for Ariel");
    addAlias(QStringLiteral("Cara"), QStringLiteral("Borin"));
    // Cara books as Borin by now, so booking Borin as Cara would close a circle. This and the next
    // call are refused with a message and add no step.
    addAlias(QStringLiteral("Borin"), QStringLiteral("Cara"));
    addAlias(QStringLiteral("Borin"), QStringLiteral("Borin"));
    EXPECT_EQ(dialogs.shown,
              (std::vector<QString>{"The alias was not made: Cara books as Borin already, and the "
                                    "two would go round in a circle.",
                                    "The alias was not made: a name cannot book as itself."}));
    EXPECT_EQ(alias->text(), "Borin");  // left to be mended
    ASSERT_EQ(TreeRows(list), (QStringList{"Character ariel Ariel", "Character Cara Borin"}));
    const NameAliases made = window->session().history.Aliases();
    EXPECT_EQ(made.all().size(), 2U);

    list->setCurrentItem(list->topLevelItem(0));
    In<QPushButton>(aliases, "btnRemoveAlias")->click();
    EXPECT_EQ(TreeRows(list), QStringList{"Character Cara Borin"});
    EXPECT_EQ(UndoText(), "&Undo removal of the alias ariel");
    // A name without an alias is booked as itself.
    EXPECT_EQ(window->session().history.Aliases().CharacterBookedAs("ariel"), "ariel");
    Trigger("mnuEditUndo");
    EXPECT_EQ(TreeRows(list), (QStringList{"Character ariel Ariel", "Character Cara Borin"}));

    // Aliases change the history alone: the data file saved is the one saved before them.
    EXPECT_EQ(window->store().DataDirty(), 1);
    const auto after = folder.path() / "after.mvk";
    SaveAs(after);
    EXPECT_EQ(testing::TempFolder::Read(after), testing::TempFolder::Read(before));
    // Two undos are enough: the removal was taken back above and the refused aliases made no
    // steps, leaving Cara's and then ariel's.
    Trigger("mnuEditUndo");
    Trigger("mnuEditUndo");
    EXPECT_EQ(TreeRows(list), QStringList{});
    EXPECT_TRUE(window->session().history.Aliases().empty());
}

// Starts each test with one pair of characters and one pair of monster types, so that a step on
// one pair can be seen to leave the other in place.
class LikelyDuplicatesTest : public NamesTest {
  protected:
    // aldric 2 kills in slot 1 and Aldric 5 in slot 2; the monster types Orc and Orc. alike.
    void SetUp() override {
        // GoogleTest calls just the most derived SetUp, so the base one has to be called here.
        NamesTest::SetUp();
        TallyStore& store = window->store();
        store.SetCharacterName(CharacterSlot(1), "aldric");
        store.SetCharacterName(CharacterSlot(2), "Aldric");
        store.SetCharacterName(CharacterSlot(3), "Borin");
        store.SetMonsterName(MonsterSlot(1), "Orc");
        store.SetMonsterName(MonsterSlot(2), "Orc.");
        ASSERT_TRUE(store.AddKills(CharacterSlot(1), MonsterSlot(1), 2));
        ASSERT_TRUE(store.AddKills(CharacterSlot(2), MonsterSlot(2), 5));
        ASSERT_TRUE(store.AddKills(CharacterSlot(3), MonsterSlot(1), 1));
        TakeTalliesAsTheyAre();
        // These names were written straight to the store, not imported through the window, so the
        // list is refreshed by hand.
        window->RefreshCharacterList();
    }
    // Column 4 holds a widget with the row's buttons, after the kind, the two names and the
    // reason. The button is looked up afresh on each call, since rows move up as pairs leave the
    // list.
    QPushButton* RowButton(LikelyDuplicatesWindow* pairs, int row, const char* name) {
        auto* list = In<QTreeWidget>(pairs, "lstLikelyDuplicates");
        QWidget* buttons = list->itemWidget(list->topLevelItem(row), 4);
        return buttons == nullptr ? nullptr : In<QPushButton>(buttons, name);
    }
};

TEST_F(LikelyDuplicatesTest, MergeOffersThePairKeepingTheNameWithMoreKills) {
    Trigger("mnuFileLikelyDuplicates");
    auto* pairs = window->findChild<LikelyDuplicatesWindow*>("frmLikelyDuplicates");
    ASSERT_NE(pairs, nullptr);
    auto* list = In<QTreeWidget>(pairs, "lstLikelyDuplicates");
    EXPECT_EQ(TreeRows(list), (QStringList{"Character aldric Aldric differ only in case or blanks",
                                           "Monster type Orc Orc. differ only in trailing "
                                           "punctuation"}));
    // With no script set both merges are cancelled and the pairs stay, so row 1 is still the
    // monster types in the next click.
    RowButton(pairs, 0, "btnMergePair")->click();  // cancelled
    RowButton(pairs, 1, "btnMergePair")->click();
    // Aldric leads by 5 to 2. Orc has 2 from aldric and 1 from Borin, so Orc. leads by 5 to 3.
    EXPECT_EQ(dialogs.mergesKeeping, (std::vector<QString>{"Aldric (5 kills)", "Orc. (5 kills)"}));

    MergeInTheWindow();
    RowButton(pairs, 0, "btnMergePair")->click();
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), (QStringList{"Aldric", "Borin"}));
    EXPECT_EQ(TreeRows(list), QStringList{"Monster type Orc Orc. differ only in trailing "
                                          "punctuation"});
}

TEST_F(LikelyDuplicatesTest, NotTheSameTakesThePairOffForGood) {
    Trigger("mnuFileLikelyDuplicates");
    auto* pairs = window->findChild<LikelyDuplicatesWindow*>("frmLikelyDuplicates");
    ASSERT_NE(pairs, nullptr);
    auto* list = In<QTreeWidget>(pairs, "lstLikelyDuplicates");
    auto* none = In<QLabel>(pairs, "lblNoLikelyDuplicates");
    EXPECT_FALSE(none->isVisibleTo(pairs));

    RowButton(pairs, 0, "btnNotSame")->click();
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(UndoText(), "&Undo not the same: aldric and Aldric");
    Trigger("mnuEditUndo");
    EXPECT_EQ(list->topLevelItemCount(), 2);
    Trigger("mnuEditRedo");
    // The redo has taken the characters off again, so row 0 is now the pair of monster types.
    RowButton(pairs, 0, "btnNotSame")->click();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(none->isVisibleTo(pairs));
    EXPECT_EQ(none->text(), "No likely duplicates.");

    // Neither a later import nor a save and an opening brings them back.
    ImportPage(folder.Write("t1.htm", Page(1, "Borin: killing 1 Orc")));
    const auto file = folder.path() / "pairs.mvk";
    SaveAs(file);
    // The path has to be waiting before the open action asks for a file.
    dialogs.files = {QString::fromStdString(file.string())};
    Trigger("mnuFileOpen");
    Trigger("mnuFileLikelyDuplicates");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(none->isVisibleTo(pairs));
}

// The History window's Names tab merges the names chosen in its lists, and holds the aliases and
// likely duplicates as they change.
TEST_F(LikelyDuplicatesTest, TheHistoryWindowsNamesTabMergesAndShowsTheAliasesMade) {
    Trigger("mnuFileHistory");
    auto* history = window->findChild<HistoryWindow*>("frmHistory");
    ASSERT_NE(history, nullptr);
    auto* tabs = In<QTabWidget>(history, "tabHistory");
    EXPECT_EQ(tabs->tabText(tabs->count() - 1), "&Names");
    auto* characters = In<QTreeView>(history, "lstHistoryCharacters");
    auto* monsterTypes = In<QTreeView>(history, "lstHistoryMonsterTypes");
    auto* merge = In<QPushButton>(history, "btnHistoryMerge");
    // The Names tab uses the same object names for its lists as the separate windows do, so each
    // is looked up inside its own frame.
    auto* aliases = In<QTreeWidget>(In<QWidget>(history, "fraAliases"), "lstAliases");
    auto* pairs =
        In<QTreeWidget>(In<QWidget>(history, "fraLikelyDuplicates"), "lstLikelyDuplicates");
    EXPECT_EQ(Rows(monsterTypes), (QStringList{"Orc", "Orc."}));
    // Orc counts 2 from aldric and 1 from Borin.
    EXPECT_EQ(Rows(monsterTypes, 1), (QStringList{"3", "5"}));
    EXPECT_EQ(pairs->topLevelItemCount(), 2);
    EXPECT_FALSE(merge->isEnabled());

    // Rows are chosen through the selection model, which needs no visible cell to click on; the
    // Rows flag widens the range to whole rows.
    characters->selectionModel()->select(QItemSelection(Cell(characters, 0), Cell(characters, 1)),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(merge->isEnabled());
    // Choosing in the other list lets go of these.
    monsterTypes->selectionModel()->select(Cell(monsterTypes, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_FALSE(characters->selectionModel()->hasSelection());
    EXPECT_FALSE(merge->isEnabled());
    characters->selectionModel()->select(QItemSelection(Cell(characters, 0), Cell(characters, 1)),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);

    MergeInTheWindow();
    merge->click();
    EXPECT_EQ(dialogs.mergesKeeping, std::vector<QString>{"Aldric (5 kills)"});
    EXPECT_EQ(Rows(characters), (QStringList{"Aldric", "Borin"}));
    // The alias made by the merge shows in the open tab at once, without reopening the window.
    EXPECT_EQ(TreeRows(aliases), QStringList{"Character aldric Aldric"});
    EXPECT_EQ(pairs->topLevelItemCount(), 1);
    // One undo takes back the merge and its alias together, and the pair is likely again.
    Trigger("mnuEditUndo");
    EXPECT_EQ(TreeRows(aliases), QStringList{});
    EXPECT_EQ(pairs->topLevelItemCount(), 2);
}

}  // namespace
}  // namespace brennock::ui

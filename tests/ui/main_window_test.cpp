// SPDX-License-Identifier: MIT
#include "main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <deque>
#include <map>

#include "kill_report.h"
#include "temp_folder.h"
#include "window_fixture.h"

namespace brennock::ui {
namespace {

// Drives the main window as a user does, with menu actions, keys, clicks and drops, and checks the
// widgets and the tally store behind them. Widgets and actions are looked up by object name, so
// renaming one breaks the tests that use it. Dialogs are scripted: a test queues paths in
// dialogs.files and answers in dialogs.answers before the action that needs them, then reads
// dialogs.shown; a question without a queued answer gets No. A test that writes to the store
// directly has to refill the lists before it looks at them.
TEST_F(MainWindowTest, StartsEmptyWithItsCaptionsMenusAndColumns) {
    EXPECT_EQ(window->objectName(), "Brennock");
    EXPECT_EQ(window->windowTitle(), "Morvantis - Brennock");
    for (const char* action : {"mnuFileNew", "mnuFileImport", "mnuFileBatch", "mnuFileOpen",
                               "mnuFileSave", "mnuFileSaveAs", "mnuFileExit", "mnuHelpAbout"}) {
        EXPECT_NE(window->findChild<QAction*>(action), nullptr) << action;
    }
    EXPECT_EQ(window->findChild<QAction*>("mnuFileBatch")->text(), "&Batch Import HTML for kills");
    EXPECT_EQ(window->findChild<QAction*>("mnuHelpAbout")->text(), "&About Calderwick");
    auto* characters = Find<QTreeView>("lstCharacters");
    auto* monsters = Find<QTreeView>("lstMonsters");
    EXPECT_EQ(characters->model()->headerData(0, Qt::Horizontal).toString(), "Character Name");
    EXPECT_EQ(monsters->model()->headerData(0, Qt::Horizontal).toString(), "Monster Name");
    EXPECT_EQ(characters->columnWidth(0), 153);
    EXPECT_EQ(characters->columnWidth(1), 53);
    EXPECT_EQ(characters->model()->rowCount(), 0);
    for (const char* box : {"txtGame", "txtParty", "txtTurnStart", "txtTurnEnd"}) {
        EXPECT_EQ(Find<QLineEdit>(box)->text(), "") << box;
    }
    EXPECT_EQ(Find<QLabel>("lblStatus")->text(), "");
    EXPECT_EQ(Find<QPushButton>("cmdClipboard")->text(), "Send to Clipboard");
    EXPECT_EQ(window->store().DataDirty(), 0);
}

// One entry typed into a box, and the text that Enter leaves there. The number is compared for
// txtGame alone, so the 0 in the cases for the other boxes says nothing.
struct BoxCase {
    const char* box;
    const char* typed;
    const char* shown;
    int number;  // the game number afterwards, for txtGame
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.box << " \"" << c.typed << '"';
}

// Joins the window fixture with the case, so a case starts with a window of its own and sees
// nothing typed by another.
class Boxes : public MainWindowTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(Boxes, EnterJudgesWhatWasTyped) {
    const BoxCase& c = GetParam();
    auto* box = Find<QLineEdit>(c.box);
    Type(box, QString::fromLatin1(c.typed));
    EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
    if (std::string_view(c.box) == "txtGame") {
        EXPECT_EQ(window->store().GameNumber(), c.number);
    }
}

// The game and party boxes take the number at the start of the text ("12abc" gives 12) and round
// it, a half going to the even neighbour: 2.5 to 2, 3.5 to 4, 0.5 to 0. A negative number, one
// beyond 16 bits such as 40000, or no number at all blanks the box. The turn boxes do not round,
// so 12.5 stays; they write 3e9 out in full and keep 1E999, which is too large for a double, as it
// was typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, Boxes,
    ::testing::Values(BoxCase{"txtGame", "12abc", "12", 12}, BoxCase{"txtGame", "-5", "", 0},
                      BoxCase{"txtGame", "abc", "", 0}, BoxCase{"txtGame", "3.5", "4", 4},
                      BoxCase{"txtGame", "2.5", "2", 2}, BoxCase{"txtGame", "40000", "", 0},
                      BoxCase{"txtGame", "0.4", "0", 0}, BoxCase{"txtParty", "0.5", "0", 0},
                      BoxCase{"txtTurnStart", "1E999", "1E999", 0},
                      BoxCase{"txtTurnEnd", "3e9", "3000000000", 0},
                      BoxCase{"txtTurnStart", "007", "7", 0},
                      BoxCase{"txtTurnStart", "12.5", "12.5", 0},
                      BoxCase{"txtTurnEnd", "x", "", 0}));

TEST_F(MainWindowTest, LeavingABoxJudgesItLikeEnterAndTypingAloneDoesNot) {
    auto* game = Find<QLineEdit>("txtGame");
    game->setFocus();
    QTest::keyClicks(game, "7x");
    // Typing alone leaves the store as it was, since a half-typed number is not yet an entry.
    EXPECT_EQ(window->store().GameNumber(), 0);
    // Moving the focus away is what makes the window judge the text, with no Enter pressed.
    Find<QLineEdit>("txtParty")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(window->store().GameNumber(), 7);
    EXPECT_EQ(game->text(), "7");
}

TEST_F(MainWindowTest, ATurnBoundTooLargeForAnyTurnStaysWhenTheBoxIsLeftAgain) {
    auto* start = Find<QLineEdit>("txtTurnStart");
    Type(start, "1E999");
    EXPECT_EQ(start->text(), "1E999");
    // Leaves the box, returns and leaves it again, so the second judgement reads the text that the
    // first one put there. That text has to lead to itself, or the bound would be lost on the way.
    Find<QLineEdit>("txtTurnEnd")->setFocus();
    start->setFocus();
    Find<QLineEdit>("txtTurnEnd")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(start->text(), "1E999");

    const auto page = folder.Write("t.htm", "Turn# :3\r\nAriel: killing 2 Orcs\r\n");
    dialogs.files = {QString::fromStdString(page.string())};
    Trigger("mnuFileImport");
    // The page is of turn 3, far below the start bound, so nothing of it is booked.
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), QStringList{});
}

TEST_F(MainWindowTest, TheWindowKeepsOneSizeThatTheUserCannotChange) {
    const QSize shown = window->size();
    // Equal smallest and largest sizes are what fixes the window; the resize further down is held
    // back by them.
    EXPECT_EQ(window->minimumSize(), shown);
    EXPECT_EQ(window->maximumSize(), shown);
    auto* progress = Find<QProgressBar>("prgImport");
    auto* characters = Find<QTreeView>("lstCharacters");
    const QRect listBefore = characters->geometry();
    window->ShowProgress(1, 3);
    QApplication::processEvents();
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(window->size(), shown);
    // The bar must have its room kept while it is hidden, or showing it would push the lists about
    // during an import.
    EXPECT_EQ(characters->geometry(), listBefore);
    window->ShowProgress(0, 0);
    window->resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), shown);
}

TEST_F(MainWindowTest, TheWindowsCarryTheProgramsIconAndTheBuiltInPicture) {
    // QIcon hands out a null pixmap when it has no picture, so this fails if the icon was not
    // built into the program.
    EXPECT_FALSE(window->windowIcon().pixmap(16).isNull());
    EXPECT_FALSE(window->windowIcon().pixmap(48).isNull());
    window->ShowAbout();
    AboutWindow* about = window->aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->showsBuiltInPicture());
    EXPECT_FALSE(about->windowIcon().pixmap(32).isNull());
    auto* picture = about->findChild<QLabel*>("Picture1");
    // Asserted and not just expected, because the next line uses the pointer.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixmap().size(), QSize(400, 300));
}

TEST_F(MainWindowTest, SavingATypedNameWithoutExtensionAddsTheDataFilesOwn) {
    Tally();
    dialogs.files = {QString::fromStdString((folder.path() / "one").string())};
    Trigger("mnuFileSaveAs");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "one.mvk"));
    // The bare name must not appear beside the real file.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "one"));
    EXPECT_EQ(window->session().DataFilePath, folder.path() / "one.mvk");

    // Save As onto that file by the same typed name asks first.
    dialogs.files = {QString::fromStdString((folder.path() / "one").string())};
    Trigger("mnuFileSaveAs");
    // The extension has to be added before the check for an existing file: "one" does not exist,
    // but "one.mvk" does. The list holds a single question, so the first save asked nothing.
    EXPECT_EQ(dialogs.shown,
              std::vector<QString>{"Are you sure you wish to over-write this file?"});
}

TEST_F(MainWindowTest, ListsShowTheTablesWithTheLowestSlotSelected) {
    Tally();
    auto* characters = Find<QTreeView>("lstCharacters");
    auto* monsters = Find<QTreeView>("lstMonsters");
    EXPECT_EQ(Rows(characters), (QStringList{"Ariel", "Borin", "Cara"}));
    // Ariel's 12 are 3 Goblins and 9 Orcs; Borin has 5 Orcs and Cara 100 Goblins.
    EXPECT_EQ(Rows(characters, 1), (QStringList{"12", "5", "100"}));
    EXPECT_EQ(Cell(characters, 0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(Selected(characters), "Ariel");
    // These are Ariel's types, as hers is the row selected after the fill.
    EXPECT_EQ(Rows(monsters), (QStringList{"Goblin", "Orc"}));
    EXPECT_EQ(Selected(monsters), "Goblin");
}

TEST_F(MainWindowTest, ClickUpAndDownShowTheSelectedCharactersMonsters) {
    Tally();
    auto* characters = Find<QTreeView>("lstCharacters");
    auto* monsters = Find<QTreeView>("lstMonsters");
    // A width other than the usual 153 makes it visible whether the next step resets it.
    monsters->setColumnWidth(0, 90);
    const QRect borin = characters->visualRect(Cell(characters, 1));
    QTest::mouseClick(characters->viewport(), Qt::LeftButton, {}, borin.center());
    EXPECT_EQ(Rows(monsters), QStringList{"Orc"});
    EXPECT_EQ(monsters->columnWidth(0), 153);

    monsters->setColumnWidth(0, 90);
    // Down moves on from Borin, who was clicked above, to Cara.
    ReleaseKey(characters, Qt::Key_Down);
    EXPECT_EQ(Selected(characters), "Cara");
    EXPECT_EQ(Rows(monsters), QStringList{"Goblin"});
    EXPECT_EQ(monsters->columnWidth(0), 90);  // only a click resets the widths

    characters->setFocus();
    QTest::keyClick(characters, Qt::Key_Home);
    EXPECT_EQ(Rows(monsters), (QStringList{"Goblin", "Orc"}));  // Home shows Ariel too
}

TEST_F(MainWindowTest, TheMonsterListFollowsTheHighlightHoweverItMoves) {
    Tally();
    auto* characters = Find<QTreeView>("lstCharacters");
    auto* monsters = Find<QTreeView>("lstMonsters");
    // The moves build on one another: a key starts from the row that the one before it reached.
    // Up, for instance, gets to Ariel because the letter B has just found Borin.
    const std::vector<std::pair<Qt::Key, const char*>> moves = {
        {Qt::Key_End, "Cara"},     {Qt::Key_Home, "Ariel"}, {Qt::Key_PageDown, "Cara"},
        {Qt::Key_PageUp, "Ariel"}, {Qt::Key_B, "Borin"},    {Qt::Key_Up, "Ariel"}};
    const std::map<QString, QStringList> kills = {
        {"Ariel", {"Goblin", "Orc"}}, {"Borin", {"Orc"}}, {"Cara", {"Goblin"}}};
    // The keys go to the list itself, so it needs the focus first.
    characters->setFocus();
    for (const auto& [key, character] : moves) {
        QTest::keyClick(characters, key);
        EXPECT_EQ(Selected(characters), character) << key;
        EXPECT_EQ(Rows(monsters), kills.at(character)) << key;
    }
}

TEST_F(MainWindowTest, WithNoCharacterHighlightedTheMonsterListIsEmptyAndDeleteDoesNothing) {
    Tally();
    auto* characters = Find<QTreeView>("lstCharacters");
    auto* monsters = Find<QTreeView>("lstMonsters");
    // Below the last row.
    QTest::mouseClick(characters->viewport(), Qt::LeftButton, {},
                      QPoint(20, characters->viewport()->height() - 5));
    EXPECT_EQ(Selected(characters), "");
    EXPECT_EQ(Rows(monsters), QStringList{});
    // Without a character there is no kill count to remove, so the key must not even bring up the
    // question.
    ReleaseKey(monsters, Qt::Key_Delete);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(window->store().CharacterTotal(CharacterSlot(1)), 12);
}

TEST_F(MainWindowTest, DeleteInTheMonsterListActsOnTheKillsShown) {
    TallyStore& store = window->store();
    store.SetCharacterName(CharacterSlot(1), "Ariel");
    store.SetCharacterName(CharacterSlot(2), "Borin");
    store.SetMonsterName(MonsterSlot(1), "Goblins");
    store.SetMonsterName(MonsterSlot(2), "Orcs");
    ASSERT_TRUE(store.AddKills(CharacterSlot(1), MonsterSlot(1), 2));
    ASSERT_TRUE(store.AddKills(CharacterSlot(1), MonsterSlot(2), 1));
    ASSERT_TRUE(store.AddKills(CharacterSlot(2), MonsterSlot(1), 4));
    TakeTalliesAsTheyAre();
    // The store was filled directly, so the lists know nothing of it until this refill.
    window->RefreshCharacterList();
    auto* characters = Find<QTreeView>("lstCharacters");
    auto* monsters = Find<QTreeView>("lstMonsters");
    const auto click = [](QTreeView* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(Cell(list, row)).center());
    };

    // Borin is clicked first and the highlight then moved to Ariel by key. A deletion that went by
    // the last click would take Borin's Goblins.
    click(characters, 1);  // Borin
    characters->setFocus();
    QTest::keyClick(characters, Qt::Key_Home);
    ASSERT_EQ(Selected(characters), "Ariel");
    ASSERT_EQ(Rows(monsters), (QStringList{"Goblins", "Orcs"}));
    click(monsters, 0);
    // Read before the deletion, to show that the count on the screen is the one that goes.
    const int shown = Cell(monsters, 0, 1).data().toInt();
    dialogs.answers = {true};
    ReleaseKey(monsters, Qt::Key_Delete);

    EXPECT_EQ(dialogs.shown,
              std::vector<QString>{"Really delete this characters kills for this monster?\n"
                                   "Remember you cannot re-import turns already imported without "
                                   "blanking all data!"});
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(store.KillCount(CharacterSlot(1), MonsterSlot(1)), 0);
    // Ariel had 2 + 1 = 3 kills and loses the 2 Goblins.
    EXPECT_EQ(store.CharacterTotal(CharacterSlot(1)), 1);
    // Borin's kills of the same type stay, as the deletion covers one character's count and not
    // the whole type.
    EXPECT_EQ(store.KillCount(CharacterSlot(2), MonsterSlot(1)), 4);
    EXPECT_EQ(store.CharacterTotal(CharacterSlot(2)), 4);
}

TEST_F(MainWindowTest, DeleteAsksAndRemovesTheRowsSlot) {
    Tally();
    auto* characters = Find<QTreeView>("lstCharacters");
    auto* monsters = Find<QTreeView>("lstMonsters");
    // Orc on Ariel's row: slot 2. Delete its kills.
    monsters->setCurrentIndex(Cell(monsters, 1));
    ReleaseKey(monsters, Qt::Key_Delete);  // answered No
    // No answer was queued, so the question got No and the total is untouched.
    EXPECT_EQ(window->store().CharacterTotal(CharacterSlot(1)), 12);
    dialogs.answers = {true};
    monsters->setCurrentIndex(Cell(monsters, 1));
    ReleaseKey(monsters, Qt::Key_Delete);
    // 12 less the 9 Orcs leaves the 3 Goblins.
    EXPECT_EQ(window->store().CharacterTotal(CharacterSlot(1)), 3);
    EXPECT_EQ(window->store().DataDirty(), 1);
    EXPECT_EQ(Rows(characters, 1), (QStringList{"3", "5", "100"}));

    dialogs.answers = {true};
    characters->setCurrentIndex(Cell(characters, 1));
    ReleaseKey(characters, Qt::Key_Delete);
    EXPECT_EQ(Rows(characters), (QStringList{"Ariel", "Cara"}));
    // The slot itself is emptied; the row has not merely gone from the list.
    EXPECT_EQ(window->store().CharacterName(CharacterSlot(2)), "");
    // One question answered No and two answered Yes.
    EXPECT_EQ(dialogs.shown.size(), 3u);
}

TEST_F(MainWindowTest, DeletingActsOnTheRowsSlotEvenWhenTwoSlotsShareAName) {
    TallyStore& store = window->store();
    store.SetCharacterName(CharacterSlot(1), "Ariel");
    store.SetMonsterName(MonsterSlot(1), "Orc");
    store.SetMonsterName(MonsterSlot(2), "Orc");  // after a rewrite
    ASSERT_TRUE(store.AddKills(CharacterSlot(1), MonsterSlot(1), 1));
    ASSERT_TRUE(store.AddKills(CharacterSlot(1), MonsterSlot(2), 7));
    TakeTalliesAsTheyAre();
    window->RefreshCharacterList();
    auto* monsters = Find<QTreeView>("lstMonsters");
    // Both rows read "Orc", and the second one stands for slot 2. Looking the slot up by its name
    // would find slot 1 and delete the wrong count.
    monsters->setCurrentIndex(Cell(monsters, 1));
    dialogs.answers = {true};
    ReleaseKey(monsters, Qt::Key_Delete);
    EXPECT_EQ(store.KillCount(CharacterSlot(1), MonsterSlot(1)), 1);
    EXPECT_EQ(store.KillCount(CharacterSlot(1), MonsterSlot(2)), 0);
}

TEST_F(MainWindowTest, HeadingsSortByValueAndEachAlternatesOnItsOwn) {
    Tally();
    auto* characters = Find<QTreeView>("lstCharacters");
    QHeaderView* header = characters->header();
    // Clicks 10 pixels inside the heading, at half its height, to stay clear of the edge where a
    // drag would change the column width.
    const auto click = [&](int section) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
    };
    click(1);
    // Compared as numbers; as text, "100" would come first and "5" last.
    EXPECT_EQ(Rows(characters, 1), (QStringList{"5", "12", "100"}));
    click(1);
    EXPECT_EQ(Rows(characters, 1), (QStringList{"100", "12", "5"}));
    click(0);
    EXPECT_EQ(Rows(characters), (QStringList{"Ariel", "Borin", "Cara"}));
    // The kills heading has been clicked twice and now sorts upwards again, although the name
    // heading was used in between. The name heading in turn goes downwards on its second click.
    click(1);
    EXPECT_EQ(Rows(characters, 1), (QStringList{"5", "12", "100"}));
    click(0);
    EXPECT_EQ(Rows(characters), (QStringList{"Cara", "Borin", "Ariel"}));

    // A refill keeps the order; the lowest slot is still the one selected.
    window->RefreshCharacterList();
    EXPECT_EQ(Rows(characters), (QStringList{"Cara", "Borin", "Ariel"}));
    // Ariel now stands in the last row, so the selection goes by slot and not by position.
    EXPECT_EQ(Selected(characters), "Ariel");

    auto* monsters = Find<QTreeView>("lstMonsters");
    QHeaderView* monsterHeader = monsters->header();
    QTest::mouseClick(
        monsterHeader->viewport(), Qt::LeftButton, {},
        QPoint(monsterHeader->sectionViewportPosition(1) + 10, monsterHeader->height() / 2));
    // Upwards by Ariel's kills: 3 Goblins, then 9 Orcs.
    EXPECT_EQ(Rows(monsters), (QStringList{"Goblin", "Orc"}));
}

// Kills sort by value, negative ones first, and names as text, capitals before small letters;
// rows that sort equal keep the order they were shown in, and a refill starts from slot order.
TEST_F(MainWindowTest, SortingKeepsTheOrderOfEqualRows) {
    TallyStore& store = window->store();
    // The list position gives the slot, from 1 up. Three characters share the total 5, so their
    // order shows what the sort does with equal rows.
    const std::vector<std::pair<const char*, std::int32_t>> characters = {
        {"ariel", 5}, {"Borin", -3}, {"Cara", 5}, {"Abe", 0}, {"Dov", -12}, {"Zo\xEB", 5}};
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const CharacterSlot slot(static_cast<int>(i) + 1);
        store.SetCharacterName(slot, characters[i].first);
        // Set without any kills behind it, which also allows negative totals.
        store.SetCharacterTotal(slot, characters[i].second);
    }
    TakeTalliesAsTheyAre();
    window->RefreshCharacterList();
    auto* list = Find<QTreeView>("lstCharacters");
    QHeaderView* header = list->header();
    const auto click = [&](int section) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
        return Rows(list);
    };
    const QString zoe = QString::fromUtf8("Zo\u00EB");
    // The three fives stand in slot order, as that was the order shown before the click.
    EXPECT_EQ(click(1), (QStringList{"Dov", "Borin", "Abe", "ariel", "Cara", zoe}));
    // Downwards is not the reverse of upwards: the fives keep the order they had among themselves.
    EXPECT_EQ(click(1), (QStringList{"ariel", "Cara", zoe, "Abe", "Borin", "Dov"}));
    // Small "ariel" comes after the capitals, even after the Z.
    EXPECT_EQ(click(0), (QStringList{"Abe", "Borin", "Cara", "Dov", zoe, "ariel"}));
    // The fives now follow the name order just shown, so Cara comes before ariel, unlike after the
    // first click on this heading.
    EXPECT_EQ(click(1), (QStringList{"Dov", "Borin", "Abe", "Cara", zoe, "ariel"}));
    EXPECT_EQ(Rows(list, 1), (QStringList{"-12", "-3", "0", "5", "5", "5"}));
    window->RefreshCharacterList();
    // The refill goes back to slot order before it sorts by kills, so ariel leads the fives again
    // and the earlier name sort has no effect.
    EXPECT_EQ(Rows(list), (QStringList{"Dov", "Borin", "Abe", "ariel", "Cara", zoe}));
    EXPECT_EQ(Selected(list), "ariel");  // the lowest slot
}

TEST_F(MainWindowTest, TheClipboardGetsExactlyTheReport) {
    Tally();
    QTest::mouseClick(Find<QPushButton>("cmdClipboard"), Qt::LeftButton);
    // Built from the same store, so the test holds the window to the report without fixing the
    // report's wording.
    const QString expected = QString::fromStdString(KillReport(window->store()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    EXPECT_TRUE(expected.contains("\r\n"));
    // A text box hands its lines back with "\n" alone, so the carriage returns are taken out of
    // both sides; the clipboard above is compared with them.
    EXPECT_EQ(Find<QPlainTextEdit>("txtClipboard")->toPlainText().remove('\r'),
              QString(expected).remove('\r'));
    EXPECT_EQ(Find<QLabel>("lblStatus")->text(), "");
}

TEST_F(MainWindowTest, TheAboutWindowOpensOnceAndClosesOnAClick) {
    // The pointer is null while no such window exists, which the end of the test relies on.
    EXPECT_EQ(window->aboutWindow(), nullptr);
    Trigger("mnuHelpAbout");
    AboutWindow* about = window->aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->objectName(), "frmAbout");
    EXPECT_EQ(about->windowTitle(), "About Morvantis Brennock");
    EXPECT_TRUE(about->showsBuiltInPicture());  // no graphics folder beside this program
    Trigger("mnuHelpAbout");
    EXPECT_EQ(window->aboutWindow(), about);
    // Counted among the children as well, since a second window could exist without aboutWindow()
    // naming it.
    EXPECT_EQ(window->findChildren<AboutWindow*>().size(), 1);

    auto* version = about->findChild<QLabel*>("Label2");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "Version 0.6b");
    // The click lands on a label inside the window, so clicks on its children have to close it
    // too.
    QTest::mouseClick(version, Qt::LeftButton);
    // A window that is deleted later goes when its deferred delete event is delivered;
    // processEvents alone does not promise that here, so the event is sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->aboutWindow(), nullptr);
}

TEST_F(MainWindowTest, TheAboutPictureComesFromTheProgramsFolder) {
    // The picture has to be in place before the About window opens and looks for it.
    folder.Write("graphics/morvantis.gif",
                 testing::TempFolder::Read(std::filesystem::path(BRENNOCK_UI_SOURCE) / "graphics" /
                                           "morvantis.gif"));
    window->ShowAbout();
    EXPECT_FALSE(window->aboutWindow()->showsBuiltInPicture());
}

TEST_F(MainWindowTest, ImportingAPageFillsTheBoxesAndLists) {
    const auto page =
        folder.Write("t.htm", "Party# 1234 of game # 56\r\nTurn# :3\r\nAriel: killing 2 Orcs\r\n");
    dialogs.files = {QString::fromStdString(page.string())};
    Trigger("mnuFileImport");
    EXPECT_EQ(Find<QLineEdit>("txtGame")->text(), "56");
    EXPECT_EQ(Find<QLineEdit>("txtParty")->text(), "1234");
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), QStringList{"Ariel"});
    EXPECT_EQ(Rows(Find<QTreeView>("lstMonsters")), QStringList{"Orcs"});
    // Whatever the status line said during the import must be gone when it ends.
    EXPECT_EQ(Find<QLabel>("lblStatus")->text(), "");
    // Qt keeps override cursors on a stack; null means that each busy cursor set by the import was
    // taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, ClosingWithUnsavedTalliesAsks) {
    // The flag alone decides whether to ask; the tallies themselves are empty here.
    window->store().SetDataDirty(1);
    // close() answers false when the window refuses its close event.
    EXPECT_FALSE(window->close());  // answered No
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], "Are you sure you wish to exit without saving?");
    dialogs.answers = {true};
    // The menu's Exit goes through the same question as closing the window.
    Trigger("mnuFileExit");
    EXPECT_FALSE(window->isVisible());
}

// The result belongs to the caller; in these tests Drop takes it over and deletes it.
QMimeData* Urls(const std::vector<std::filesystem::path>& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const auto& path : paths) {
        urls << QUrl::fromLocalFile(QString::fromStdString(path.string()));
    }
    data->setUrls(urls);
    return data;
}

// Sends a drag over the window and, when it was accepted, the drop; answers the acceptance.
bool Drop(MainWindow& window, QMimeData* data) {
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent handles the event before it returns, so an event on the stack will do.
    QApplication::sendEvent(&window, &enter);
    // As in a real drag, a refused enter event is followed by no drop.
    if (enter.isAccepted()) {
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
    }
    // Deleted only after both events, since they refer to the data without owning it.
    delete data;
    return enter.isAccepted();
}

TEST_F(MainWindowTest, DroppedPagesAndFoldersAreImportedAndOtherFilesRefused) {
    const auto page = folder.Write("drop/t1.htm", "Turn# :1\r\nAriel: killing 2 Orcs\r\n");
    folder.Write("drop/more/t2.html", "Turn# :2\r\nBorin: killing 3 Rats\r\n");
    // The text would count as a kill in a page, so a wrongly accepted file would show up in the
    // list as Cara.
    const auto notes = folder.Write("drop/notes.txt", "Cara: killing 9 Imps\r\n");

    EXPECT_FALSE(Drop(*window, Urls({notes})));
    // A single file of another kind refuses the whole drag, including the page beside it.
    EXPECT_FALSE(Drop(*window, Urls({page, notes})));
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), QStringList{});

    EXPECT_TRUE(Drop(*window, Urls({page})));
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), QStringList{"Ariel"});
    // A folder and a page can come in one drop; the page has been imported before and adds
    // nothing.
    EXPECT_TRUE(Drop(*window, Urls({folder.path() / "drop" / "more", page})));
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), (QStringList{"Ariel", "Borin"}));
    EXPECT_EQ(window->store().CharacterTotal(CharacterSlot(1)), 2);  // dropped twice, counted once
    EXPECT_TRUE(dialogs.shown.empty());

    // The last import's report tells what became of each page.
    Trigger("mnuFileImportReport");
    auto* report = window->findChild<QWidget*>("frmImportReport");
    ASSERT_NE(report, nullptr);
    // The report covers the last drop alone: t2.html counted and t1.htm known already.
    EXPECT_EQ(report->findChild<QLabel*>("lblImportSummary")->text(),
              "2 pages: 1 counted, 1 imported before");
    EXPECT_EQ(report->findChild<QTreeWidget*>("lstImportReport")->topLevelItemCount(), 2);
}

TEST_F(MainWindowTest, TheImportReportTellsWhyKillItemsWereNotCounted) {
    // 3000000000 is more than a 32-bit count can hold, 2147483647 at most.
    const auto page = folder.Write("t1.htm", "Turn# :1\r\nAriel: killing 3000000000 Orcs\r\n");
    ASSERT_TRUE(Drop(*window, Urls({page})));
    EXPECT_EQ(dialogs.shown.size(), 1u);  // the kills that do not fit
    Trigger("mnuFileImportReport");
    auto* report = window->findChild<QWidget*>("frmImportReport");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->findChild<QLabel*>("lblImportSummary")->text(),
              "1 page: 1 counted; 1 kill item refused: it does not fit in the tallies");
    auto* pages = report->findChild<QTreeWidget*>("lstImportReport");
    ASSERT_EQ(pages->topLevelItemCount(), 1);
    // The page still counts as read although its one kill item was refused, hence the 0 kills
    // beside it.
    EXPECT_EQ(pages->topLevelItem(0)->text(1), "counted");
    EXPECT_EQ(pages->topLevelItem(0)->text(3), "0");
    EXPECT_EQ(pages->topLevelItem(0)->text(4),
              "1 kill item refused: it does not fit in the tallies");
}

TEST_F(MainWindowTest, StandardShortcutsAndCopyingARow) {
    const std::vector<std::pair<const char*, QKeySequence>> shortcuts = {
        {"mnuFileOpen", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"mnuFileSave", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"mnuFileSaveAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"mnuFileImport", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"mnuFileBatch", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"mnuHelpAbout", QKeySequence(Qt::Key_F1)}};
    for (const auto& [name, keys] : shortcuts) {
        EXPECT_EQ(window->findChild<QAction*>(name)->shortcut(), keys) << name;
    }
    Tally();
    auto* characters = Find<QTreeView>("lstCharacters");
    characters->setFocus();
    QTest::keyClick(characters, Qt::Key_C, Qt::ControlModifier);
    // The cells are joined by a tab, so the row pastes into two columns of a spreadsheet.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Ariel\t12");
}

TEST_F(MainWindowTest, ExportsTheSpreadsheetTable) {
    Tally();
    const auto csv = folder.path() / "out.csv";
    dialogs.files = {QString::fromStdString(csv.string())};
    Trigger("mnuFileExportCsv");
    // The last row adds up the columns: 3 + 0 + 100 = 103 Goblins and 9 + 5 = 14 Orcs, together
    // 117, the same as the sum of the Total column.
    EXPECT_EQ(testing::TempFolder::Read(csv),
              "Character,Goblin,Orc,Total\r\nAriel,3,9,12\r\nBorin,0,5,5\r\nCara,100,0,100\r\n"
              "Party total,103,14,117\r\n");
}

TEST_F(MainWindowTest, ExportsTheCampaignPageAndCopiesThePartyAsMarkdown) {
    Tally();
    // A single byte in the store, which must come out as the two UTF-8 bytes C3 A9 on the page.
    window->store().SetCharacterName(CharacterSlot(2), "Jos\xE9");
    EXPECT_EQ(window->findChild<QAction*>("mnuFileExportHtml")->text(), "Export as &HTML...");
    const auto page = folder.path() / "campaign.html";
    dialogs.files = {QString::fromStdString(page.string())};
    Trigger("mnuFileExportHtml");
    const std::string written = testing::TempFolder::Read(page);
    EXPECT_TRUE(written.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(written.find("<h3>Jos\xC3\xA9</h3>"), std::string::npos);

    auto* edit = window->findChild<QMenu*>("mnuEdit");
    auto* copy = window->findChild<QAction*>("mnuEditCopyMarkdown");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(edit->actions().contains(copy));
    EXPECT_EQ(copy->text(), "Copy as &Markdown");
    Trigger("mnuEditCopyMarkdown");
    // Characters run from most kills to fewest and so do the types within a row, which puts Orc 9
    // ahead of Goblin 3. The padding counts characters and not bytes: the name with the accent
    // takes 4 places and gets 7 spaces to fill the 11 of "Party total". The party and game numbers
    // are 0 because none were set.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("Kills of party #0 in game #0\n"
                                "```\n"
                                "| Character   | Kills | Top monster types  |\n"
                                "|-------------|------:|--------------------|\n"
                                "| Cara        |   100 | Goblin 100         |\n"
                                "| Ariel       |    12 | Orc 9, Goblin 3    |\n"
                                "| Jos\xC3\xA9        |     5 | Orc 5              |\n"
                                "| Party total |   117 | Goblin 103, Orc 14 |\n"
                                "```\n"));
    EXPECT_EQ(Find<QLabel>("lblStatus")->text(), "");
}

// Starting the program: the About window comes up beside the main window, which keeps the
// keyboard, on the character list.
TEST(MainWindowStartUp, TheAboutWindowComesUpBesideWithoutTakingTheFocus) {
    testing::TempFolder folder;
    // Declared before the window that uses it, so it is still there while the window is being
    // destroyed.
    ScriptedModalDialogs::Shared dialogs;
    MainWindow window(std::make_unique<ScriptedModalDialogs>(dialogs),
                      QString::fromStdString(folder.path().string()));
    window.StartUp();
    // Showing and activating windows takes several exchanges with the window system, so one pass
    // over the events may not be enough.
    for (int round = 0; round < 20; ++round) {
        QApplication::processEvents();
    }
    AboutWindow* about = window.aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    // This attribute keeps a newly shown window from becoming the active one, which leaves the
    // keyboard with the main window.
    EXPECT_TRUE(about->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(QApplication::focusWidget(), window.findChild<QWidget*>("lstCharacters"));
    // Frame geometry includes the title bar and borders, so the two windows do not overlap even at
    // their edges.
    EXPECT_GT(about->frameGeometry().left(), window.frameGeometry().right());
    EXPECT_EQ(about->frameGeometry().top(), window.frameGeometry().top());

    // Help > About while it is open brings the same window forward and leaves the focus alone.
    window.findChild<QAction*>("mnuHelpAbout")->trigger();
    for (int round = 0; round < 20; ++round) {
        QApplication::processEvents();
    }
    // The pointer is the same as before, so the menu did not build a second window.
    EXPECT_EQ(window.aboutWindow(), about);
    EXPECT_EQ(QApplication::activeWindow(), &window);
}

}  // namespace
}  // namespace brennock::ui

// SPDX-License-Identifier: MIT
// What the window does for the keyboard and screen readers, and what it keeps between runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "data_file.h"
#include "window_fixture.h"

namespace brennock::ui {
namespace {

// Checks the main window's menu keys and accessible names, then the folders and recent files it
// remembers. Text turns a path into the form used by the scripted dialogs and the comparisons.
// SetUp clears the settings once per test, so a later OpenWindow acts as a restart that knows just
// what the earlier window stored. The recent files tests save under short names in the test's
// folder and read the list back from the menu's visible entries.
QString Text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

TEST_F(MainWindowTest, AltAndTheAccessKeyOpenTheMenus) {
    for (const auto& [name, title, key] :
         {std::tuple{"mnuFile", "&File", Qt::Key_F}, std::tuple{"mnuHelp", "&Help", Qt::Key_H}}) {
        auto* menu = Find<QMenu>(name);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), title);
        // Starts each round from an ordinary control, so the key is not sent while a menu has the
        // focus.
        Find<QTreeView>("lstCharacters")->setFocus();
        QTest::keyClick(window.get(), key, Qt::AltModifier);
        // The menu may open after the key event has returned, so this polls for up to two seconds.
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) << name;
        menu->close();
        // Closing the menu can leave its title active in the menu bar; clearing it keeps File from
        // affecting the Alt+H of the next round.
        window->menuBar()->setActiveAction(nullptr);
    }
}

TEST_F(MainWindowTest, EveryControlThatTakesTheFocusHasTheNameOfItsLabel) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Visibility is judged relative to the window, so controls hidden within it are left out.
        if (widget->focusPolicy() != Qt::NoFocus && widget->isVisibleTo(window.get())) {
            EXPECT_FALSE(widget->accessibleName().isEmpty())
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        }
    }
    // The loop above finds missing names but not wrong ones; this table pins the wording.
    const std::vector<std::pair<const char*, const char*>> named = {
        {"txtGame", "Game #"},
        {"txtParty", "Party #"},
        {"txtTurnStart", "Turn Start"},
        {"txtTurnEnd", "Turn End"},
        {"lstCharacters", "Characters"},
        {"lstMonsters", "Monster Kills"},
        {"cmdClipboard", "Send to Clipboard"}};
    for (const auto& [name, accessible] : named) {
        EXPECT_EQ(Find<QWidget>(name)->accessibleName(), accessible) << name;
    }
}

TEST_F(MainWindowTest, TheDialogsOpenInTheFoldersLastUsedAlsoAfterARestart) {
    const auto pages = folder.path() / "turns";
    const auto page = folder.Write("turns/t1.htm", "Turn# :1\r\nAriel: killing 2 Orcs\r\n");
    const auto data = folder.path() / "data";
    std::filesystem::create_directories(data);

    // Queued in the order of use: the import takes the page, Save As takes the data file. The two
    // dialogs after them find the queue empty and get an empty name, which is a cancel.
    dialogs.files = {Text(page), Text(data / "tallies.mvk")};
    Trigger("mnuFileImport");
    Trigger("mnuFileSaveAs");
    Trigger("mnuFileBatch");  // cancelled
    Trigger("mnuFileOpen");   // cancelled
    // The first two dialogs have nothing remembered. Batch then starts in the import's folder and
    // Open in the one used by Save As, so pages and data files are remembered apart.
    EXPECT_EQ(dialogs.folders, (std::vector<QString>{"", "", Text(pages), Text(data)}));

    // The cancelled dialogs must not have changed either folder, as the new window still starts in
    // both.
    OpenWindow();
    dialogs.folders.clear();
    Trigger("mnuFileOpen");
    Trigger("mnuFileImport");
    Trigger("mnuFileExportCsv");  // a table goes where the platform's dialog starts
    EXPECT_EQ(dialogs.folders, (std::vector<QString>{Text(data), Text(pages), ""}));

    // A folder that is gone is forgotten.
    std::filesystem::remove_all(pages);
    dialogs.folders.clear();
    Trigger("mnuFileImport");
    EXPECT_EQ(dialogs.folders, std::vector<QString>{""});
}

class RecentFilesTest : public MainWindowTest {
  protected:
    // The files the recent files menu lists, from the top.
    QStringList Listed() {
        QStringList files;
        for (QAction* action : Find<QMenu>("mnuFileRecent")->actions()) {
            // Entries that are not in use may sit hidden in the menu, so they are skipped.
            if (action->isVisible()) {
                // The path comes from the action's data, since its text also carries a number and
                // access key such as "&1 ".
                files << action->data().toString();
            }
        }
        return files;
    }
    // Hides the fixture's SaveAs: it takes a bare name, returns the full path and queues no answer
    // about replacing a file.
    std::filesystem::path SaveAs(const char* name) {
        auto file = folder.path() / name;
        dialogs.files = {Text(file)};
        Trigger("mnuFileSaveAs");
        return file;
    }
};

TEST_F(RecentFilesTest, ListTheLastFiveOpenedOrSavedMostRecentFirst) {
    EXPECT_FALSE(Find<QMenu>("mnuFileRecent")->menuAction()->isEnabled());
    Tally();
    std::vector<std::filesystem::path> files;
    // One file more than the list holds, so 1.mvk must drop off the end.
    for (const char* name : {"1.mvk", "2.mvk", "3.mvk", "4.mvk", "5.mvk", "6.mvk"}) {
        files.push_back(SaveAs(name));
    }
    Trigger("mnuFileSave");  // to 6.mvk again: still listed once
    dialogs.files = {Text(files[2])};
    Trigger("mnuFileOpen");
    // The saves give 6, 5, 4, 3, 2. Opening 3.mvk moves it to the top instead of adding it twice,
    // giving 3, 6, 5, 4, 2; the indexes are one less than the names.
    const QStringList expected = {Text(files[2]), Text(files[5]), Text(files[4]), Text(files[3]),
                                  Text(files[1])};
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(window->findChild<QAction*>("mnuFileRecent1")->text(), "&1 " + Text(files[2]));

    OpenWindow();  // kept between runs
    EXPECT_EQ(Listed(), expected);
}

TEST_F(RecentFilesTest, ChoosingOneOpensItAfterTheQuestionAboutUnsavedTallies) {
    Tally();
    const auto file = SaveAs("saved.mvk");
    // Empties the store without telling the history. The file must be loaded again before the test
    // ends, or the check in TearDown would find the two apart.
    window->store().BlankAllData();
    window->store().SetDataDirty(1);
    const std::vector<QString> question = {
        "Are you sure you wish to load a new data file without saving?"};

    Trigger("mnuFileRecent1");  // answered No
    EXPECT_EQ(dialogs.shown, question);
    // Slot 4 is Cara's, with 100 kills in the file; 0 shows that nothing was loaded after the No.
    EXPECT_EQ(window->store().CharacterTotal(CharacterSlot(4)), 0);

    dialogs.shown.clear();
    dialogs.answers = {true};
    Trigger("mnuFileRecent1");
    EXPECT_EQ(dialogs.shown, question);
    EXPECT_EQ(window->store().CharacterTotal(CharacterSlot(4)), 100);
    EXPECT_EQ(window->store().DataDirty(), 0);
    EXPECT_EQ(window->session().DataFilePath, file);
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), (QStringList{"Ariel", "Borin", "Cara"}));
    EXPECT_TRUE(dialogs.folders.size() == 1);  // only the Save As dialog
}

TEST_F(RecentFilesTest, AMissingFileIsTakenOffTheListWithANotice) {
    Tally();
    const auto kept = SaveAs("kept.mvk");
    const auto gone = SaveAs("gone.mvk");
    // Saved last, so it is the top entry that the first recent action opens.
    std::filesystem::remove(gone);
    window->store().SetDataDirty(1);

    Trigger("mnuFileRecent1");
    ASSERT_EQ(dialogs.shown.size(), 1u);  // no question about the unsaved tallies
    EXPECT_EQ(dialogs.shown[0], "The data file " + Text(gone) +
                                    " was not found. It has been taken off the recent files.");
    // Titles are recorded for notices but not for yes/no questions, so this also shows which kind
    // of dialog appeared.
    EXPECT_EQ(dialogs.titles, std::vector<QString>{"Morvantis - Brennock"});
    EXPECT_EQ(Listed(), QStringList{Text(kept)});
    // The failed opening leaves the present tallies unsaved, as they were.
    EXPECT_EQ(window->store().DataDirty(), 1);
}

}  // namespace
}  // namespace brennock::ui

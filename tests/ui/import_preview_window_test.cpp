// SPDX-License-Identifier: MIT
#include "import_preview_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QUndoStack>

#include "turn_folder.h"
#include "window_fixture.h"

namespace brennock::ui {
namespace {

// Runs batch imports that pass through the preview and then tests the preview window by itself.
// Folder writes three pages chosen to raise the preview's remarks: a duplicate, a name that
// differs only in case, a gap in the turns and a line that is no kill. Batch hands one of them to
// the file dialog and triggers the menu action, while leaveOut and importPreviewed in the scripted
// dialogs decide what becomes of the preview. Those two must be set before Batch is called.
std::string Page(int turn, std::string_view kills) {
    return "Party# 1234 of game # 56\r\nTurn# :" + std::to_string(turn) + "\r\n" +
           std::string(kills) + "\r\n";
}

class ImportPreviewWindowTest : public MainWindowTest {
  protected:
    // A folder of three pages, the second a copy of the first; answers its first page.
    std::filesystem::path Folder() {
        // Both files get exactly the same bytes, which is what makes the second one read a copy.
        const std::string first = Page(1, "Aldric: killing 2 Orcs");
        folder.Write("batch/t1.htm", first);
        folder.Write("batch/t1-copy.htm", first);
        return folder.Write("batch/t3.htm", Page(3,
                                                 "aldric: killing 1 Rat\r\nBorin: killing 1 Rat\r\n"
                                                 "The ogre was killing time."));
    }
    void Batch(const std::filesystem::path& page) {
        dialogs.files = {QString::fromStdString(page.string())};
        Trigger("mnuFileBatch");
    }
};

TEST_F(ImportPreviewWindowTest, ABatchIsPreviewedFirstAndImportsThePagesKeptIn) {
    const auto page = Folder();
    // The number counts from 0 in the preview's order, t1-copy, t1, t3, so page t3 is left out.
    dialogs.leaveOut = {2};
    Batch(page);
    ASSERT_EQ(dialogs.previews.size(), 1U);
    // t1-copy.htm sorts before t1.htm, so it is the one counted and t1.htm is reported as its
    // copy.
    EXPECT_EQ(dialogs.previews[0],
              (std::vector<std::string>{
                  "counted", "imported before: a copy of t1-copy.htm in this batch", "left out"}));
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), QStringList{"Aldric"});
    // The copy booked nothing but was kept in, so it is among the 2 pages.
    EXPECT_EQ(window->findChild<QAction*>("mnuEditUndo")->text(), "&Undo import of 2 pages");
}

TEST_F(ImportPreviewWindowTest, CancellingThePreviewChangesNothingAndTheSettingTurnsItOff) {
    const auto page = Folder();
    dialogs.importPreviewed = false;
    Batch(page);
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), QStringList{});
    // A cancelled preview must leave neither unsaved data nor an undo step.
    EXPECT_EQ(window->store().DataDirty(), 0);
    EXPECT_FALSE(window->undoStack().canUndo());

    QAction* setting = window->findChild<QAction*>("mnuFilePreviewBatches");
    ASSERT_TRUE(setting->isCheckable());
    EXPECT_TRUE(setting->isChecked());
    setting->trigger();
    OpenWindow();  // the setting is kept
    // The action is looked up again, as the earlier pointer belongs to the window from before
    // OpenWindow.
    EXPECT_FALSE(window->findChild<QAction*>("mnuFilePreviewBatches")->isChecked());
    Batch(page);
    // Still the one preview of the cancelled batch; this import ran without one.
    EXPECT_EQ(dialogs.previews.size(), 1U);
    // Names that differ in case stay two characters; the preview only points them out.
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), (QStringList{"Aldric", "aldric", "Borin"}));

    // The last page's lines that booked nothing are in the report, under the page.
    Trigger("mnuFileImportReport");
    auto* rows = window->findChild<QTreeWidget*>("lstImportReport");
    QTreeWidgetItem* last = rows->topLevelItem(2);
    ASSERT_EQ(last->childCount(), 1);
    // Lines count from 1 and include the party and turn lines: party, turn, aldric, Borin, ogre.
    EXPECT_EQ(last->child(0)->text(0), "line 5");
    EXPECT_EQ(last->child(0)->text(4), "The ogre was killing time.");
}

TEST_F(ImportPreviewWindowTest, TheWindowShowsEachPageAndItsTickLeavesItOut) {
    Folder();
    std::vector<std::filesystem::path> pages;
    ASSERT_TRUE(ListTurnPages(folder.path() / "batch", pages).ok());
    ImportPreview preview(window->store(), &window->session().history, pages, "", "");
    // Declared after the preview it shows, so it is destroyed first. Its destructor also takes it
    // off the main window's list of children, which therefore does not delete it again.
    ImportPreviewWindow shown(preview, window.get());
    auto* list = shown.findChild<QTreeWidget*>("lstImportPreview");
    auto* import = shown.findChild<QPushButton*>("btnImportPages");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(import->text(), "&Import 3 pages");
    EXPECT_EQ(list->topLevelItem(0)->text(0), "t1-copy.htm");  // in natural order
    EXPECT_EQ(list->topLevelItem(2)->text(4), "aldric, Borin; Rat");
    EXPECT_EQ(list->topLevelItem(2)->text(5), "name close to Aldric; turn 2 missing");

    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(import->text(), "&Import 2 pages");
    EXPECT_EQ(list->topLevelItem(0)->text(2), "left out");
    // With t1-copy.htm out, t1.htm is no longer a copy of a page in the batch and is counted
    // itself. Together with t3.htm that makes 2 counted, and t3.htm is the 1 flagged page.
    EXPECT_EQ(list->topLevelItem(1)->text(2), "counted");
    EXPECT_EQ(shown.findChild<QLabel*>("lblPreviewSummary")->text(),
              "2 of 3 pages will be read; 2 counted. 1 page is flagged.");
}

}  // namespace
}  // namespace brennock::ui

// SPDX-License-Identifier: MIT
#include "restore_backup_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "backups.h"
#include "data_file_lock.h"
#include "engine_text.h"
#include "temp_folder.h"
#include "window_fixture.h"

namespace brennock::ui {
namespace {

// Drives the restore-backup window and the read-only state of a data file from the main window's
// menu, then checks tallies, dirty mark, title and file bytes. Paths queued in dialogs.files are
// consumed by the next file dialog, so they must be set before the action is triggered. The SaveAs
// here hides the base one and queues no answer, so a yes/no question gets No unless the test has
// queued a reply.
class RestoreBackupTest : public MainWindowTest {
  protected:
    std::filesystem::path file = folder.path() / "campaign.mvk";

    void SaveAs(const std::filesystem::path& target) {
        dialogs.files = {FromPath(target)};
        Trigger("mnuFileSaveAs");
    }
    // Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. A
    // failed lookup therefore still returns null, and callers must assert on it before use.
    RestoreBackupWindow* OpenRestore() {
        Trigger("mnuFileRestoreBackup");
        auto* shown = window->findChild<RestoreBackupWindow*>(QStringLiteral("frmRestoreBackup"));
        EXPECT_NE(shown, nullptr);
        EXPECT_TRUE(shown != nullptr && shown->isVisible());
        return shown;
    }
};

TEST_F(RestoreBackupTest, WithoutBackupsTheWindowSaysSoAndCannotRestore) {
    // The first pass has no data file at all, the second has one saved a single time; neither
    // state gives a backup to list.
    for (const bool saved : {false, true}) {
        if (saved) {
            SaveAs(file);
        }
        RestoreBackupWindow* restore = OpenRestore();
        ASSERT_NE(restore, nullptr);
        EXPECT_EQ(
            restore->findChild<QTreeWidget*>(QStringLiteral("lstBackups"))->topLevelItemCount(), 0);
        EXPECT_FALSE(restore->findChild<QPushButton*>(QStringLiteral("cmdRestore"))->isEnabled());
        if (saved) {
            EXPECT_EQ(restore->findChild<QLabel*>(QStringLiteral("lblBackups"))->text(),
                      "There are no backups of this data file yet.");
        }
        QTest::mouseClick(restore->findChild<QPushButton*>(QStringLiteral("cmdCancel")),
                          Qt::LeftButton);
        // Lets events posted by the cancel be handled before the next pass looks the window up by
        // its name again.
        QApplication::processEvents();
    }
}

TEST_F(RestoreBackupTest, RestoringTheChosenBackupBringsBackItsTalliesToSaveOverTheFile) {
    Tally();
    SaveAs(file);
    const std::string first = testing::TempFolder::Read(file);
    // Slot 5 is free, since Tally fills slots 1, 2 and 4.
    window->store().SetCharacterName(CharacterSlot(5), "Dara");
    ASSERT_TRUE(window->store().AddKills(CharacterSlot(5), MonsterSlot(1), 245));
    // Kills added straight to the store bypass the history, whose baseline still stands at Tally's
    // 117; this raises it to 117 + 245 = 362 before the save.
    TakeTalliesAsTheyAre();
    Trigger("mnuFileSave");

    RestoreBackupWindow* restore = OpenRestore();
    ASSERT_NE(restore, nullptr);
    auto* list = restore->findChild<QTreeWidget*>(QStringLiteral("lstBackups"));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = list->topLevelItem(0);
    EXPECT_EQ(row->text(0), FromUtf8(BackupTimeText(ListBackups(file)[0].time)));
    // The backup's own total: Ariel 12, Borin 5 and Cara 100.
    EXPECT_EQ(row->text(2), "117");
    // The change that restoring would make to the present tallies: 117 - 362 = -245 kills, and
    // Dara gone. The sign is U+2212, not a hyphen.
    EXPECT_EQ(row->text(3), QString::fromUtf8("\u22121 character, \u2212245 kills"));
    QTest::mouseClick(restore->findChild<QPushButton*>(QStringLiteral("cmdRestore")),
                      Qt::LeftButton);

    EXPECT_EQ(window->store().CharacterName(CharacterSlot(5)), "");
    EXPECT_EQ(Rows(Find<QTreeView>("lstCharacters")), (QStringList{"Ariel", "Borin", "Cara"}));
    // Restoring changes the tallies in memory while the file still holds Dara's kills, so they
    // count as unsaved until the Save below.
    EXPECT_EQ(window->store().DataDirty(), 1);
    EXPECT_EQ(window->session().DataFilePath, file);
    Trigger("mnuFileSave");
    EXPECT_EQ(testing::TempFolder::Read(file), first);
}

TEST_F(RestoreBackupTest, AReadOnlyWindowRefusesSaveUntilSaveAsTakesAnotherFile) {
    SaveAs(file);
    OpenWindow();  // the program started again; this test stands for another copy holding the file
    const LockAttempt other = TryLockDataFile(file, "Brennock");
    ASSERT_EQ(other.outcome, LockOutcome::Locked);
    const std::string before = testing::TempFolder::Read(file);

    // Drops earlier messages so that the count below covers the opening alone.
    dialogs.shown.clear();
    dialogs.answers = {true};
    dialogs.files = {FromPath(file)};
    Trigger("mnuFileOpen");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].endsWith(". Open it read-only?"))
        << dialogs.shown[0].toStdString();
    EXPECT_EQ(window->windowTitle(), "Morvantis - Brennock (read-only)");

    Tally();
    // Set by hand so that the checks can tell a refused save, which leaves 1, from the Save As,
    // which brings 0.
    window->store().SetDataDirty(1);
    Trigger("mnuFileSave");
    // Takes the last message because shown still holds the question from the opening. The process
    // is this test's own, as it took the lock itself.
    EXPECT_EQ(dialogs.shown.back(),
              QStringLiteral("This data file is open read-only because Brennock (process %1) has "
                             "it open. Use Save As to save a copy under another name.")
                  .arg(::getpid()));
    EXPECT_EQ(testing::TempFolder::Read(file), before);
    EXPECT_EQ(window->store().DataDirty(), 1);

    SaveAs(folder.path() / "copy.mvk");
    EXPECT_EQ(window->windowTitle(), "Morvantis - Brennock");
    EXPECT_EQ(window->store().DataDirty(), 0);
}

}  // namespace
}  // namespace brennock::ui
